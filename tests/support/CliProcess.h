#pragma once
// Runs ledgerbeam-cli (or another program of the build) as a separate process the way a hostile
// environment would: a signal pending as it starts, a file size limit, output to a pipe nobody
// reads, another user's rights; started in the background so that a test can act while it runs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/FileText.h"

namespace ledgerbeam::testing {

struct TCliResult {
  int Status = -1;  // the exit status, or minus the signal that ended the program
  std::string Out, Err;
};

struct TCliStart {
  std::string Program = "ledgerbeam-cli";  // a program of the build's bin folder
  std::vector<std::string> Arguments;      // after the program's name
  std::vector<std::string> Environment;    // NAME=value, the whole environment
  std::vector<int> PendingSignals;         // arrive together as the program starts
  rlim_t FileSizeLimit = RLIM_INFINITY;
  rlim_t DataLimit = RLIM_INFINITY;     // the most memory the program may allocate (RLIMIT_DATA)
  bool OutputPipeClosed = false;        // its output goes to a pipe nobody reads
  uid_t User = static_cast<uid_t>(-1);  // run as this user (when started by root)
  gid_t Group = static_cast<gid_t>(-1);
};

// The program of the build's bin folder with its arguments and environment, as execve takes them.
class TExecLine {
 public:
  explicit TExecLine(const TCliStart& start) : FArgs(start.Arguments), FEnv(start.Environment) {
    FArgs.insert(FArgs.begin(), std::string(LEDGERBEAM_BIN_DIR) + "/" + start.Program);
    for (std::string& a : FArgs) FArgv.push_back(a.data());
    FArgv.push_back(nullptr);
    for (std::string& e : FEnv) FEnvp.push_back(e.data());
    FEnvp.push_back(nullptr);
  }
  TExecLine(const TExecLine&) = delete;
  TExecLine& operator=(const TExecLine&) = delete;
  // Returns only when the program cannot be started.
  void Exec() const { execve(FArgs.front().c_str(), FArgv.data(), FEnvp.data()); }

 private:
  std::vector<std::string> FArgs, FEnv;
  std::vector<char*> FArgv, FEnvp;
};

class TCliProcess {
 public:
  // `scratch`: a folder for the output files.
  TCliProcess(const TCliStart& start, const std::string& scratch)
      : FOutFile(scratch + "/cli-stdout.txt"), FErrFile(scratch + "/cli-stderr.txt") {
    const TExecLine line(start);
    int pipeEnds[2] = {-1, -1};
    if (start.OutputPipeClosed) {
      if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
      close(pipeEnds[0]);
    }
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("fork");
    if (FPid == 0) {
      // What the test program ignores is not ignored by the program under test.
      signal(SIGPIPE, SIG_DFL);
      signal(SIGXFSZ, SIG_DFL);
      const int out =
          start.OutputPipeClosed ? pipeEnds[1] : open(FOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(FErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (start.FileSizeLimit != RLIM_INFINITY) {
        rlimit limit{start.FileSizeLimit, start.FileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (start.DataLimit != RLIM_INFINITY) {
        rlimit limit{start.DataLimit, start.DataLimit};
        setrlimit(RLIMIT_DATA, &limit);
      }
      if (start.User != static_cast<uid_t>(-1) && (setgid(start.Group) != 0 || setuid(start.User) != 0))
        _exit(126);
      if (!start.PendingSignals.empty()) {
        // Held back until the program takes its signals over: they arrive as the program starts.
        sigset_t set;
        sigemptyset(&set);
        for (int signal : start.PendingSignals) sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        for (int signal : start.PendingSignals) raise(signal);
      }
      line.Exec();
      _exit(127);
    }
    if (start.OutputPipeClosed) close(pipeEnds[1]);
  }
  ~TCliProcess() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  TCliProcess(const TCliProcess&) = delete;
  TCliProcess& operator=(const TCliProcess&) = delete;

  void Signal(int signal) const { kill(FPid, signal); }
  TCliResult Wait() {
    int status = 0;
    waitpid(FPid, &status, 0);
    return Ended(status);
  }
  // Waits at most `limit` (a guard against a program that hangs): one still running then is killed,
  // and its result says so (Status -SIGKILL).
  TCliResult WaitAtMost(std::chrono::milliseconds limit) {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (waitpid(FPid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(FPid, SIGKILL);
        waitpid(FPid, &status, 0);
        break;
      }
      usleep(20'000);
    }
    return Ended(status);
  }

 private:
  TCliResult Ended(int status) {
    FPid = -1;
    TCliResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.Out = ReadFileText(FOutFile);
    result.Err = ReadFileText(FErrFile);
    return result;
  }

  std::string FOutFile, FErrFile;
  pid_t FPid = -1;
};

inline TCliResult RunCli(const TCliStart& start, const std::string& scratch) {
  return TCliProcess(start, scratch).Wait();
}

// How a program runs on a terminal of its own (RunCliOnTerminal).
struct TTerminalRun {
  unsigned short Columns = 80;
  std::string StdoutFile;  // set: its stdout goes to this file instead, stdin and stderr stay on the terminal
  // Called after each read with all the program wrote so far and the terminal's master side (to
  // resize the terminal, say).
  std::function<void(const std::string& out, int master)> OnOutput;
};

// Runs the program on a terminal of its own (a pseudo-terminal whose controlling process it is); Out
// is all it wrote there, with the terminal's CR LF line ends. A program still running after a minute
// is killed (Status -SIGKILL).
inline TCliResult RunCliOnTerminal(const TCliStart& start, const TTerminalRun& run) {
  const TExecLine line(start);
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = run.Columns;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    close(master);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (!run.StdoutFile.empty()) dup2(open(run.StdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    if (slave > 2) close(slave);
    line.Exec();
    _exit(127);
  }
  close(slave);
  TCliResult result;
  char buffer[4096];
  // The terminal answers EIO once the program and its terminal are gone.
  for (pollfd ready{master, POLLIN, 0}; poll(&ready, 1, 60'000) > 0;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    result.Out.append(buffer, static_cast<std::size_t>(n));
    if (run.OnOutput) run.OnOutput(result.Out, master);
  }
  close(master);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

// A text as one shell word (the paths tests make hold no single quote).
inline std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// Runs a shell command line, its output read from a pipe and its errors from errFile.
inline TCliResult RunShellCommand(const std::string& command, const std::string& errFile) {
  TCliResult result;
  FILE* pipe = popen((command + " 2>" + Quoted(errFile)).c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Out.append(buffer, n);
  const int status = pclose(pipe);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Err = ReadFileText(errFile);
  return result;
}

}  // namespace ledgerbeam::testing
