// Runs a program under single-stepping and prints, in hex, the address of
// every instruction it runs, each once and in the order first run. The
// output shows which code a start-up really runs (bench/order-hot-text.sh).
//
// Usage: trace-text PROGRAM [ARGUMENT...]   (the program's output is dropped)
#include <fcntl.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "traced-child.h"

// One bit per byte of the first 64 MiB above the usual static base: a
// start-up runs a few thousand distinct instructions, so printing each once
// keeps the output small.
enum { kBase = 0x400000, kSpan = 64 << 20 };
static uint8_t seen[kSpan / 8];

static bool FirstTime(uint64_t address) {
  if (address < kBase || address >= kBase + (uint64_t)kSpan) return true;
  uint64_t offset = address - kBase;
  uint8_t bit = (uint8_t)(1u << (offset % 8));
  if (seen[offset / 8] & bit) return false;
  seen[offset / 8] |= bit;
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: trace-text PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  pid_t child = StartTracedChild("trace-text", argv + 1);
  if (child < 0) return 2;
  int status = 0;
  // The first stop is at the exec, before the program's first instruction.
  if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) {
    fprintf(stderr, "trace-text: cannot run %s\n", argv[1]);
    return 2;
  }
  for (;;) {
    struct user_regs_struct registers;
    if (ptrace(PTRACE_GETREGS, child, NULL, &registers) < 0) break;
    if (FirstTime(registers.rip)) printf("%llx\n", (unsigned long long)registers.rip);
    if (ptrace(PTRACE_SINGLESTEP, child, NULL, NULL) < 0) break;
    if (waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) >= 126) {
    fprintf(stderr, "trace-text: cannot run %s\n", argv[1]);
    return 2;
  }
  return 0;
}
