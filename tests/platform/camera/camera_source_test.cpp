// The camera layer: the Qt Multimedia source on a machine without the
// camera asked for does nothing and fails nothing, the fake serves its
// frame, and the preview shows the newest frame of the running camera.
#include "platform/camera/camera_preview.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/camera/qt_camera_source.h"

#include <gtest/gtest.h>

TEST(CameraSource, QtSourceWithoutTheCameraDoesNothingAndFailsNothing) {
    QtCameraSource source;
    bool failed = false;
    source.onFailure = [&](const QString&) { failed = true; };
    const QStringList names = source.cameras();
    for (int index : {-1, int(names.size()), 1000}) {
        EXPECT_FALSE(source.start(index)) << index;
        EXPECT_EQ(source.runningIndex(), -1);
        EXPECT_TRUE(source.latestFrame().isNull());
    }
    source.stop();
    source.stop();
    EXPECT_FALSE(failed);
}

TEST(CameraSource, FakeIsTheSourceInForceAndThePreviewShowsItsFrame) {
    FakeCameraSource fake;
    EXPECT_EQ(&Camera(), &fake);
    fake.names = {"USB Camera"};
    fake.frame = QImage(32, 24, QImage::Format_RGB32);
    fake.frame.fill(Qt::yellow);
    CameraPreview preview;
    preview.refresh();
    EXPECT_TRUE(preview.shownFrame().isNull()); // no camera runs yet
    ASSERT_TRUE(Camera().start(0));
    preview.refresh();
    EXPECT_EQ(preview.shownFrame(), fake.frame);
    Camera().stop();
    preview.refresh();
    EXPECT_TRUE(preview.shownFrame().isNull());

    // Inside a window of a page: one preview, made once.
    QWidget window;
    CameraPreview* inside = CameraPreview::In(&window);
    EXPECT_EQ(CameraPreview::In(&window), inside);
    EXPECT_EQ(CameraPreview::In(inside), inside);
}

TEST(CameraSource, WithoutAFakeTheQtSourceIsInForce) {
    { FakeCameraSource fake; }
    EXPECT_NE(dynamic_cast<QtCameraSource*>(&Camera()), nullptr);
}
