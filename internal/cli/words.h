// The words of a command line, as views into texts that the caller owns.
#pragma once

#include <string_view>
#include <vector>

namespace vo::cli {

using Words = std::vector<std::string_view>;

}  // namespace vo::cli
