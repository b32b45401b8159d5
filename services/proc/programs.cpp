#include "services/proc/programs.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/msg/msg.h"

namespace grum {

namespace {

// The program path is a file path of the system; its arguments are left alone.
std::vector<std::string> Prepared(std::vector<std::string> argv) {
  if (argv.empty()) return argv;
  std::string program = fs::NativePath(argv[0]);
  if (program.find('/') != std::string::npos) {
    bool found = false;
    std::string real = fs::LookupNoCase(program, &found);
    program = found ? real : fs::Absolute(program);
  }
  argv[0] = program;
  return argv;
}

std::unique_ptr<proc::Process> Start(const std::vector<std::string>& argv) {
  proc::StartError error;
  auto process = proc::CurrentRunner().Start(Prepared(argv), &error);
  if (!process) {
    std::string text = error.text.empty() ? proc::ErrorText(error.code) : error.text;
    if (!argv.empty()) text += "\n" + argv[0];
    MessageBox(text, "Fehler", MB_OK | MB_ICONINFORMATION);
  }
  return process;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> out;
  std::string current;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      current += '"';
      inArg = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) out.push_back(std::move(current));
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(std::move(current));
  return out;
}

int RunProgram(const std::vector<std::string>& argv, int) {
  return Start(argv) ? 1 : 0;  // the process object reaps the program when it ends
}

int RunProgram(const std::string& commandLine, int showCommand) {
  return RunProgram(SplitCommandLine(commandLine), showCommand);
}

int RunProgramAndWait(const std::vector<std::string>& argv, int) {
  auto process = Start(argv);
  if (!process) return -1;
  return process->Wait(-1).value_or(-1);
}

int RunProgramAndWait(const std::string& commandLine, int showCommand) {
  return RunProgramAndWait(SplitCommandLine(commandLine), showCommand);
}

// ---- CExecProg -------------------------------------------------------------------

CExecProg::CExecProg(std::vector<std::string> argv, bool wait, int timeoutMs, const void* block)
    : argv_(std::move(argv)), wait_(wait), timeoutMs_(timeoutMs) {
  if (block) std::memcpy(block_.data(), block, block_.size());
}

CExecProg::CExecProg(const std::string& commandLine, bool wait, int timeoutMs, const void* block)
    : CExecProg(SplitCommandLine(commandLine), wait, timeoutMs, block) {}

CExecProg::~CExecProg() {
  if (!wait_ && process_ && process_->Running()) process_->Terminate();
}

int CExecProg::Run() {
  windows_.clear();
  exitCode_ = -1;
  process_ = Start(argv_);
  if (!process_) return 0;
  threadId_ = process_->Id();

  // The program is up once its process is seen alive, or already ended, at the
  // first look: there is no window to wait for, so this never hangs.
  if (pollMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pollMs_));
  if (process_->Running()) windows_.push_back(threadId_);
  if (!wait_) return 1;

  std::optional<int> code;
  if (timeoutMs_ <= 0) {
    code = process_->Wait(-1);
  } else {
    while (!(code = process_->Wait(timeoutMs_))) OnWaitTimeout();
  }
  exitCode_ = code.value_or(-1);
  windows_.clear();
  OnFinished();
  return 1;
}

int CExecProg::GetWindows(std::vector<int>& windows) const {
  windows = windows_;
  return static_cast<int>(windows.size());
}

bool CExecProg::AnyWindowAlive() { return !windows_.empty() && process_ && process_->Running(); }

void CExecProg::Terminate() {
  if (process_) process_->Terminate();
}

}  // namespace grum
