// A host's window on the tests' X display (xvfb-run), as the editor tests embed the panel in
// it, and what the display shows there.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace x11test {

// A mapped top-level window at (x, y) of width by height pixels.
inline Window openParent(Display* display, int x, int y, int width, int height) {
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// The pixels of a rectangle of `window`, row by row, as 0xRRGGBB; empty when unreadable.
inline std::vector<std::uint32_t> pixels(Display* display, Window window, int left, int top, int width, int height) {
    XSync(display, False);
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    std::vector<std::uint32_t> out;
    if (image == nullptr) return out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return out;
}

inline std::vector<Window> children(Display* display, Window window) {
    Window root = 0, up = 0, *list = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    XQueryTree(display, window, &root, &up, &list, &count);
    std::vector<Window> out(list, list + count);
    if (list != nullptr) XFree(list);
    return out;
}

}  // namespace x11test
