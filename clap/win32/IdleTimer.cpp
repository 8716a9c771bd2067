// The panel's idle on Windows: a timer of the panel's own window, about 30 times a second,
// which the host's message loop delivers on the main thread; no thread of its own.
#include <windows.h>

#include <clap/ext/gui.h>

#include "ClapPanel.h"

namespace kravnikclap {

namespace {

constexpr UINT kIdlePeriodMs = 33;

// The timer's id is the panel's address, so the procedure finds its panel.
void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) { reinterpret_cast<ClapPanel*>(id)->idle(); }

}  // namespace

const char* const ClapPanel::kWindowApi = CLAP_WINDOW_API_WIN32;

bool ClapPanel::canIdle(const ClapPlugin&) { return true; }

bool ClapPanel::startIdle() {
    const auto window = reinterpret_cast<HWND>(panel_->window());
    if (window == nullptr || SetTimer(window, reinterpret_cast<UINT_PTR>(this), kIdlePeriodMs, onTimer) == 0) return false;
    timer_ = 0;
    return true;
}

void ClapPanel::stopIdle() {
    if (timer_ == CLAP_INVALID_ID) return;
    KillTimer(reinterpret_cast<HWND>(panel_->window()), reinterpret_cast<UINT_PTR>(this));
    timer_ = CLAP_INVALID_ID;
}

}  // namespace kravnikclap
