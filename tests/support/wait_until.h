#pragma once
// Waiting for something the event loop brings, as a GoogleTest check: a wait
// that runs out fails the test where it stands (Qt's own QTRY macros end the
// test function quietly when used outside a Qt test run).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <functional>

namespace testsupport {

// Runs the event loop until `ready` holds or `ms` passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& ready, int ms) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() >= ms)
            return ready();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace testsupport

#define KAVIO_ASSERT_SOON(condition, ms)                                                                               \
    ASSERT_TRUE(::testsupport::WaitUntil([&] { return bool(condition); }, (ms)))                                       \
        << "waited " << (ms) << " ms for " #condition
