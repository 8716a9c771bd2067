#include "SignalCleanup.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace render {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Written only while the signals are blocked, read only by the handler.
char removedPath[PATH_MAX];
volatile sig_atomic_t armed = 0;

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
}

// Only async-signal-safe calls: unlink, sigaction, raise.
void removeAndEnd(int signal) {
    if (armed) unlink(removedPath);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // Pending until the handler returns and unblocks it; then the default action ends the process.
    raise(signal);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signal : kEndingSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = removeAndEnd;
        handler.sa_mask = endingSignals();
        sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

SignalBlock::SignalBlock() {
    const sigset_t set = endingSignals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalBlock::~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void removeOnSignal(const char* path) {
    installHandlers();
    // No file system takes a longer name, so there is nothing the handler could miss.
    if (std::strlen(path) >= sizeof removedPath) return;
    std::strcpy(removedPath, path);
    armed = 1;
}

void keepOnSignal() { armed = 0; }

}  // namespace render
