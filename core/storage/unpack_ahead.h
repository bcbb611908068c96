#pragma once
// The start reads and unpacks the data and state files on a worker while the
// main window is being built, so that the load finds their images ready. An
// image is taken only while its file is still the one the worker read (same
// file, size and change time); otherwise the load reads the file itself, as
// it always does without an image read ahead.
#include "core/storage/codec/image_container.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct UnpackedAhead {
    qsizetype fileSize = 0; // the bytes the file held
    imagefile::Unpacked unpacked = imagefile::Unpacked::Corrupt;
    QByteArray image; // as imagefile::Unpack gives it
};

// Starts reading and unpacking each file (one worker per file). Files that are
// missing or cannot be read are left to the load.
void UnpackAhead(const QStringList& paths);
// The image of `path` read ahead, once; waits for its worker. None when no
// worker read it, when it could not be read, or when the file has changed
// since.
std::optional<UnpackedAhead> TakeUnpackedAhead(const QString& path);
// Waits until every file started has been read; what was read stays to be
// taken.
void WaitUnpackedAhead();
// Waits for the workers and drops what no load took.
void DropUnpackedAhead();
