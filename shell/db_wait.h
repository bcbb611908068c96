#pragma once
// Database work a user has to wait for, with a way out. The work runs on the
// database thread; when it has not ended after a moment, a small modal wait
// (objectName "DbWait": its text "DbWaitText", its cancel button
// "DbWaitCancel") opens through the dialog service. The window paints and its
// timers run meanwhile; a database call made by one of them is refused, as
// during any wait for the database, and the refresh waits.
#include "core/storage/log_codes.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

enum class DbWaitOutcome {
    Finished,  // the work ended; its error (null when it succeeded) is given
    Cancelled, // the user gave up the wait; the work goes on
};

// Runs `work` (RunOnDbThreadAsync, with `boundMs` above 0 in place of the
// channel's bound). Finished: `error` holds what the work threw, or the
// connection error of a bound that passed. Cancelled: `afterCancel` runs on
// this thread once the work has ended, with its error. `work` must hold
// copies of what it uses.
DbWaitOutcome RunDbWorkWithWait(std::function<void()> work, const QString& text, std::exception_ptr& error,
                                std::function<void(std::exception_ptr)> afterCancel, int boundMs = 0);

// How long the work may take before the wait opens, in milliseconds.
inline constexpr int kDbWaitShowAfterMs = 100;

// RunDbWorkWithWait with the program's text for the wait: true when the work
// ended (what it threw is thrown here), false when the user gave up waiting;
// `afterCancel` then runs once the work has ended, with its error.
bool WaitForDbWork(std::function<void()> work, std::function<void(std::exception_ptr)> afterCancel = {},
                   int boundMs = 0);

// WaitForDbWork for work against the server: on the database thread the
// server is reached first as PrepareServerAccess reaches it (its link opened
// again when it was lost), and the pause after a slow attempt is noted here
// once the work ended.
bool WaitForServerWork(std::function<void()> work, std::function<void(std::exception_ptr)> afterCancel = {});

// WaitForServerWork for work that answers a value of type T: the answer, or
// nothing when the user gave up waiting. `work` must hold copies of what it
// uses.
template <class T, class F>
std::optional<T> AnswerWithWait(F work) {
    auto answer = std::make_shared<std::optional<T>>();
    if (!WaitForServerWork([answer, work = std::move(work)] { *answer = work(); }))
        return std::nullopt;
    return std::move(*answer);
}
