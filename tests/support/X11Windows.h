// What a test host sees of its own X11 windows: the child windows a plug-in embedded in one,
// and the pixels it shows (0xRRGGBB, row by row), read back from the server.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

inline std::vector<Window> childWindows(Display* display, Window of) {
    Window root = 0, up = 0, *list = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    XQueryTree(display, of, &root, &up, &list, &count);
    std::vector<Window> out(list, list + count);
    if (list != nullptr) XFree(list);
    return out;
}

// Empty when the window cannot be read.
inline std::vector<std::uint32_t> shownPixels(Display* display, Window of, int width, int height) {
    XSync(display, False);
    XImage* image = XGetImage(display, of, 0, 0, width, height, AllPlanes, ZPixmap);
    std::vector<std::uint32_t> out;
    if (image == nullptr) return out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return out;
}
