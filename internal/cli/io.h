// The run's context: its argument words, a view of the environment, the two
// output streams and the way out of the process. Only main builds one from the
// real process; everything below it works on what it is given.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "internal/cli/error.h"
#include "internal/cli/words.h"

namespace vo::cli {

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Writes the whole text; gives the failure's description when it cannot.
  virtual MaybeError Write(std::string_view text) = 0;
};

// A file descriptor; `name` is what a write error names, such as /dev/stdout.
class FdStream final : public OutputStream {
 public:
  FdStream(int fd, std::string_view name) : fd_(fd), name_(name) {}
  MaybeError Write(std::string_view text) override;

 private:
  int fd_;
  std::string_view name_;
};

// Collects everything in memory; can be told to fail, for tests.
class StringStream final : public OutputStream {
 public:
  MaybeError Write(std::string_view text) override;
  const std::string& text() const { return text_; }
  void FailWith(std::string description) { failure_ = std::move(description); }

 private:
  std::string text_;
  std::string failure_;
};

// "NAME=value" entries, as in the process's environment block.
class Environment {
 public:
  Environment() = default;
  explicit Environment(std::span<const char* const> entries) : entries_(entries) {}
  // The value of the first entry named `name`; empty when there is none.
  std::string_view Get(std::string_view name) const;

 private:
  std::span<const char* const> entries_;
};

using ExitFunction = void (*)(int status);

struct RunContext {
  Words args;  // the words after the program name
  Environment env;
  OutputStream* out;
  OutputStream* err;
  ExitFunction exitProcess;
};

// Writes the whole text; when the stream fails, writes "Error: " and the
// failure to the context's error stream and ends the process with status 1.
void WriteOrExit(RunContext& context, OutputStream& stream, std::string_view text);

}  // namespace vo::cli
