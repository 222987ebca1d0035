// The process edge of nimbus.
#include "examples/nimbus/tree.h"
#include "internal/cli/process.h"

extern char** environ;

int main(int argc, char** argv) { return vo::cli::RunProcess(nimbus::Tree(), argc, argv, environ); }
