// Removal of a named temporary file when SIGHUP, SIGINT or SIGTERM ends the tool: the handler
// unlinks it and then ends the process by the same signal, as the default action would.
#pragma once

#include <signal.h>

namespace render {

// Holds those signals back while it lives, so that a temporary's name is handed over, renamed
// or removed in one piece; a signal that came meanwhile acts when the block ends.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t previous_;
};

// The file the handler removes; one at a time. Call inside a SignalBlock. A signal the process
// was started ignoring (as nohup does with SIGHUP) stays ignored.
void removeOnSignal(const char* path);
void keepOnSignal();

}  // namespace render
