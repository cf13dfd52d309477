// Runs a program once, its standard input and output opened on two files,
// and prints the nanoseconds from its start to its end, its maximum resident
// memory in KiB, the resident memory of this process, and its exit status.
//
// A process's peak memory includes that of the image it replaced at exec,
// and a spawned child starts out with its parent's memory: measured from a
// large parent such as a script interpreter, every program would show the
// interpreter's size. Started from this small process, a program shows its
// own, unless it is smaller than this process (the third figure).
// usage: measure_run INPUT OUTPUT PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>

extern char** environ;

namespace {

long long nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// This process's own peak, VmHWM: its rusage figure would include the
// memory of the process that started it.
long peak_resident_kib() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: measure_run INPUT OUTPUT PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, 0, argv[1], O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, 1, argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const long own = peak_resident_kib();
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = 0;
  if (posix_spawn(&child, argv[3], &streams, nullptr, argv + 3, environ) != 0) {
    std::perror(argv[3]);
    return 2;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  clock_gettime(CLOCK_MONOTONIC, &end);
  std::printf("%lld %ld %ld %d\n", nanoseconds(end) - nanoseconds(start), usage.ru_maxrss, own,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
