/*
 * Writes SOOB rows for messages between workstations. The two direct inserts serve callers that
 * send once. StoreMessage serves a call that may repeat one whose answer was lost. With `again`
 * set, FindMessage looks for the row by establishment, address, time and staff member, and
 * JournalRowExists looks in LOG for the row pointing at it. A repeat therefore adds neither a
 * second message nor a second journal row. New keys come from "returning ID".
 */
#include "core/db/message_db.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/storage/log_codes.h"

void InsertSignalMessage(qint32 establishment, qint32 worker, qint32 address, TDateTime time) {
    DbQuery q(QStringLiteral("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT) values (:f0, :f1, :f2, :f3)"));
    q.setInt(0, establishment);
    // A worker of 0 or below leaves ID_OB unbound. FindMessage matches that case with "ID_OB is
    // null".
    q.setIntIfPositive(1, worker);
    q.setInt(2, address);
    q.setReal(3, time);
    q.exec();
    q.finish();
}

qint32 InsertTextMessage(qint32 establishment, qint32 worker, qint32 address, TDateTime time, const QString& text) {
    DbQuery q(QStringLiteral("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT, TEXT) values (:f0, :f1, :f2, :f3, :f4) "
                             "returning ID"));
    q.setInt(0, establishment);
    q.setIntIfPositive(1, worker);
    q.setInt(2, address);
    q.setReal(3, time);
    q.setText(4, text);
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    return id;
}

namespace {

// A separate "is null" branch is needed because an SQL comparison with null is never true. With
// "first 1 … order by ID", the lowest matching key wins when several rows match.
qint32 FindMessage(const MessageRow& row) {
    DbQuery q(QStringLiteral("select first 1 ID from SOOB where ID_ZAV=:f0 and NAPRV=:f1 and DAT=:f2 and ") +
              (row.worker > 0 ? QStringLiteral("ID_OB=:f3") : QStringLiteral("ID_OB is null")) +
              QStringLiteral(" order by ID"));
    q.setInt(0, row.establishment);
    q.setInt(1, row.address);
    q.setReal(2, row.time);
    if (row.worker > 0)
        q.setInt(3, row.worker);
    // 0 when no row matches, which StoreMessage reads as not found.
    const qint32 id = q.execFirst() ? q.intField(QStringLiteral("ID")) : 0;
    q.finish();
    return id;
}

// A journal row belongs to the message when its event code, its table code (SOOB) and IDIZM (the
// message key) all match.
bool JournalRowExists(const MessageRow& row, qint32 key) {
    DbQuery q(QStringLiteral("select count(*) as N from LOG where DEYSTV=:f0 and NTAB=:f1 and IDIZM=:f2"));
    q.setInt(0, row.logCode);
    q.setInt(1, qint32(LogTable::SOOB));
    q.setInt(2, key);
    const bool found = q.execFirst() && q.intField(QStringLiteral("N")) > 0;
    q.finish();
    return found;
}

} // namespace

qint32 StoreMessage(const MessageRow& row, bool again) {
    // Without `again` there is no lookup, and key 0 leads straight to an insert.
    qint32 key = again ? FindMessage(row) : 0;
    const bool found = key > 0;
    if (!found) {
        if (row.withText) {
            key = InsertTextMessage(row.establishment, row.worker, row.address, row.time, row.text);
        } else {
            // The same statement as InsertSignalMessage, with "returning ID" added because
            // StoreMessage must answer the key.
            DbQuery q(QStringLiteral("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT) values (:f0, :f1, :f2, :f3) "
                                     "returning ID"));
            q.setInt(0, row.establishment);
            q.setIntIfPositive(1, row.worker);
            q.setInt(2, row.address);
            q.setReal(3, row.time);
            q.exec();
            key = q.intField(QStringLiteral("ID"));
            q.finish();
        }
    }
    // LOG is checked only for a found message, since a fresh key cannot have a journal row yet.
    // For example, with again, message 57 found and no LOG row, the journal row is written for 57.
    if (row.logCode > 0 && !(found && JournalRowExists(row, key))) {
        InsertLogRow(LogRow{row.time, row.establishment, row.comp, row.version, row.logCode, qint32(LogTable::SOOB),
                            key, QString()});
    }
    return key;
}
