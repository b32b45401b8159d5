// Starting external programs. A program is started from an argument vector
// with posix_spawn, never through a shell, so no text is ever interpreted as
// shell syntax. Code asks CurrentRunner() to start programs; tests install a
// FakeRunner that records the argument vectors instead.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace grum::proc {

// One started program.
class Process {
 public:
  virtual ~Process() = default;  // does not stop the program; a real child is still reaped
  virtual int Id() const = 0;    // process id (fake runners hand out their own)
  // True while the program runs; never blocks.
  virtual bool Running() = 0;
  // Waits up to timeoutMs (negative: without limit) for the end. The exit code
  // (128 + signal number for a program killed by a signal), or nothing when the
  // time ran out.
  virtual std::optional<int> Wait(int timeoutMs) = 0;
  // Asks the program (and the processes it started) to end: SIGTERM.
  virtual void Terminate() = 0;
};

struct StartError {
  int code = 0;      // errno value
  std::string text;  // the system's text for it
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts argv[0] with the arguments argv[1..]; a name without "/" is searched
  // in PATH. Returns nullptr when the program cannot be started, with the reason
  // in *error. The child gets the caller's environment and working directory,
  // no open descriptors besides 0, 1 and 2, and a process group of its own.
  virtual std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                         StartError* error = nullptr) = 0;
};

class PosixRunner final : public ProcessRunner {
 public:
  std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                 StartError* error = nullptr) override;
};

// Records every start and plays scripted outcomes; thread-safe.
class FakeRunner final : public ProcessRunner {
 public:
  struct Outcome {
    int exitCode = 0;
    int startError = 0;    // non-zero: the start fails with this errno value
    bool running = false;  // the program keeps running until Terminate()
    std::function<void()> effect = {};  // what the program does when started (writes its output)
  };
  // Outcome of the next start (in order); without a script every start ends with 0.
  void Script(Outcome outcome);
  std::vector<std::vector<std::string>> Calls() const;
  int Terminated() const;  // how many fake programs were asked to end

  std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                 StartError* error = nullptr) override;

  struct State {  // shared with the fake processes, which may outlive the runner
    std::mutex mu;
    std::deque<Outcome> script;
    std::vector<std::vector<std::string>> calls;
    int terminated = 0;
    int nextId = 1000;
  };

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The runner in use: a PosixRunner unless another was installed.
ProcessRunner& CurrentRunner();
// Installs `runner` (not owned; nullptr restores the real one); returns the previous one.
ProcessRunner* SetRunner(ProcessRunner* runner);

class ScopedRunner {
 public:
  explicit ScopedRunner(ProcessRunner* runner) : prev_(SetRunner(runner)) {}
  ~ScopedRunner() { SetRunner(prev_); }
  ScopedRunner(const ScopedRunner&) = delete;
  ScopedRunner& operator=(const ScopedRunner&) = delete;

 private:
  ProcessRunner* prev_;
};

// The system's text for an errno value.
std::string ErrorText(int code);

}  // namespace grum::proc
