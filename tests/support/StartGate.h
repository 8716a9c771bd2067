// Lets a fixed number of threads start together: each arrives and waits until all have.
// std::latch would do, but it was seen to hang under Wine; a mutex and a condition variable
// behave the same on every platform the tests run on.
#pragma once

#include <condition_variable>
#include <mutex>

class StartGate {
public:
    explicit StartGate(int threads) : waiting(threads) {}

    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex);
        if (--waiting == 0) {
            opened.notify_all();
            return;
        }
        opened.wait(lock, [this] { return waiting == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    int waiting;
};
