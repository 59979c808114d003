/* Replaces FILE with SIZE bytes the way officecli writes a document, and does
 * nothing else: a temporary file beside it, written, flushed, renamed over
 * it, and the folder flushed. Started once per step, it is the floor of any
 * one-process-per-step export that keeps every step's document on disk
 * whole, as the bare start is the floor of the process alone.
 *
 *   replace_file FILE SIZE */
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FILE SIZE\n", argv[0]);
    return 2;
  }
  const size_t size = strtoul(argv[2], NULL, 10);
  char temporary[4096], folder[4096];
  snprintf(temporary, sizeof temporary, "%s.%d.tmp", argv[1], (int)getpid());
  snprintf(folder, sizeof folder, "%s", argv[1]);
  char* bytes = calloc(size ? size : 1, 1);
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (!bytes || fd < 0 || write(fd, bytes, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0 ||
      rename(temporary, argv[1]) != 0) {
    perror(argv[1]);
    return 1;
  }
  const int directory = open(dirname(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0 || fsync(directory) != 0) {
    perror(folder);
    return 1;
  }
  return 0;
}
