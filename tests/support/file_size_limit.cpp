/*
 * Runs work in a forked child whose file writes are capped, and carries its bool back through the
 * exit status: 0 true, 1 false, 2 an exception, 3 no limit set.
 */
#include "file_size_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace glintkit_test {

bool limitFileSize(std::size_t bytes) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    if (sigaction(SIGXFSZ, &ignore, nullptr) != 0)
        return false;
    // The hard limit is lowered too, so an unprivileged process cannot raise it again.
    const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

std::optional<bool> runWithFileSizeLimit(std::size_t bytes, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // _exit: the child must not run the parent's exit handlers or flush its buffers.
        if (!limitFileSize(bytes))
            _exit(3);
        try {
            _exit(work() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    pid_t result;
    // A signal can interrupt the wait; stopping then would leave the child unreaped.
    do {
        result = waitpid(child, &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

}  // namespace glintkit_test
