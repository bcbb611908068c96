#pragma once
// The photo log in a temporary program folder with the fake camera: one
// camera "USB Camera" attached and configured, logging and photo logging
// on, plenty of free space, a fixed clock, and the status-bar messages
// recorded.
#include "admin/photolog/photo_log.h"
#include "admin/photolog/snapshot_writer.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

inline TDateTime At(int h, int m, int s) { return ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(h, m, s))); }

// A grey frame; `changed` pixels from the top left get `delta` added to the
// channels named (r, g, b).
inline QImage Frame(int changed = 0, int delta = 0, bool r = true, bool g = true, bool b = true, int w = 100,
                    int h = 100) {
    QImage f(w, h, QImage::Format_RGB32);
    f.fill(qRgb(100, 100, 100));
    auto* p = reinterpret_cast<QRgb*>(f.bits());
    for (int i = 0; i < changed; ++i)
        p[i] = qRgb(100 + (r ? delta : 0), 100 + (g ? delta : 0), 100 + (b ? delta : 0));
    return f;
}

class PhotoLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        SetExeDir(dir.path());
        dialogs = std::make_unique<ScriptedDialogService>();
        camera = std::make_unique<FakeCameraSource>();
        camera->names = {QStringLiteral("Integrated"), QStringLiteral("USB Camera")};
        camera->frame = Frame();
        Settings& s = TheSettings();
        s.VestiLog = true;
        s.VestiFotoLog = true;
        s.FotoLogRejim = 1;
        s.FotoLogKamera = QStringLiteral("USB Camera");
        PhotoLogSeamsForTest().freeBytes = [this](const QString& folder) {
            asked << folder;
            return freeBytes;
        };
        PhotoLogSeamsForTest().statusMessage = [this](const QString& text) { said << text; };
    }
    void TearDown() override {
        WaitForPhotoLogWrites();
        ResetPhotoLogState();
        camera.reset();
        dialogs.reset();
        ResetProgramState();
    }

    // The camera as the start leaves it.
    void startCamera() {
        StartCameraAtLaunch();
        ASSERT_EQ(ThePhotoLogState().FotoLogKameraIndex, 1);
    }
    // Every file of a folder, hidden ones too.
    static QStringList Files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QStringList pictures() {
        WaitForPhotoLogWrites();
        return Files(ThePaths().FotoLogDirDefault);
    }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<FakeCameraSource> camera;
    ScopedClock clock{At(9, 30, 15)};
    qint64 freeBytes = qint64(500) * 1048576;
    QStringList asked;
    QStringList said;
};
