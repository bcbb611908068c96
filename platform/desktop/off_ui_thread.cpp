#include "platform/desktop/off_ui_thread.h"

#include "core/base/program_state.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace {
// A box for work that ends at once would only flicker.
constexpr int kBusyDelayMs = 250;

// The flags of the works under way (nested loops: the innermost last).
std::vector<CancelFlag*>& RunningWorks() {
    static std::vector<CancelFlag*> flags;
    return flags;
}
KAVIO_PROGRAM_STATE_KEPT(flags, "a worker thread's: works still running; each takes itself out when it ends");
} // namespace

bool RunOffUiThread(const QString& label, const std::function<void(const CancelFlag& cancelled)>& work) {
    CancelFlag cancelled{false};
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work(cancelled);
        return true;
    }
    QEventLoop loop;
    std::unique_ptr<QProgressDialog> busy;
    if (qobject_cast<QApplication*>(app)) {
        busy = std::make_unique<QProgressDialog>(label, QString(), 0, 0);
        busy->setObjectName(QLatin1String(BusyBoxName));
        auto* cancel = new QPushButton(QApplication::translate("QProgressDialog", "Cancel"));
        cancel->setObjectName(QLatin1String(BusyCancelName));
        busy->setCancelButton(cancel);
        busy->setWindowModality(Qt::ApplicationModal);
        busy->setAutoClose(false);
        busy->setAutoReset(false);
        busy->setMinimumDuration(kBusyDelayMs);
        // Cancel, Escape, the close button and a stop request's reject: the
        // work is asked to stop, and the box waits no longer for it.
        QObject::connect(busy.get(), &QProgressDialog::canceled, [&cancelled] { cancelled = true; });
        QObject::connect(busy.get(), &QDialog::rejected, [&cancelled] { cancelled = true; });
        busy->setValue(0); // it shows itself after that delay
    }
    RunningWorks().push_back(&cancelled);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(cancelled);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    std::erase(RunningWorks(), &cancelled);
    busy.reset();
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}

void RunOffUiThread(const QString& label, const std::function<void()>& work) {
    RunOffUiThread(label, std::function<void(const CancelFlag&)>([&work](const CancelFlag&) { work(); }));
}

void CancelOffUiThreadWork() {
    for (CancelFlag* flag : RunningWorks())
        *flag = true;
}
