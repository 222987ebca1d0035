// Runs a program, its file first dropped from the page cache, and prints as
// it exits which pages of each of its mappings are resident: one line per
// mapping from /proc/PID/maps with its count, then a row of '#' (resident)
// and '.' (not), one character a page. Shows which 64 KiB windows of the
// file a start-up maps (bench/order-hot-text.sh orders them).
//
// Usage: resident-pages PROGRAM [ARGUMENT...]   (the program's output is dropped)
#include <fcntl.h>
#include <signal.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "traced-child.h"

enum { kPage = 4096 };

static void PrintMapping(int pagemap, const char* line) {
  unsigned long low = 0, high = 0;
  if (sscanf(line, "%lx-%lx", &low, &high) != 2) return;
  long resident = 0, pages = (long)((high - low) / kPage);
  char row[1024];
  long shown = 0;
  for (unsigned long address = low; address < high; address += kPage) {
    uint64_t entry = 0;
    off_t at = (off_t)(address / kPage * sizeof entry);
    bool present = pread(pagemap, &entry, sizeof entry, at) == sizeof entry && (entry >> 63) != 0;
    resident += present;
    if (shown < (long)sizeof row - 1) row[shown++] = present ? '#' : '.';
  }
  row[shown] = '\0';
  printf("%s  resident %ld of %ld pages (%ld KiB)\n  %s%s\n", line, resident, pages, resident * kPage / 1024, row,
         shown < pages ? "..." : "");
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: resident-pages PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file >= 0) {
    (void)fsync(file);
    (void)posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    close(file);
  }
  pid_t child = StartTracedChild("resident-pages", argv + 1);
  if (child < 0) return 2;
  int status = 0;
  if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) {
    fprintf(stderr, "resident-pages: cannot run %s\n", argv[1]);
    return 2;
  }
  long options = PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL;
  if (ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)options) < 0) return 2;
  int signal = 0;
  for (;;) {
    if (ptrace(PTRACE_CONT, child, NULL, (void*)(long)signal) < 0) return 2;
    if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) {
      fprintf(stderr, "resident-pages: %s ended before its exit could be seen\n", argv[1]);
      return 2;
    }
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) break;
    signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
  }
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/maps", (int)child);
  FILE* maps = fopen(path, "r");
  snprintf(path, sizeof path, "/proc/%d/pagemap", (int)child);
  int pagemap = open(path, O_RDONLY | O_CLOEXEC);
  if (maps == NULL || pagemap < 0) {
    perror("resident-pages: /proc");
    return 2;
  }
  char line[512];
  while (fgets(line, sizeof line, maps) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    PrintMapping(pagemap, line);
  }
  fclose(maps);
  close(pagemap);
  ptrace(PTRACE_CONT, child, NULL, NULL);
  waitpid(child, &status, 0);
  return 0;
}
