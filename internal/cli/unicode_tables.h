// Unicode property tables, generated into unicode_tables.cpp by
// tools/gen_unicode_tables.py. Each table is a sorted list of inclusive
// code-point ranges that neither overlap nor touch, for binary search.
#pragma once

#include <cstdint>
#include <span>

namespace vo::cli::unicode {

struct Range16 {
  std::uint16_t first;
  std::uint16_t last;
};

struct Range32 {
  std::uint32_t first;
  std::uint32_t last;
};

// General categories L, M, N, P and S: below U+10000, and from U+10000 on.
extern const std::span<const Range16> kPrintable16;
extern const std::span<const Range32> kPrintable32;

// The White_Space property.
extern const std::span<const Range32> kWhiteSpace;

}  // namespace vo::cli::unicode
