/*
 * Shows the panel in a child window over an Xlib connection and passes exposure and button presses
 * to the frame. The connection is made on first need, by densityZoom or openWindow, and close
 * gives it up together with the window. Errors are noted on the connection instead of being
 * raised, so openWindow and pollButtons ask takeX11Error whether their requests worked. A press
 * travels from pumpEvents through pressState to the first pollButtons call; later polls ask the
 * server.
 */
#include "X11Backend.h"

#include "CFrame.h"
#include "X11ErrorTrap.h"

#include "ZoomChoice.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Display connections, windows and graphics contexts the module's backends hold.
std::atomic<long> heldObjects{0};

int buttonsOf(unsigned int state) {
    int buttons = 0;
    if (state & Button1Mask) buttons |= kLButton;
    if (state & Button2Mask) buttons |= kMButton;
    if (state & Button3Mask) buttons |= kRButton;
    if (state & ShiftMask) buttons |= kShift;
    if (state & ControlMask) buttons |= kControl;
    if (state & Mod1Mask) buttons |= kAlt;
    return buttons;
}

// A result of 0 makes pumpEvents drop the press.
int buttonBit(unsigned int button) {
    switch (button) {
        case Button1: return kLButton;
        case Button2: return kMButton;
        case Button3: return kRButton;
        default: return 0;  // the wheel: the panel takes no wheel input
    }
}

// The resource database's Xft.dpi as the server held it when the connection was made.
std::optional<int> zoomOfXftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<int> chosen;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        // The value is bounded by its size, so it is copied into a terminated string first. A
        // value of "192" divided by 96 is factor 2.
        chosen = zoom::zoomOfText(std::string(value.addr, strnlen(value.addr, value.size)).c_str(), zoom::kBaseDpi);
    }
    // The value points into the database, so it must be parsed before this.
    XrmDestroyDatabase(database);
    return chosen;
}

}  // namespace

bool X11Backend::connect() {
    if (display == nullptr) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        if (!trapX11Errors(display)) {
            XCloseDisplay(display);
            // Back to null, so that a later call tries again.
            display = nullptr;
            return false;
        }
        ++heldObjects;
    }
    return true;
}

std::optional<int> X11Backend::densityZoom(void*) {
    if (connect()) {
        if (const auto chosen = zoomOfXftDpi(display)) return chosen;
    }
    // GDK_SCALE is already a factor, so it is not divided by a DPI.
    return zoom::zoomOfText(std::getenv("GDK_SCALE"));
}

// blit hands over the pixels unconverted; with another layout the window still opens but blit
// draws nothing.
bool X11Backend::canShow(const XWindowAttributes& attributes) const {
    return (attributes.depth == 24 || attributes.depth == 32) &&
           attributes.visual->red_mask == 0xFF0000 && attributes.visual->blue_mask == 0xFF;
}

bool X11Backend::openWindow(void* parent, int width, int height) {
    if (!connect()) return false;
    const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    window = XCreateSimpleWindow(display, parentWindow, 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, 0, 0);
    if (window != 0) ++heldObjects;
    XSelectInput(display, window, ExposureMask | ButtonPressMask);
    XMapWindow(display, window);
    // Creating the window only queues a request and yields an id even for a bad parent. The sync
    // waits for the server, so that an error is noted before the check below.
    XSync(display, False);
    XWindowAttributes attributes{};
    if (takeX11Error(display) || !XGetWindowAttributes(display, window, &attributes)) {
        close();
        return false;
    }
    // A simple window inherits depth and visual from its parent, so they are read back here.
    visual = attributes.visual;
    depth = attributes.depth;
    showable = canShow(attributes);
    gc = XCreateGC(display, window, 0, nullptr);
    if (gc != nullptr) ++heldObjects;
    return true;
}

void X11Backend::close() {
    // The destructor calls this again after an explicit close; the null display ends that second
    // call.
    if (display == nullptr) return;
    if (gc != nullptr) {
        XFreeGC(display, gc);
        --heldObjects;
    }
    if (window != 0) {
        XDestroyWindow(display, window);
        --heldObjects;
    }
    XCloseDisplay(display);
    --heldObjects;
    display = nullptr;
    window = 0;
    gc = nullptr;
}

void X11Backend::blit(const PixelBuffer& pixels, const CRect& area) {
    if (display == nullptr || !showable || area.isEmpty()) return;
    // The image borrows the frame's pixels for the one call.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels.data())),
                                 static_cast<unsigned>(pixels.width()),
                                 static_cast<unsigned>(pixels.height()), 32, pixels.width() * 4);
    if (image == nullptr) return;
    XPutImage(display, window, gc, image, area.left, area.top, area.left, area.top,
              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
    // XDestroyImage would otherwise free the pixels, which belong to the buffer.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(display);
}

void X11Backend::pumpEvents(CFrame& frame) {
    if (display == nullptr) return;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) {
            frame.addDamage(frame.pixels().bounds());
        } else if (event.type == ButtonPress && buttonBit(event.xbutton.button) != 0) {
            // The event's state is from just before the press, so the new button is added: Shift
            // and a left click give kShift | kLButton.
            pressState = buttonsOf(event.xbutton.state) | buttonBit(event.xbutton.button);
            frame.onMouseDown(toPanel(event.xbutton.x, event.xbutton.y));
            // Cleared in case nothing polled during the call, or a later poll would report this
            // old press.
            pressState = -1;
        }
    }
}

int X11Backend::pollButtons() {
    if (pressState >= 0) {
        const int state = pressState;
        pressState = -1;
        return state;
    }
    if (display == nullptr) return 0;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // This waits for the server's reply, so a failure is already noted when it returns.
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    // A window that vanished mid-drag ends the drag.
    return takeX11Error(display) ? 0 : buttonsOf(mask);
}

CPoint X11Backend::pollLocation() {
    if (display == nullptr) return {};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    // Positions are relative to the window and may be negative: at zoom 2, x = -1 becomes panel
    // pixel -1.
    return toPanel(x, y);
}

void X11Backend::pause() { std::this_thread::sleep_for(std::chrono::milliseconds(4)); }

long systemObjectsHeld() { return heldObjects.load(); }

// No connection is made yet.
std::unique_ptr<WindowBackend> makeSystemBackend() { return std::make_unique<X11Backend>(); }
