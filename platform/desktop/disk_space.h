#pragma once
// The free space of a disk. A full disk cannot be made on a machine to try
// what the program does with one, so a stand-in volume may answer in place
// of the system's.
#include <QString>

#include <functional>

// The free bytes of the volume that holds `folder` (-1 when unknown). Any
// thread may ask.
qint64 FreeDiskBytes(const QString& folder);

// What answers for FreeDiskBytes from now on; empty: the system's volumes.
// The program-state reset empties it.
using FreeDiskBytesAnswer = std::function<qint64(const QString& folder)>;
void SetFreeDiskBytesStandIn(FreeDiskBytesAnswer answer);
