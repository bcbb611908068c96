/*
 * Answers free-space questions from QStorageInfo unless SetFreeDiskBytesStandIn has installed a
 * function, which then answers every call; one mutex guards that function.
 */
#include "platform/desktop/disk_space.h"

#include "core/base/program_state.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStorageInfo>

namespace {
QMutex g_diskSpaceLock;
KAVIO_PROGRAM_STATE_KEPT(g_diskSpaceLock, "a lock");
FreeDiskBytesAnswer g_freeDiskStandIn;
KAVIO_PROGRAM_STATE(g_freeDiskStandIn, SetFreeDiskBytesStandIn({}));
} // namespace

qint64 FreeDiskBytes(const QString& folder) {
    FreeDiskBytesAnswer standIn;
    {
        QMutexLocker lock(&g_diskSpaceLock);
        // The function is copied out under the lock and called after it is released, so a slow
        // answer holds no lock and a concurrent setter cannot change it mid-call.
        standIn = g_freeDiskStandIn;
    }
    if (standIn)
        return standIn(folder);
    QStorageInfo info(folder);
    return info.isValid() ? info.bytesAvailable() : -1;
}

void SetFreeDiskBytesStandIn(FreeDiskBytesAnswer answer) {
    QMutexLocker lock(&g_diskSpaceLock);
    g_freeDiskStandIn = std::move(answer);
}
