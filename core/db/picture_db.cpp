#include "core/db/picture_db.h"

#include "core/db/db_query.h"

std::optional<QByteArray> ReadRowPicture(const QString& table, qint32 id) {
    DbQuery q(QStringLiteral("select ID, FOTOB from ") + table + QStringLiteral(" where ID=") + SqlInt(id));
    if (!q.execFirst())
        return std::nullopt;
    QByteArray blob = q.blobField(QStringLiteral("FOTOB"));
    q.finish();
    return blob;
}

QByteArray ReadDishBigPicture(qint32 id) {
    DbQuery q(QStringLiteral("select FOTOS from BLUDO where ID=") + SqlInt(id));
    q.execFirst();
    QByteArray blob = q.blobField(QStringLiteral("FOTOS"));
    q.finish();
    return blob;
}

void ReadStaffPictureRow(qint32 id, QString& foto, QByteArray& blob) {
    DbQuery q(QStringLiteral("select FOTO, FOTOB from OB where ID=") + SqlInt(id));
    q.execFirst();
    foto = q.textField(QStringLiteral("FOTO"));
    blob = q.blobField(QStringLiteral("FOTOB"));
    q.finish();
}

void ClearDishPictures(qint32 id) {
    DbExec(QStringLiteral("update BLUDO set FOTOB=null, SIZEB=null, FOTOS=null, SIZES=null, FOTOM=null, "
                          "RASSH=null where ID=") +
           SqlInt(id));
}
