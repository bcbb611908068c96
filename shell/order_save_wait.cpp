/*
 * Saves an order or reads its key while the user waits in the database wait dialog. TakeOrderWrite
 * either hands over the write or fills an early result; the write runs through RunDbWorkWithWait
 * and is applied only when the wait ends without a cancel.
 */
#include "shell/order_save_wait.h"

#include "core/db/db_common.h"
#include "core/db/db_thread.h"
#include "shell/db_wait.h"
#include "shell/lang/program_texts.h"

#include <exception>
#include <memory>

OrderSaveResult SaveOrderToDbWithWait(qint32 table, qint32 order, bool log) {
    OrderSaveResult early;
    const std::shared_ptr<OrderWrite> write = TakeOrderWrite(table, order, log, early);
    if (!write)
        return early;
    NoteOrderWriteOut(write);
    std::exception_ptr error;
    // A save may commit: it is given as long as a commit is.
    const DbWaitOutcome outcome =
        RunDbWorkWithWait([write] { RunOrderWrite(*write); }, ProgramText(ProgramTextId::DbAnswerAwaited), error,
                          [write](std::exception_ptr) { NoteOrderWriteAnswered(*write); }, DbOpenBoundMs());
    // A cancelled wait gives a bare failure and leaves the write unapplied; only the callback
    // passed above still marks it answered.
    if (outcome == DbWaitOutcome::Cancelled) {
        OrderSaveResult stopped;
        stopped.status = SaveStatus::Failed;
        return stopped;
    }
    NoteOrderWriteAnswered(*write);
    return ApplyOrderWrite(*write);
}

bool OrderKeyWithWait(qint32 table, qint32 orderIndex, const AListStol& order, qint32& key) {
    key = 0;
    if (!IsNetworkMode())
        return true;
    // A known key (IDZAK above 0) is used without asking the server.
    if (order.IDZAK > 0) {
        key = order.IDZAK;
        return true;
    }
    const std::optional<qint32> found =
        AnswerWithWait<qint32>([filter = TheDbGlobals().ZavedFilterSql, table, orderIndex] {
            return OpenOrderKey(filter, table, orderIndex, 0);
        });
    // An empty answer means the user gave up waiting; `key` stays 0.
    if (!found)
        return false;
    key = *found;
    return true;
}
