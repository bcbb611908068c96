#pragma once
// The photo log in a temporary program folder with the fake camera: one
// camera "USB Camera" attached and configured, logging and photo logging
// on, plenty of free space, a fixed clock, and the messages of the main
// window's status bar recorded.
#include "admin/photolog/photo_log.h"
#include "admin/photolog/snapshot_writer.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/desktop/disk_space.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QStatusBar>
#include <QTemporaryDir>

#include <atomic>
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
        // The main window, shown: each message of its status bar is heard
        // and taken away, so that the same message said again is heard too.
        form = std::make_unique<TAForm1>();
        form->show();
        QObject::connect(form->StatusBar, &QStatusBar::messageChanged, form.get(), [this](const QString& text) {
            if (text.isEmpty())
                return;
            said << text;
            form->StatusBar->clearMessage();
        });
        camera = std::make_unique<FakeCameraSource>();
        camera->names = {QStringLiteral("Integrated"), QStringLiteral("USB Camera")};
        camera->frame = Frame();
        Settings& s = TheSettings();
        s.VestiLog = true;
        s.VestiFotoLog = true;
        s.FotoLogRejim = 1;
        s.FotoLogKamera = QStringLiteral("USB Camera");
        // The disk is a stand-in volume: a full disk cannot be made here.
        SetFreeDiskBytesStandIn([this](const QString& folder) {
            asked << folder;
            return qint64(freeBytes);
        });
    }
    void TearDown() override {
        WaitForPhotoLogWrites();
        ResetPhotoLogState();
        form.reset();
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
    std::unique_ptr<TAForm1> form;
    ScopedClock clock{At(9, 30, 15)};
    std::atomic<qint64> freeBytes = qint64(500) * 1048576; // asked on the writer's thread
    QStringList asked;
    QStringList said;
};
