#include "platform/proc/proc.h"
#include "platform/loc/loc.h"

#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace grum::proc {

std::string ErrorText(int code) { return grum::loc::SystemErrorText(code); }

namespace {

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

class PosixProcess final : public Process {
 public:
  explicit PosixProcess(pid_t pid) : pid_(pid) {}
  ~PosixProcess() override {
    if (!reaped_) {
      // Reap the child when it ends so it does not linger as a zombie; the
      // program itself is left running, as a started program should be.
      pid_t pid = pid_;
      std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    }
  }

  int Id() const override { return pid_; }

  bool Running() override {
    Poll(WNOHANG);
    return !reaped_;
  }

  std::optional<int> Wait(int timeoutMs) override {
    if (reaped_) return exitCode_;
    if (timeoutMs < 0) {
      Poll(0);
      return reaped_ ? std::optional<int>(exitCode_) : std::nullopt;
    }
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    auto pause = milliseconds(1);
    for (;;) {
      if (Poll(WNOHANG)) return exitCode_;
      auto now = steady_clock::now();
      if (now >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, milliseconds(20));
    }
  }

  void Terminate() override {
    if (reaped_) return;  // the id may belong to another process by now
    if (kill(-pid_, SIGTERM) != 0) kill(pid_, SIGTERM);
  }

 private:
  // One waitpid; true once the child has been reaped.
  bool Poll(int flags) {
    if (reaped_) return true;
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid_, &status, flags);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
      reaped_ = true;
      exitCode_ = ExitCodeOf(status);
    } else if (r < 0) {
      // ECHILD: someone else reaped it (a SIGCHLD handler set to ignore); the
      // exit code is lost.
      reaped_ = true;
      exitCode_ = -1;
    }
    return reaped_;
  }

  pid_t pid_;
  bool reaped_ = false;
  int exitCode_ = -1;
};

class FakeProcess final : public Process {
 public:
  FakeProcess(std::shared_ptr<FakeRunner::State> state, int id, FakeRunner::Outcome outcome)
      : state_(std::move(state)), id_(id), outcome_(outcome) {}
  int Id() const override { return id_; }
  bool Running() override { return outcome_.running; }
  std::optional<int> Wait(int timeoutMs) override {
    if (outcome_.running) {
      if (timeoutMs < 0) {
        // A fake that never ends would hang the caller; end it instead.
        outcome_.running = false;
        return outcome_.exitCode;
      }
      return std::nullopt;
    }
    return outcome_.exitCode;
  }
  void Terminate() override {
    std::lock_guard lock(state_->mu);
    if (outcome_.running) {
      ++state_->terminated;
      outcome_.running = false;
      outcome_.exitCode = 128 + SIGTERM;
    }
  }

 private:
  std::shared_ptr<FakeRunner::State> state_;
  int id_;
  FakeRunner::Outcome outcome_;
};

PosixRunner& RealRunner() {
  static PosixRunner runner;
  return runner;
}
std::atomic<ProcessRunner*> g_runner{nullptr};

}  // namespace

std::unique_ptr<Process> PosixRunner::Start(const std::vector<std::string>& argv,
                                            StartError* error) {
  auto fail = [&](int code) -> std::unique_ptr<Process> {
    if (error) {
      error->code = code;
      error->text = ErrorText(code);
    }
    return nullptr;
  };
  if (argv.empty() || argv[0].empty()) return fail(EINVAL);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&actions);
  // Own process group (so Terminate reaches the programs it starts), signals
  // at their defaults and unblocked, no descriptors of ours besides 0-2.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = -1;
  const bool search = argv[0].find('/') == std::string::npos;
  // glibc reports a failed exec (missing file, no permission) as the result
  // of posix_spawn itself, so a program that cannot start never looks started.
  int rc = search ? posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ)
                  : posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return fail(rc);
  return std::make_unique<PosixProcess>(pid);
}

void FakeRunner::Script(Outcome outcome) {
  std::lock_guard lock(state_->mu);
  state_->script.push_back(outcome);
}

std::vector<std::vector<std::string>> FakeRunner::Calls() const {
  std::lock_guard lock(state_->mu);
  return state_->calls;
}

int FakeRunner::Terminated() const {
  std::lock_guard lock(state_->mu);
  return state_->terminated;
}

std::unique_ptr<Process> FakeRunner::Start(const std::vector<std::string>& argv,
                                           StartError* error) {
  Outcome outcome;
  int id;
  {
    std::lock_guard lock(state_->mu);
    state_->calls.push_back(argv);
    if (!state_->script.empty()) {
      outcome = state_->script.front();
      state_->script.pop_front();
    }
    id = state_->nextId++;
  }
  if (argv.empty() || argv[0].empty()) outcome.startError = EINVAL;
  if (outcome.startError != 0) {
    if (error) {
      error->code = outcome.startError;
      error->text = ErrorText(outcome.startError);
    }
    return nullptr;
  }
  if (outcome.effect) outcome.effect();
  return std::make_unique<FakeProcess>(state_, id, outcome);
}

ProcessRunner& CurrentRunner() {
  ProcessRunner* r = g_runner.load();
  return r ? *r : RealRunner();
}

ProcessRunner* SetRunner(ProcessRunner* runner) {
  ProcessRunner* previous = g_runner.exchange(runner == &RealRunner() ? nullptr : runner);
  return previous ? previous : &RealRunner();
}

}  // namespace grum::proc
