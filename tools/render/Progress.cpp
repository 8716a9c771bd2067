/*
 * Draws one line on stderr and redraws it in place. update may be called as often as the caller
 * likes, since it limits its own rate.
 */
#include "Progress.h"

#include <unistd.h>

#include <cstdio>

namespace render {

namespace {

constexpr auto kQuietStart = std::chrono::seconds(2);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::string label) : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    // Returns to the line's start and erases it, so later messages begin on a clean line.
    if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressBar::update(std::size_t done, std::size_t total) {
    if (!terminal_ || total == 0) return;
    const auto now = Clock::now();
    if (now - start_ < kQuietStart || now - lastDraw_ < kRedrawEvery) return;
    lastDraw_ = now;
    drawn_ = true;
    // Needs done to be at most total. 250 of 1000 gives 10 of the 40 marks and 25%; the format
    // pads the rest, so the closing bracket stays put.
    const int filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kBarWidth);
    std::fprintf(stderr, "\r%s [%-*s] %3d%%", label_.c_str(), kBarWidth, std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)));
    std::fflush(stderr);
}

}  // namespace render
