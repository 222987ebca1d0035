// The process edge: arguments, environment, standard streams, exit status.
#include "internal/cli/process.h"
#include "internal/cmd/root/root.h"

extern char** environ;

int main(int argc, char** argv) { return vo::cli::RunProcess(vo::root::Tree(), argc, argv, environ); }
