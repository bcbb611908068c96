#pragma once
// The camera through Qt Multimedia: the video inputs of QMediaDevices, one
// QCamera in a QMediaCaptureSession that feeds a QVideoSink, whose newest
// frame is kept (the sink may hand it over on a thread of the media
// backend). A camera that fails or is unplugged while running is stopped
// and reported through onFailure on the UI thread.
#include "platform/camera/camera_source.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QVideoFrame>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoSink;

class QtCameraSource : public QObject, public CameraSource {
public:
    QtCameraSource();
    ~QtCameraSource() override;

    QStringList cameras() override;
    bool start(int index) override;
    void stop() override;
    int runningIndex() const override { return index_; }
    QImage latestFrame() override;

private:
    void failed();
    void inputsChanged();

    std::unique_ptr<QMediaDevices> devices_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QCamera> camera_;
    QByteArray deviceId_;
    QString name_;
    int index_ = -1;
    QMutex frameLock_;
    QVideoFrame frame_;
};
