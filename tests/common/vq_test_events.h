// Runs the GUI event loop for the tests that wait on timers and worker threads.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

namespace vqtest {

// Runs the event loop until done() holds or ms milliseconds have passed; answers whether done()
// came to hold. The events posted by then are delivered once more before it returns.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
    return true;
}

}  // namespace vqtest
