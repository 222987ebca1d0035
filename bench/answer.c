// Stands in for vo in the TAB benchmarks when the answer must be large: a
// C program, linked statically, that writes the file named by
// VO_BENCH_ANSWER to standard output, whatever its arguments, and exits.
// Without that variable it writes nothing, like the do-nothing floor.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

int main(void) {
  const char* path = getenv("VO_BENCH_ANSWER");
  if (path == NULL || *path == '\0') return 0;
  int fd = open(path, O_RDONLY);
  if (fd < 0) return 1;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return got < 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(STDOUT_FILENO, buffer + done, (size_t)(got - done));
      if (put < 0) return 1;
      done += put;
    }
  }
}
