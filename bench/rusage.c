// Runs a command a number of times, its output discarded, and prints what
// each run cost: "MEDIAN_KIB MAX_KIB MEDIAN_FAULTS", the peak resident set
// size in KiB and the minor page faults.
//
// The peak is the program's own VmHWM, read from /proc as it exits. The
// kernel's ru_maxrss is no use at this size: it counts from per-CPU counters
// that hold back up to 31 pages each of file and anonymous memory, and it is
// at least what the forked parent held before the exec. A static do-nothing
// program that holds 700 KiB showed as 548 KiB, and a program that held
// 952 KiB as 772.
//
// With --evict, the program's file is first dropped from the page cache.
// A mapped file is resident in pieces as large as the page cache holds it,
// and a file just written by the linker is held differently from one read
// back by exec: evicted first, every program is measured as loaded by exec.
#include <fcntl.h>
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "traced-child.h"

static int CompareLongs(const void* a, const void* b) {
  long x = *(const long*)a;
  long y = *(const long*)b;
  return (x > y) - (x < y);
}

static void Evict(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  (void)posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

// The peak resident set of a process stopped on its way out, or -1.
static long PeakKib(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) return -1;
  char line[256];
  long kib = -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  fclose(status);
  return kib;
}

// Lets the traced child run to its end, passing on any signal it gets, and
// reads its peak as it is about to exit (-1 when it never ran).
static bool RunToExit(pid_t child, long* peak, int* status, struct rusage* usage) {
  *peak = -1;
  bool started = false;
  for (;;) {
    if (wait4(child, status, 0, usage) < 0) return false;
    if (!WIFSTOPPED(*status)) return true;
    int signal = 0;
    if (!started) {
      // The first stop is the exec.
      started = true;
      long options = PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL;
      if (ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)options) < 0) return false;
    } else if (*status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      *peak = PeakKib(child);
    } else if (WSTOPSIG(*status) != SIGTRAP) {
      signal = WSTOPSIG(*status);
    }
    if (ptrace(PTRACE_CONT, child, NULL, (void*)(long)signal) < 0) return false;
  }
}

int main(int argc, char** argv) {
  bool evict = argc > 1 && strcmp(argv[1], "--evict") == 0;
  if (evict) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    fputs("usage: rusage [--evict] RUNS PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  if (evict) Evict(argv[2]);
  long runs = strtol(argv[1], NULL, 10);
  if (runs < 1 || runs > 100000) {
    fputs("rusage: RUNS must be between 1 and 100000\n", stderr);
    return 2;
  }
  long* rss = calloc((size_t)runs, sizeof *rss);
  long* faults = calloc((size_t)runs, sizeof *faults);
  if (rss == NULL || faults == NULL) return 2;
  for (long run = 0; run < runs; ++run) {
    pid_t child = StartTracedChild("rusage", argv + 2);
    if (child < 0) return 2;
    int status = 0;
    struct rusage usage;
    if (!RunToExit(child, &rss[run], &status, &usage)) {
      perror("rusage: wait4");
      return 2;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126 || rss[run] < 0) {
      fprintf(stderr, "rusage: cannot run %s\n", argv[2]);
      return 2;
    }
    faults[run] = usage.ru_minflt;
  }
  qsort(rss, (size_t)runs, sizeof *rss, CompareLongs);
  qsort(faults, (size_t)runs, sizeof *faults, CompareLongs);
  printf("%ld %ld %ld\n", rss[runs / 2], rss[runs - 1], faults[runs / 2]);
  return 0;
}
