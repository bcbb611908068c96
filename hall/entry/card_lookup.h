#pragma once
// Finding the holder of a discount card (in the database in network mode, in
// the card-holder list ListKlSkid otherwise) and the staff member of a staff
// card, with their pictures.
#include "core/db/card_db.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

// The first holder of ListKlSkid with that code.
CardHolderFound LookUpCardLocal(const QString& code);
// The holder by the storage mode.
CardHolderFound LookUpCard(const QString& code);
// LookUpCard into `holder`, the server asked in the wait of shell/db_wait.h
// (network mode): false when the user gave up waiting. Database errors
// throw DbError.
bool LookUpCardWithWait(const QString& code, CardHolderFound& holder);

struct StaffFound {
    bool found = false;
    qint32 ID = 0;
    QString Name;
    QString Foto;
};
// The first staff member of ListOB whose password or card code is `code`.
StaffFound LookUpStaff(const QString& code);

// A picture by its stored name: loaded from the picture folder by its bare
// name only, when the name is longer than 4 characters and the file exists.
QImage PictureFromFolder(const QString& storedName);
// A JPEG (or other) picture from a blob; null when it cannot be decoded.
QImage PictureFromBlob(const QByteArray& blob);
