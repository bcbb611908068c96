#pragma once
// The longest stretch in which the UI thread was inside a wait for a
// database call (user input held back), sampled every 5 ms while the event
// loop runs.
#include "core/db/db_thread.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace testsupport {

class UiWaitWatch {
public:
    UiWaitWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { sample(); });
        timer_.start();
    }
    qint64 longestMs() const { return longest_; }

private:
    void sample() {
        const bool waiting = DbCallWaiting();
        if (waiting && !inWait_) {
            inWait_ = true;
            clock_.start();
        } else if (!waiting) {
            inWait_ = false;
        }
        if (inWait_)
            longest_ = std::max(longest_, clock_.elapsed() + 5);
    }
    QTimer timer_;
    QElapsedTimer clock_;
    bool inWait_ = false;
    qint64 longest_ = 0;
};

} // namespace testsupport
