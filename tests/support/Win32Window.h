// A host's window on Windows (under Wine in the tests), as the editor tests embed the panel in
// it, and the host's message loop.
#pragma once

#include <windows.h>

namespace win32test {

inline LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible top-level window at (x, y) of width by height pixels, with no frame, so that its
// client area starts where the window does; null when it cannot be made.
inline HWND openParent(int x, int y, int width, int height) {
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = parentProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KravnikTestParent";
        return RegisterClassW(&windowClass);
    }();
    if (registered == 0) return nullptr;
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"KravnikTestParent", L"host", WS_POPUP | WS_VISIBLE, x, y, width,
                                  height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        SetForegroundWindow(window);
        UpdateWindow(window);
    }
    return window;
}

// Delivers what the thread's queue holds, as a host's message loop does.
inline void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace win32test
