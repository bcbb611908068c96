#pragma once
// The pictures stored in the database (network mode with pictures in the
// database): the photo blob FOTOB of a dish, a card holder or a worker, the
// big picture FOTOS of a dish. Database errors reach the caller.
#include "core/base/types.h"

#include <QByteArray>
#include <QString>

#include <optional>

// FOTOB of row `id` of `table` (BLUDO, KLSKID or OB); none when there is no
// such row, an empty array when the row has no picture.
std::optional<QByteArray> ReadRowPicture(const QString& table, qint32 id);
// FOTOS of dish `id`; empty when the row or its picture is missing.
QByteArray ReadDishBigPicture(qint32 id);
// The FOTO name and FOTOB blob of staff member `id`.
void ReadStaffPictureRow(qint32 id, QString& foto, QByteArray& blob);
// Every picture of dish `id` (the blobs, their sizes and the extension)
// removed from its row.
void ClearDishPictures(qint32 id);
