// Xlib's default error handler ends the process. While a connection of ours is open, a handler
// of ours is installed that swallows errors on our connections (a host may destroy the parent
// window before it closes the editor) and passes every other error to the handler it replaced.
#pragma once

#include <X11/Xlib.h>

void trapX11Errors(Display* display);
// Stops trapping for `display`; the last one restores the replaced handler.
void releaseX11Errors(Display* display);
// Whether an error on `display` arrived since the last call.
bool takeX11Error(Display* display);
