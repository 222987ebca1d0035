// Counts the heap allocations made through operator new in the test binary,
// so that a test can measure the work a function does rather than its time.
#pragma once

#include <cstddef>

namespace vo::testing {

struct Allocations {
  std::size_t count = 0;
  std::size_t bytes = 0;
};

// The allocations made through operator new since the process started.
Allocations AllocationsSoFar();

}  // namespace vo::testing
