// Starting, watching and stopping the programs a window test drives, with bounded waits.
#ifndef GLINTKIT_TESTS_CHILD_PROCESS_H
#define GLINTKIT_TESTS_CHILD_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glintkit_test {

// The environment of a child: this process's own, with variables set or removed.
class Environment {
  public:
    Environment();
    Environment& set(const std::string& name, const std::string& value);
    Environment& unset(const std::string& name);
    std::vector<std::string> entries() const;

  private:
    std::map<std::string, std::string> variables_;
};

// How a child ended.
struct ExitStatus {
    bool exited = false;  // ended through exit or a return from main
    int code = -1;        // its exit status, when exited
    int signal = 0;       // the signal that ended it, when not exited
};

std::string describe(const ExitStatus& status);

struct ChildOptions {
    std::vector<std::string> argv;  // argv[0] is the program's path
    Environment environment;
    std::string workingDirectory;  // empty: this process's own
    std::string stdoutPath;        // empty: /dev/null
    std::string stderrPath;        // empty: /dev/null
    int passFd = -1;               // a descriptor the child keeps open under the same number
};

// A running child. The destructor kills it (SIGKILL) and reaps it if it is still running.
class ChildProcess {
  public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status, or nothing when the child is still running after the timeout.
    std::optional<ExitStatus> waitFor(std::chrono::milliseconds timeout);
    // Sends SIGTERM, then SIGKILL if the child has not ended within a second, and reaps it.
    void stop();

  private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

// Runs a program to its end. A run that outlives the timeout is killed and gives nothing.
struct RunResult {
    ExitStatus status;
    std::string out;
    std::string err;
};
std::optional<RunResult> runToEnd(const std::vector<std::string>& argv,
                                  const Environment& environment,
                                  std::chrono::milliseconds timeout);

std::string readFile(const std::string& path);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_CHILD_PROCESS_H
