#include "platform/posix/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

extern char** environ;

namespace vortano::platform {

namespace {

// A pipe whose ends close on exec, so that a program another thread starts
// at the same time holds none of them open.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    close_read();
    close_write();
  }
  bool open() const { return read >= 0 && write >= 0; }
  void close_read() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void close_write() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// SIGPIPE held off in this thread while it writes to a program that may
// have ended: the write then fails with EPIPE, and the signal it raised for
// this thread is taken back before the mask is restored.
class SigpipeHeldOff {
  sigset_t pipe_{}, previous_{};

 public:
  SigpipeHeldOff() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  SigpipeHeldOff(const SigpipeHeldOff&) = delete;
  SigpipeHeldOff& operator=(const SigpipeHeldOff&) = delete;
  ~SigpipeHeldOff() {
    const timespec now{};
    while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
};

// The started program takes the default action of the signals that end a
// process group, and blocks none.
struct SpawnSettings {
  posix_spawnattr_t attributes{};
  posix_spawn_file_actions_t actions{};
  SpawnSettings(const Pipe& in, const Pipe& out, const Pipe& err) {
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
      sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

// The program's file as exec would find it on PATH, or empty. Looked up
// here rather than left to posix_spawnp: where the exec fails in the child
// (a spawn that forks, as under an emulator), its failure is only an exit
// status of 127, not the error it was.
std::string find_program(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const auto colon = rest.find(':');
    // An empty entry is the current directory.
    const std::string_view directory = rest.substr(0, colon);
    std::string candidate(directory.empty() ? std::string_view(".") : directory);
    candidate.append("/").append(program);
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

ProcessOutcome PosixProcessRunner::run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       std::string_view input) {
  ProcessOutcome outcome;
  const std::string file = find_program(program);
  if (file.empty()) {
    outcome.status = ENOENT;
    return outcome;
  }
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) {
    outcome.status = errno;
    return outcome;
  }
  std::vector<char*> argv;
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = -1;
  {
    const SpawnSettings settings(in, out, err);
    const int failed = posix_spawnp(&child, program.c_str(), &settings.actions,
                                    &settings.attributes, argv.data(), environ);
    if (failed != 0) {
      outcome.status = failed;
      return outcome;
    }
  }
  in.close_read();
  out.close_write();
  err.close_write();
  fcntl(in.write, F_SETFL, O_NONBLOCK);

  {
    const SigpipeHeldOff held_off;
    std::array<char, 65536> buffer{};
    std::size_t written = 0;
    if (input.empty()) in.close_write();
    while (out.read >= 0 || err.read >= 0) {
      std::array<pollfd, 3> watched{
          {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}}};
      if (::poll(watched.data(), watched.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (watched[2].revents != 0) {
        const ssize_t n = ::write(in.write, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
          in.close_write();
        }
      }
      for (int i = 0; i < 2; ++i) {
        if (watched[static_cast<std::size_t>(i)].revents == 0) continue;
        Pipe& pipe = i == 0 ? out : err;
        const ssize_t n = ::read(pipe.read, buffer.data(), buffer.size());
        if (n > 0) {
          (i == 0 ? outcome.output : outcome.errors)
              .append(buffer.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          pipe.close_read();
        }
      }
    }
    in.close_write();
  }

  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(wait_status)) {
    outcome.end = ProcessOutcome::End::signalled;
    outcome.status = WTERMSIG(wait_status);
  } else {
    outcome.end = ProcessOutcome::End::exited;
    outcome.status = WEXITSTATUS(wait_status);
  }
  return outcome;
}

std::unique_ptr<ProcessRunner> open_process_runner() {
  return std::make_unique<PosixProcessRunner>();
}

}  // namespace vortano::platform
