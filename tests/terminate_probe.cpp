// Lets an exception escape main, so that a test sees which terminate handler
// the runtime calls in this build's link mode. The first argument picks the
// exception: "int" throws an int, anything else a std::runtime_error with
// that text.
#include <stdexcept>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  std::string_view kind = argc > 1 ? argv[1] : "";
  if (kind == "int") throw 7;
  throw std::runtime_error(std::string(kind));
}
