#include "platform/desktop/off_ui_thread.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <exception>
#include <memory>
#include <thread>

namespace {
// A box for work that ends at once would only flicker.
constexpr int kBusyDelayMs = 250;
} // namespace

void RunOffUiThread(const QString& label, const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::unique_ptr<QProgressDialog> busy;
    if (qobject_cast<QApplication*>(app)) {
        busy = std::make_unique<QProgressDialog>(label, QString(), 0, 0);
        busy->setObjectName(QLatin1String(BusyBoxName));
        busy->setWindowModality(Qt::ApplicationModal);
        busy->setAutoClose(false);
        busy->setAutoReset(false);
        busy->setMinimumDuration(kBusyDelayMs);
        busy->setValue(0); // it shows itself after that delay
    }
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    busy.reset();
    if (failure)
        std::rethrow_exception(failure);
}
