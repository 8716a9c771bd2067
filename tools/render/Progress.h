// A progress bar on stderr, shown only to a person watching a long job.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace render {

class ProgressBar {
public:
    // Draws only when stderr is a terminal, and only once the job has run for a while.
    explicit ProgressBar(std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::size_t done, std::size_t total);

private:
    using Clock = std::chrono::steady_clock;

    std::string label_;
    bool terminal_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
};

}  // namespace render
