#include "X11ErrorTrap.h"

// Xlib's interface for extensions: XESetWireToError, the hook that may drop an error on one
// connection before any handler sees it.
#include <X11/Xlibint.h>

#include <cstdlib>

namespace {

// The note's place on a connection's list of extension records, whose numbers Xlib hands
// out from 1 upwards, so no extension's record can carry it.
constexpr int kNoteNumber = -0x4B52564E;

XEDataObject objectOf(Display* display) {
    XEDataObject object;
    object.display = display;
    return object;
}

// A connection's note: private_data holds a word that is not 0 while an error is untaken.
XExtData* noteOf(Display* display) {
    return XFindOnExtensionList(XEHeadOfExtensionList(objectOf(display)), kNoteNumber);
}

// The note holds no memory of its own; Xlib frees the record when the connection closes.
int keepPrivateData(XExtData*) { return 0; }

// Called on the thread that reads the connection, for every error on it.
Bool noteError(Display* display, XErrorEvent*, xError*) {
    if (XExtData* note = noteOf(display)) note->private_data = reinterpret_cast<XPointer>(1);
    return False;  // dropped: no error handler is called
}

}  // namespace

bool trapX11Errors(Display* display) {
    auto* note = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (note == nullptr) return false;
    note->number = kNoteNumber;
    note->free_private = keepPrivateData;
    XAddToExtensionList(XEHeadOfExtensionList(objectOf(display)), note);
    // Error codes run from 1 to 255: the core protocol's and every extension's.
    for (int code = 1; code < 256; ++code) XESetWireToError(display, code, noteError);
    return true;
}

bool takeX11Error(Display* display) {
    XExtData* note = noteOf(display);
    if (note == nullptr || note->private_data == nullptr) return false;
    note->private_data = nullptr;
    return true;
}
