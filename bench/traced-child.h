// Starts a program under ptrace with its output discarded, for the bench
// tools that follow a run to its end. The child stops at its exec; the
// caller waits for that stop and resumes it.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <unistd.h>

// The child's process id, or -1 after naming the failure with `tool`. A child
// that cannot be set up exits with 126, one that cannot exec with 127.
static pid_t StartTracedChild(const char* tool, char** argv) {
  pid_t child = fork();
  if (child < 0) {
    fprintf(stderr, "%s: fork: ", tool);
    perror(NULL);
    return -1;
  }
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) _exit(126);
    if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) < 0) _exit(126);
    execv(argv[0], argv);
    _exit(127);
  }
  return child;
}
