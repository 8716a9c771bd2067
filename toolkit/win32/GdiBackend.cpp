#include "GdiBackend.h"

#include "CFrame.h"
#include "ModuleInstance.h"
#include "ZoomChoice.h"

#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Window-system objects this module's backends hold (the class registration, windows, memory
// contexts, DIB sections): every creation counts up, every deletion down.
std::atomic<long> heldObjects{0};
// Open windows of the module: the class is registered with the first and unregistered with
// the last. UI thread only, like everything here, but hosts may run one per editor thread.
std::atomic<int> classUsers{0};

// One class name per loaded copy of the module: a second build, or the same file loaded twice
// from two places, has another instance handle and so another class.
const wchar_t* className() {
    static const std::wstring name = [] {
        wchar_t text[48];
        std::swprintf(text, sizeof text / sizeof text[0], L"KravnikII-%p", static_cast<void*>(moduleInstance()));
        return std::wstring(text);
    }();
    return name.c_str();
}

bool registerClass(WNDPROC procedure) {
    if (classUsers.fetch_add(1) > 0) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = moduleInstance();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW, shared
    // No background brush: the window is covered by its own blits, erasing first would flicker.
    windowClass.lpszClassName = className();
    if (RegisterClassExW(&windowClass) == 0) {
        classUsers.fetch_sub(1);
        return false;
    }
    ++heldObjects;
    return true;
}

void releaseClass() {
    if (classUsers.fetch_sub(1) != 1) return;
    if (UnregisterClassW(className(), moduleInstance())) --heldObjects;
}

int modifierBits() {
    int buttons = 0;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) buttons |= kShift;
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) buttons |= kControl;
    if (GetAsyncKeyState(VK_MENU) & 0x8000) buttons |= kAlt;
    return buttons;
}

// The keys held when the press happened: the message carries Shift and Ctrl, the thread's key
// state (as of this message) Alt.
int modifiersOf(WPARAM wParam) {
    int buttons = 0;
    if (wParam & MK_SHIFT) buttons |= kShift;
    if (wParam & MK_CONTROL) buttons |= kControl;
    if (GetKeyState(VK_MENU) & 0x8000) buttons |= kAlt;
    return buttons;
}

int buttonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: return kLButton;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: return kMButton;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: return kRButton;
        default: return 0;
    }
}

// The DPI of `window` from user32's GetDpiForWindow (Windows 10 1607 and later); 0 without it.
UINT dpiForWindow(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr || window == nullptr || !IsWindow(window)) return 0;
    // Through a plain function pointer: GetProcAddress's own type is no function's.
    const auto procedure = reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow"));
    return procedure != nullptr ? reinterpret_cast<DpiForWindow>(procedure)(window) : 0;
}

}  // namespace

long systemObjectsHeld() { return heldObjects.load(); }

std::optional<int> GdiBackend::densityZoom(void* parent) {
    if (const UINT dpi = dpiForWindow(static_cast<HWND>(parent)); dpi != 0) {
        if (const auto chosen = zoom::zoomOfFactor(dpi / zoom::kBaseDpi)) return chosen;
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return std::nullopt;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return zoom::zoomOfFactor(dpi / zoom::kBaseDpi);
}

bool GdiBackend::openWindow(void* parent, int width, int height) {
    HWND parentWindow = static_cast<HWND>(parent);
    // Anything but a live window (a stale handle, a pointer from another window system) gives
    // no window, and the editor goes headless.
    if (parentWindow == nullptr || !IsWindow(parentWindow)) return false;
    if (!registerClass(windowProcedure)) return false;
    classHeld = true;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down, as the frame keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr) ++heldObjects;
    memory = CreateCompatibleDC(nullptr);
    if (memory != nullptr) ++heldObjects;
    if (section == nullptr || memory == nullptr || bits == nullptr) {
        close();
        return false;
    }
    sectionPixels = static_cast<std::uint32_t*>(bits);
    sectionWidth = width;
    sectionHeight = height;
    std::memset(sectionPixels, 0, static_cast<std::size_t>(width) * height * 4);
    previousBitmap = SelectObject(memory, section);

    window = CreateWindowExW(0, className(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                             width, height, parentWindow, nullptr, moduleInstance(), this);
    if (window == nullptr) {
        close();
        return false;
    }
    ++heldObjects;
    return true;
}

void GdiBackend::close() {
    // WM_NCDESTROY forgets the window; the host may have destroyed its own, and ours with it,
    // before closing the editor, and a handle once destroyed may name another window by now.
    if (window != nullptr) DestroyWindow(window);
    window = nullptr;
    if (memory != nullptr) {
        SelectObject(memory, previousBitmap);
        // Counted down only when the system says it is gone.
        if (DeleteDC(memory)) --heldObjects;
        memory = nullptr;
    }
    if (section != nullptr) {
        if (DeleteObject(section)) --heldObjects;
        section = nullptr;
        sectionPixels = nullptr;
    }
    if (classHeld) {
        releaseClass();
        classHeld = false;
    }
    pendingPress = false;
    pendingWheel = 0.0f;
    pressState = -1;
}

void GdiBackend::copyToSection(const PixelBuffer& pixels, const CRect& area) {
    const CRect clipped = area.intersect({0, 0, std::min(pixels.width(), sectionWidth),
                                          std::min(pixels.height(), sectionHeight)});
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        std::memcpy(sectionPixels + static_cast<std::size_t>(y) * sectionWidth + clipped.left,
                    pixels.row(y) + clipped.left, static_cast<std::size_t>(clipped.width()) * 4);
    }
}

void GdiBackend::blit(const PixelBuffer& pixels, const CRect& area) {
    if (window == nullptr || !IsWindow(window)) return;
    copyToSection(pixels, area);
    GdiFlush();  // the section's new pixels must be in place before GDI reads them
    HDC target = GetDC(window);
    if (target == nullptr) return;
    BitBlt(target, area.left, area.top, area.width(), area.height(), memory, area.left, area.top, SRCCOPY);
    ReleaseDC(window, target);
}

void GdiBackend::paint() {
    PAINTSTRUCT paintInfo;
    HDC target = BeginPaint(window, &paintInfo);
    if (target == nullptr) return;
    const RECT& r = paintInfo.rcPaint;
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    EndPaint(window, &paintInfo);
}

void GdiBackend::pumpEvents(CFrame& frame) {
    // Nothing is taken from the thread's message queue: the host's loop dispatches it.
    if (pendingPress) {
        pendingPress = false;
        pressState = press.buttons;
        frame.onMouseDown(press.where);
        pressState = -1;
    }
    if (pendingWheel != 0.0f) {
        const float distance = pendingWheel;
        pendingWheel = 0.0f;
        frame.onWheel(wheelAt, distance);
    }
}

int GdiBackend::pollButtons() {
    if (pressState >= 0) {
        const int state = pressState;
        pressState = -1;
        return state;
    }
    // A window that vanished mid-drag ends the drag.
    if (window == nullptr || !IsWindow(window)) return 0;
    int buttons = modifierBits();
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) buttons |= kLButton;
    if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) buttons |= kMButton;
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) buttons |= kRButton;
    return buttons;
}

CPoint GdiBackend::pollLocation() {
    POINT where{};
    if (window == nullptr || !GetCursorPos(&where) || !ScreenToClient(window, &where)) return {};
    return toPanel(static_cast<int>(where.x), static_cast<int>(where.y));
}

void GdiBackend::pause() { Sleep(4); }

LRESULT CALLBACK GdiBackend::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* backend = reinterpret_cast<GdiBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (backend == nullptr || backend->window != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return backend->handle(message, wParam, lParam);
}

LRESULT GdiBackend::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paint(); return 0;
        case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
            pendingPress = true;
            press = {toPanel(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), buttonOf(message) | modifiersOf(wParam)};
            return 0;
        case WM_MOUSEWHEEL: {
            POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
            ScreenToClient(window, &where);
            wheelAt = toPanel(static_cast<int>(where.x), static_cast<int>(where.y));
            pendingWheel += static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            return 0;
        }
        case WM_NCDESTROY: {
            // By close, or with the host's window: either way the handle is never used again.
            HWND destroyed = window;
            SetWindowLongPtrW(destroyed, GWLP_USERDATA, 0);
            window = nullptr;
            --heldObjects;
            return DefWindowProcW(destroyed, message, wParam, lParam);
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

std::unique_ptr<WindowBackend> makeSystemBackend() { return std::make_unique<GdiBackend>(); }
