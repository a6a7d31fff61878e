/*
 * Runs a program as a child process with its output sent to files, and follows it until it ends.
 * The constructor forks; the child side sets up its directory and descriptors and then executes
 * the program, while the parent keeps the process id. Waiting, polling and stopping all go through
 * reap, which stores the exit status once the child has been collected. After that the process id
 * is neither waited on nor signalled again. runToEnd combines these steps with temporary files to
 * return a finished program's status and output.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace glintkit_test {

namespace {

using Clock = std::chrono::steady_clock;

// A child that ends with _exit(3) gives exited true and code 3; one ended by SIGKILL sets only
// signal, to 9.
ExitStatus fromWaitStatus(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    return status;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeChild(const ChildOptions& options, char* const* argv, char* const* envp) {
    // Status 126 marks a failed setup step and 127 a failed execve. _exit skips the exit handlers
    // and stream buffers copied from the parent, which would otherwise run or be flushed twice.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
        _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const char* outPath = options.stdoutPath.empty() ? "/dev/null" : options.stdoutPath.c_str();
    const char* errPath = options.stderrPath.empty() ? "/dev/null" : options.stderrPath.c_str();
    // Opened after the change of directory, so a relative output path is resolved inside
    // workingDirectory.
    const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
        _exit(126);
    // With close-on-exec cleared, the descriptor stays open in the new program under the same
    // number.
    if (options.passFd >= 0) {
        const int flags = fcntl(options.passFd, F_GETFD);
        if (flags < 0 || fcntl(options.passFd, F_SETFD, flags & ~FD_CLOEXEC) < 0)
            _exit(126);
    }
    // Returns only on failure. It does not search PATH, so argv[0] must be a path to the program.
    execve(argv[0], argv, envp);
    _exit(127);
}

// The result points into the strings themselves, so they must outlive it unchanged. execve needs
// the null at the end to find where the list stops.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// mkstemp creates the file, which reserves the name; the descriptor is closed because the child
// opens the file by path. The caller must remove it.
std::string temporaryFile() {
    char name[] = "/tmp/glintkit-demo-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        throw std::runtime_error(std::string("mkstemp: ") + std::strerror(errno));
    close(fd);
    return name;
}

}  // namespace

Environment::Environment() {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Splits at the first equals sign, so "A=b=c" becomes name A with value "b=c".
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables_[text.substr(0, equals)] = text.substr(equals + 1);
    }
}

Environment& Environment::set(const std::string& name, const std::string& value) {
    variables_[name] = value;
    return *this;
}

Environment& Environment::unset(const std::string& name) {
    variables_.erase(name);
    return *this;
}

std::vector<std::string> Environment::entries() const {
    std::vector<std::string> result;
    for (const auto& [name, value] : variables_)
        result.push_back(name + "=" + value);
    return result;
}

std::string describe(const ExitStatus& status) {
    if (status.exited)
        return "exit status " + std::to_string(status.code);
    return "signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
}

ChildProcess::ChildProcess(const ChildOptions& options) {
    // Everything that allocates is done before fork, because the child may not safely allocate if
    // another thread held the heap lock at that moment.
    std::vector<std::string> argvStrings = options.argv;
    std::vector<std::string> envStrings = options.environment.entries();
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp = pointers(envStrings);
    pid_ = fork();
    // Throwing from the constructor means the destructor doesn't run, so kill never receives -1,
    // which would signal every process it is permitted to.
    if (pid_ < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0)
        becomeChild(options, argv.data(), envp.data());
}

ChildProcess::~ChildProcess() {
    // A child not yet collected is killed and then waited for, so it neither outlives the object
    // nor stays a zombie.
    if (!status_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
}

bool ChildProcess::reap(bool block) {
    if (status_)
        return true;
    int raw = 0;
    pid_t result;
    do {
        // Without blocking, waitpid returns 0 while the child is still running, which ends the
        // loop and gives false. A wait interrupted by a signal is repeated.
        result = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid_) {
        status_ = fromWaitStatus(raw);
        return true;
    }
    return false;
}

bool ChildProcess::running() {
    return !reap(false);
}

std::optional<ExitStatus> ChildProcess::waitFor(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The child is polled before the deadline is checked, so a timeout of zero still notices one
    // that has already ended.
    while (!reap(false)) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::stop() {
    if (status_)
        return;
    kill(pid_, SIGTERM);
    // SIGTERM leaves the child one second to end by itself; SIGKILL cannot be ignored, so the
    // blocking wait after it will finish.
    if (!waitFor(std::chrono::seconds(1))) {
        kill(pid_, SIGKILL);
        reap(true);
    }
}

std::optional<RunResult> runToEnd(const std::vector<std::string>& argv,
                                  const Environment& environment,
                                  std::chrono::milliseconds timeout) {
    ChildOptions options;
    options.argv = argv;
    options.environment = environment;
    options.stdoutPath = temporaryFile();
    options.stderrPath = temporaryFile();
    std::optional<RunResult> result;
    {
        ChildProcess child(options);
        // The files are read only once the child has ended, when its own output is complete. On a
        // timeout the result stays empty, and leaving this block kills the child before its files
        // are removed.
        if (const std::optional<ExitStatus> status = child.waitFor(timeout))
            result = RunResult{*status, readFile(options.stdoutPath), readFile(options.stderrPath)};
    }
    std::remove(options.stdoutPath.c_str());
    std::remove(options.stderrPath.c_str());
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened yields an empty string, not an error.
    content << in.rdbuf();
    return content.str();
}

}  // namespace glintkit_test
