/*
 * Runs database work on the database thread while the GUI thread waits. It waits first briefly
 * with user input held back, then with a modal dialog whose Cancel gives up the wait. A shared
 * WaitState links the work's completion callback with the waiting code: the callback quits the
 * loop or closes the dialog, or after a cancel passes the outcome to afterCancel instead.
 * WaitForDbWork rethrows the work's exception, and WaitForServerWork wraps the work in the server
 * access step and notes that step.
 */
#include "shell/db_wait.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/log/logging.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/program_texts.h"

#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// UI line 262: "Отмена".
constexpr int kCancelLine = 262;

struct WaitState {
    bool done = false;
    bool cancelled = false;
    std::exception_ptr error;
    QEventLoop* loop = nullptr;
    QPointer<QDialog> dialog;
    std::function<void(std::exception_ptr)> afterCancel;
};

} // namespace

DbWaitOutcome RunDbWorkWithWait(std::function<void()> work, const QString& text, std::exception_ptr& error,
                                std::function<void(std::exception_ptr)> afterCancel, int boundMs) {
    // Shared, so the callback can still use the state after a cancel has returned from this call.
    // The loop and dialog pointers are nulled once those objects are gone.
    auto state = std::make_shared<WaitState>();
    state->afterCancel = std::move(afterCancel);
    RunOnDbThreadAsync(
        std::move(work),
        [state](std::exception_ptr e) {
            state->done = true;
            state->error = e;
            // After a cancel nobody waits for the result any more, so only afterCancel (if given)
            // receives the outcome.
            if (state->cancelled) {
                if (state->afterCancel)
                    state->afterCancel(e);
                return;
            }
            if (state->loop)
                state->loop->quit();
            if (state->dialog)
                state->dialog->done(QDialog::Accepted);
        },
        boundMs);
    if (!state->done) {
        const DbWaitScope waiting;
        // A short piece of work ends before anything opens; input waits.
        {
            QEventLoop loop;
            state->loop = &loop;
            // The loop ends either when the time is up or when the callback quits it.
            QTimer::singleShot(kDbWaitShowAfterMs, &loop, &QEventLoop::quit);
            // Clicks and keys are held back until this first wait ends.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            state->loop = nullptr;
        }
        if (!state->done) {
            QDialog dialog;
            dialog.setObjectName(QStringLiteral("DbWait"));
            dialog.setModal(true);
            // With no close button, only Cancel or the end of the work closes the dialog.
            dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
            auto* layout = new QVBoxLayout(&dialog);
            auto* label = new QLabel(text, &dialog);
            label->setObjectName(QStringLiteral("DbWaitText"));
            label->setWordWrap(true);
            layout->addWidget(label);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch();
            QString cancelText = UiLine(kCancelLine);
            // Falls back to the dialog service's second button text, then to the literal.
            if (cancelText.isEmpty())
                cancelText = Dialogs().buttonTexts().value(1, QStringLiteral(u"Отмена"));
            auto* cancel = new QPushButton(cancelText, &dialog);
            cancel->setObjectName(QStringLiteral("DbWaitCancel"));
            QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
            buttons->addWidget(cancel);
            buttons->addStretch();
            layout->addLayout(buttons);
            state->dialog = &dialog;
            (void)Dialogs().wait(dialog);
            state->dialog = nullptr;
            if (!state->done) {
                // Set, so that the callback, when it comes, hands the outcome to afterCancel.
                state->cancelled = true;
                return DbWaitOutcome::Cancelled;
            }
        }
    }
    // The work's exception reaches the caller only when the work finished.
    error = state->error;
    return DbWaitOutcome::Finished;
}

bool WaitForDbWork(std::function<void()> work, std::function<void(std::exception_ptr)> afterCancel, int boundMs) {
    std::exception_ptr error;
    if (RunDbWorkWithWait(std::move(work), ProgramText(ProgramTextId::DbAnswerAwaited), error, std::move(afterCancel),
                          boundMs) == DbWaitOutcome::Cancelled)
        return false;
    if (error)
        std::rethrow_exception(error);
    return true;
}

bool WaitForServerWork(std::function<void()> work, std::function<void(std::exception_ptr)> afterCancel) {
    // Planned once, so the step that runs and the step that is noted are the same.
    const ServerAccessStep access = PlanServerAccessStep();
    bool finished = false;
    try {
        finished = WaitForDbWork(
            [access, work = std::move(work)] {
                RunServerAccessStep(access);
                work();
            },
            std::move(afterCancel));
    } catch (...) {
        // A failed work still notes the step before its exception is passed on.
        NoteServerAccessStep(access);
        throw;
    }
    // A wait given up leaves the step to the work still running.
    if (finished)
        NoteServerAccessStep(access);
    return finished;
}
