/*
 * The handler only stores the signal's number in a volatile sig_atomic_t, a type the language lets
 * a handler write, and interruption() reads it back; a later signal overwrites an earlier one.
 */
#include "interruption.h"

#include <csignal>
#include <initializer_list>

namespace glintkit_render {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) {
    caught = signal;
}

}  // namespace

void catchInterruptions() {
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int interruption() {
    return caught;
}

}  // namespace glintkit_render
