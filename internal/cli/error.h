// Failures travel as values up to the dispatcher, which prints a run's error
// once with the usage text; FinishRun then prints its bare message again.
// The one exception is WriteOrExit, which reports a failed write and ends
// the process at once.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vo::cli {

enum class ErrorKind {
  kMessage,
  // Asks the dispatcher for the help text; never printed as an error.
  kHelpRequested,
  // A --name= or -x= word names a flag the command lacks; completion may drop it.
  kFlagNotSupported,
};

struct Error {
  ErrorKind kind = ErrorKind::kMessage;
  std::string message;
};

using MaybeError = std::optional<Error>;

inline Error MakeError(std::string message) { return Error{ErrorKind::kMessage, std::move(message)}; }

// The outcome that shows the help text; recognised by its kind, never its text.
inline Error HelpRequested() { return Error{ErrorKind::kHelpRequested, "help requested"}; }
inline bool IsHelpRequested(const MaybeError& error) { return error && error->kind == ErrorKind::kHelpRequested; }

}  // namespace vo::cli
