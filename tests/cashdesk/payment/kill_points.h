#pragma once
// Where a child program that pays an order kills itself, as its test asks
// with "step:N" (at payment step N) or "file:N" (at the N-th change of a
// file: a temporary written, a file replaced or removed).
#include "cashdesk/payment/bill_payment.h"
#include "core/storage/safe_file.h"

#include <QString>

#include <atomic>
#include <csignal>

namespace killpoints {

inline std::atomic<int> g_events{0};
inline std::atomic<int> g_killAt{0};

inline void CountFileEvent(FileEvent, const QString&) {
    if (++g_events == g_killAt.load())
        std::raise(SIGKILL);
}

// Arms the kill `at` names; file changes are counted from here on.
inline void ArmKill(const QString& at) {
    const int n = at.mid(5).toInt();
    if (at.startsWith(QLatin1String("step:")))
        SetPaymentStepHook([n](PaymentStep step) {
            if (int(step) == n)
                std::raise(SIGKILL);
        });
    else
        g_killAt = n;
    SetFileEventHook(&CountFileEvent);
}

} // namespace killpoints
