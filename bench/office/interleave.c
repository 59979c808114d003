/* Compares two builds of officecli step by step: runs step i of list A and
 * step i of list B one right after the other (which goes first alternates),
 * each started directly and waited for as in run_commands.c, and prints the
 * mean, median and 10%-trimmed mean time of a step for each list. On a
 * machine whose speed drifts from one second to the next, whole-run timings
 * of two builds taken a few seconds apart differ by more than the change
 * being measured; steps taken side by side do not.
 *
 *   interleave LIST_A LIST_B [rounds, default 1] >/dev/null
 *
 * The lists are in run_commands.c's format and must hold as many commands;
 * give each its own document. The figures go to standard error. */
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

typedef struct {
  char*** commands;
  size_t count;
} List;

static List read_list(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) {
    perror(path);
    exit(2);
  }
  fseek(file, 0, SEEK_END);
  const long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* text = malloc((size_t)size + 1);
  if (fread(text, 1, (size_t)size, file) != (size_t)size) {
    perror(path);
    exit(2);
  }
  fclose(file);
  text[size] = '\0';
  // One array holds every command's arguments, each command ended by NULL.
  size_t slots = 0;
  for (long i = 0; i < size; ++i)
    if (text[i] == '\0') ++slots;
  char** args = malloc(sizeof(char*) * (slots + 1));
  List list = {malloc(sizeof(char**) * (slots + 1)), 0};
  size_t used = 0, first = 0;
  for (long start = 0; start < size;) {
    char* arg = text + start;
    const size_t length = strlen(arg);
    start += (long)length + 1;
    if (length > 0) {
      args[used++] = arg;
      continue;
    }
    args[used++] = NULL;
    list.commands[list.count++] = args + first;
    first = used;
  }
  return list;
}

static double run(char** args) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child;
  int status;
  if (posix_spawn(&child, args[0], NULL, NULL, args, environ) != 0 || waitpid(child, &status, 0) < 0 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s %s failed\n", args[0], args[1] ? args[1] : "");
    exit(1);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static void report(const char* name, double* times, size_t count) {
  double sum = 0, trimmed = 0;
  for (size_t i = 0; i < count; ++i) sum += times[i];
  qsort(times, count, sizeof *times, by_value);
  const size_t low = count / 10, high = count - count / 10;
  for (size_t i = low; i < high; ++i) trimmed += times[i];
  fprintf(stderr, "%s: mean %.1f µs, median %.1f µs, trimmed mean %.1f µs over %zu steps\n", name, sum / count,
          times[count / 2], trimmed / (high - low), count);
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: %s LIST_A LIST_B [rounds]\n", argv[0]);
    return 2;
  }
  const List a = read_list(argv[1]), b = read_list(argv[2]);
  const size_t rounds = argc == 4 ? (size_t)atoi(argv[3]) : 1;
  if (a.count != b.count || a.count == 0 || rounds == 0) {
    fprintf(stderr, "the lists must hold the same number of commands, and at least one\n");
    return 2;
  }
  double* times_a = malloc(sizeof(double) * a.count * rounds);
  double* times_b = malloc(sizeof(double) * a.count * rounds);
  size_t step = 0;
  for (size_t round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < a.count; ++i, ++step) {
      if (step % 2 == 0) {
        times_a[step] = run(a.commands[i]);
        times_b[step] = run(b.commands[i]);
      } else {
        times_b[step] = run(b.commands[i]);
        times_a[step] = run(a.commands[i]);
      }
    }
  }
  report("A", times_a, step);
  report("B", times_b, step);
  return 0;
}
