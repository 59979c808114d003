/* Runs a list of commands one after another, each started directly (no
 * shell) and waited for, and stops at the first that fails. The list is a
 * file of arguments each ended by a NUL byte; an empty argument ends a
 * command. This is how the editor drives officecli, minus the editor. */
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s COMMAND-LIST\n", argv[0]);
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (!file) {
    perror(argv[1]);
    return 2;
  }
  static char buffer[64 << 20];
  const size_t size = fread(buffer, 1, sizeof buffer, file);
  fclose(file);
  char* args[4096];
  size_t count = 0, commands = 0;
  for (size_t start = 0; start < size;) {
    char* arg = buffer + start;
    const size_t length = strlen(arg);
    start += length + 1;
    if (length > 0 && count + 1 < sizeof args / sizeof *args) {
      args[count++] = arg;
      continue;
    }
    args[count] = NULL;
    pid_t child;
    int status;
    if (posix_spawn(&child, args[0], NULL, NULL, args, environ) != 0 || waitpid(child, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "command %zu (%s %s) failed\n", commands + 1, args[0], count > 1 ? args[1] : "");
      return 1;
    }
    ++commands;
    count = 0;
  }
  return 0;
}
