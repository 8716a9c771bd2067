// The editor window on Windows: a child of the host's window, drawn with GDI. Events reach
// the window procedure through the host's own message loop; clicks and wheel turns wait there
// for the next idle, where the frame takes them, as exposure and clicks do on X11.
#pragma once

#include "WindowBackend.h"

#include <windows.h>

class GdiBackend : public WindowBackend {
public:
    ~GdiBackend() override { close(); }

    void close() override;
    void pumpEvents(CFrame& frame) override;
    int pollButtons() override;
    CPoint pollLocation() override;
    void pause() override;
    // The parent window's DPI (GetDpiForWindow, where user32 has it), else the screen's
    // LOGPIXELSX.
    std::optional<int> densityZoom(void* parent) override;

    HWND windowHandle() const { return window; }
    std::uintptr_t nativeWindow() const override { return reinterpret_cast<std::uintptr_t>(window); }

protected:
    bool openWindow(void* parent, int width, int height) override;
    void blit(const PixelBuffer& source, const CRect& area) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void copyToSection(const PixelBuffer& pixels, const CRect& area);

    HWND window = nullptr;
    bool classHeld = false;
    // The window's pixels in a DIB section, selected into a memory context: each dirty area
    // is copied in and blitted to the window in one call, and WM_PAINT blits from it without
    // waiting for the frame.
    HDC memory = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    std::uint32_t* sectionPixels = nullptr;
    int sectionWidth = 0;
    int sectionHeight = 0;
    // What arrived through the window procedure for the next idle.
    bool pendingPress = false;
    MouseState press;
    float pendingWheel = 0.0f;
    CPoint wheelAt;
    // The state of the press being handled, answered once before the pointer is polled.
    int pressState = -1;
};
