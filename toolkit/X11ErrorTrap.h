// Xlib's default error handler ends the process, and a host may destroy the parent window
// before it closes the editor, or hand over a parent that is no window. Errors on the
// module's own display connections are therefore caught on each connection itself, through
// Xlib's per-connection error hooks: there is no table of connections to fill, and the
// process-wide handler, the host's for its own connections, is never touched.
#pragma once

#include <X11/Xlib.h>

// From now until the connection closes, its errors are noted instead of reaching the
// process's handler. False when the note could not be made (no memory): then nothing is
// trapped, and the caller must not use the connection.
bool trapX11Errors(Display* display);
// Whether an error arrived on `display` since the last call.
bool takeX11Error(Display* display);
