/*
 * The watcher of inputs, the capture session and the sink are made once, on first use by start,
 * and kept; the camera is made anew on each start. Frames are stored under frameLock_ by whatever
 * thread delivers them, and latestFrame copies under the lock and converts outside it. A camera
 * error or the running device vanishing from the inputs list ends in failed, which stops the
 * camera and reports its name.
 */
#include "platform/camera/qt_camera_source.h"

#include "core/base/program_state.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QVideoSink>

QtCameraSource::QtCameraSource() = default;

QtCameraSource::~QtCameraSource() { stop(); }

QStringList QtCameraSource::cameras() {
    QStringList names;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        names << device.description();
    return names;
}

bool QtCameraSource::start(int index) {
    // A camera still starting counts as running: it says so if it fails.
    if (index >= 0 && index == index_ && camera_)
        return true;
    // Runs before the index is checked, so an invalid index still stops the running camera.
    stop();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (index < 0 || index >= inputs.size())
        return false;
    if (!devices_) {
        devices_ = std::make_unique<QMediaDevices>();
        QObject::connect(devices_.get(), &QMediaDevices::videoInputsChanged, this, [this] { inputsChanged(); });
    }
    if (!session_) {
        session_ = std::make_unique<QMediaCaptureSession>();
        sink_ = std::make_unique<QVideoSink>();
        // The backend may deliver frames on a thread of its own: the frame is
        // only stored there, under the lock.
        QObject::connect(
            sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
            [this](const QVideoFrame& frame) {
                QMutexLocker lock(&frameLock_);
                frame_ = frame;
            },
            Qt::DirectConnection);
        session_->setVideoSink(sink_.get());
    }
    camera_ = std::make_unique<QCamera>(inputs[index]);
    // An error right after construction means the device was refused; the camera is dropped at
    // once.
    if (camera_->error() != QCamera::NoError) {
        camera_.reset();
        return false;
    }
    QObject::connect(
        camera_.get(), &QCamera::errorOccurred, this, [this] { failed(); }, Qt::QueuedConnection);
    session_->setCamera(camera_.get());
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
        stop();
        return false;
    }
    deviceId_ = inputs[index].id();
    name_ = inputs[index].description();
    index_ = index;
    return true;
}

void QtCameraSource::stop() {
    if (camera_) {
        // Disconnected first, so errors raised while stopping never reach failed.
        camera_->disconnect(this);
        camera_->stop();
        if (session_)
            session_->setCamera(nullptr);
        camera_.reset();
    }
    index_ = -1;
    deviceId_.clear();
    QMutexLocker lock(&frameLock_);
    frame_ = QVideoFrame();
}

QImage QtCameraSource::latestFrame() {
    QVideoFrame frame;
    {
        QMutexLocker lock(&frameLock_);
        frame = frame_;
    }
    if (index_ < 0 || !frame.isValid())
        return {};
    // The conversion runs outside the lock and does not hold up the delivering thread.
    return frame.toImage();
}

void QtCameraSource::failed() {
    if (index_ < 0)
        return;
    const QString name = name_;
    // Stopped before reporting, so onFailure sees no camera running.
    stop();
    if (onFailure)
        onFailure(name);
}

void QtCameraSource::inputsChanged() {
    if (index_ < 0)
        return;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (device.id() == deviceId_)
            return;
    // The running device's id is absent from the new list.
    failed(); // unplugged
}

namespace {
CameraSource* g_source = nullptr;
KAVIO_PROGRAM_STATE_KEPT(g_source, "an installed service");
}

// An installed source takes precedence over the Qt one.
CameraSource& Camera() {
    if (g_source)
        return *g_source;
    // Made on first use and kept to the end of the process: the camera is
    // stopped by the program's close, before the application object goes.
    static QtCameraSource* own = new QtCameraSource;
    return *own;
}
KAVIO_PROGRAM_STATE_KEPT(own, "the program's own service object");

void SetCameraSource(CameraSource* source) { g_source = source; }
