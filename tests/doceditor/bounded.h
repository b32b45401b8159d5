// Runs a test case in a child process under a time limit, so that a case
// that hangs or crashes fails with its name instead of taking the whole test
// binary with it.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>

namespace grum::test {

struct BoundedResult {
  std::string failure;        // empty: the case passed
  long maxRssGrowthKb = 0;    // peak resident memory of the case beyond the child's start
};

// `body` returns "" when the case passed, else what went wrong. A case that
// runs longer than `seconds` is killed by SIGALRM and reported.
inline BoundedResult RunBounded(const std::string& name, unsigned seconds, const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {name + ": keine Pipe", 0};
  const pid_t pid = fork();
  if (pid < 0) return {name + ": fork fehlgeschlagen", 0};
  if (pid == 0) {
    close(fds[0]);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    alarm(seconds);
    std::string failure = body();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const std::string report = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + failure;
    const ssize_t ignored = write(fds[1], report.data(), report.size());
    (void)ignored;
    close(fds[1]);
    _exit(failure.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) break;
    report.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  BoundedResult r;
  const std::size_t nl = report.find('\n');
  if (nl != std::string::npos) {
    r.maxRssGrowthKb = std::atol(report.substr(0, nl).c_str());
    r.failure = report.substr(nl + 1);
  }
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    r.failure = name + ": " +
                (sig == SIGALRM ? "nicht nach " + std::to_string(seconds) + " s fertig (Zeitgrenze verfehlt)"
                                : std::string("abgestürzt mit Signal ") + strsignal(sig));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && r.failure.empty()) {
    r.failure = name + ": Exit " + std::to_string(WEXITSTATUS(status));
  } else if (!r.failure.empty()) {
    r.failure = name + ": " + r.failure;
  }
  return r;
}

}  // namespace grum::test
