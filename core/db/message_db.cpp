#include "core/db/message_db.h"

#include "core/db/db_query.h"

void InsertSignalMessage(qint32 establishment, qint32 worker, qint32 address, TDateTime time) {
    DbQuery q(QStringLiteral("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT) values (:f0, :f1, :f2, :f3)"));
    q.setInt(0, establishment);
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
