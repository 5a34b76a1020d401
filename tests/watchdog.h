#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the test with a failure when the code it guards blocks for longer than the given time, so
// that a call that never returns fails instead of hanging the run. The guarded code runs on the
// test's own thread, where no timer could fire while it blocks.
class Watchdog
{
public:
    Watchdog(const char *what, int ms)
        : thread([this, what, ms] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!condition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; }))
                  qFatal("%s did not return within %d ms", what, ms);
          })
    { }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        condition.notify_one();
        thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    std::thread thread;
};
