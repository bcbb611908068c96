#include "shell/db_wait.h"

#include "core/db/db_common.h"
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
    auto state = std::make_shared<WaitState>();
    state->afterCancel = std::move(afterCancel);
    RunOnDbThreadAsync(
        std::move(work),
        [state](std::exception_ptr e) {
            state->done = true;
            state->error = e;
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
            QTimer::singleShot(kDbWaitShowAfterMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            state->loop = nullptr;
        }
        if (!state->done) {
            QDialog dialog;
            dialog.setObjectName(QStringLiteral("DbWait"));
            dialog.setModal(true);
            dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
            auto* layout = new QVBoxLayout(&dialog);
            auto* label = new QLabel(text, &dialog);
            label->setObjectName(QStringLiteral("DbWaitText"));
            label->setWordWrap(true);
            layout->addWidget(label);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch();
            QString cancelText = UiLine(kCancelLine);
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
                state->cancelled = true;
                return DbWaitOutcome::Cancelled;
            }
        }
    }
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

void RunDbWorkLater(std::function<void()> work, const char* what) {
    RunOnDbThreadAsync(std::move(work), [what](std::exception_ptr error) {
        if (!error)
            return;
        try {
            std::rethrow_exception(error);
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << what << ":" << e.detail();
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << what << ":" << e.what();
        }
    });
}

void WriteLogLater(LogEvent event, LogTable table, qint32 objectId, const QString& text, const QString& extra) {
    const Settings& s = TheSettings();
    if (!IsNetworkMode() || !s.VestiLog) {
        WriteLog(event, table, objectId, text, extra);
        return;
    }
    LogRow row;
    row.establishment = s.CurZavedId;
    row.comp = TheDbGlobals().CompId;
    row.code = qint32(event);
    row.tableCode = qint32(table);
    row.objectId = objectId;
    row.text = EventLogRowText(row.tableCode, text, extra);
    const bool serverClock = ServerNowAsksServer();
    if (s.VestiFotoLog && s.FotoLogRejim == 0 && GetStorageHooks().PhotoLogSnapshot)
        GetStorageHooks().PhotoLogSnapshot(NowDateTime());
    RunDbWorkLater(
        [row, serverClock]() mutable {
            row.time = serverClock ? ServerClockOnLink() : NowDateTime();
            InsertLogRow(row);
        },
        "A journal row was not written");
}
