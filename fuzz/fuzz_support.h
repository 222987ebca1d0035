// Helpers shared by the fuzz targets: turning the fuzzer's bytes into words,
// and stopping with a readable report when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/quote.h"

namespace vo::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The fields of `data` between NUL bytes: a process's argument words and
// environment values hold any byte but NUL. No data gives no fields.
inline std::vector<std::string_view> SplitAtNul(std::string_view data) {
  std::vector<std::string_view> fields;
  if (data.empty()) return fields;
  for (;;) {
    std::size_t nul = data.find('\0');
    fields.push_back(data.substr(0, nul));
    if (nul == std::string_view::npos) return fields;
    data.remove_prefix(nul + 1);
  }
}

// Reports a broken invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "\n== invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Check(bool holds, std::string_view what, std::string_view detail = {}) {
  if (!holds) Fail(what, detail);
}

// Two texts in their quoted form, one per line, for a report.
inline std::string Compare(std::string_view label1, std::string_view text1, std::string_view label2,
                           std::string_view text2) {
  std::string report(label1);
  report += ": ";
  report += cli::QuoteText(text1);
  report += '\n';
  report += label2;
  report += ": ";
  report += cli::QuoteText(text2);
  return report;
}

}  // namespace vo::fuzz
