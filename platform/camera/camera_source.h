#pragma once
// The camera: the video inputs of this computer by their friendly names, one
// of them started, and its newest frame. Production uses the Qt Multimedia
// source (qt_camera_source.h); tests install a fake that serves given
// frames (fake_camera_source.h). Without a camera every call does nothing
// and fails nothing: the list is empty, a start answers false and there is
// no frame.
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class CameraSource {
public:
    virtual ~CameraSource() = default;

    // The friendly names of the video inputs, in the system's order (the
    // index of a name is the camera's index).
    virtual QStringList cameras() = 0;
    // Starts the camera of that index (a running one of another index is
    // stopped first; the same index running stays as it is). False when
    // there is no such camera or the system refused it.
    virtual bool start(int index) = 0;
    virtual void stop() = 0;
    // The index of the running camera, -1 when none runs.
    virtual int runningIndex() const = 0;
    // The newest frame as a picture; a null picture before the first frame
    // and while no camera runs.
    virtual QImage latestFrame() = 0;

    // Called on the UI thread when the running camera fails (unplugged,
    // taken by another program, refused by the system) with the camera's
    // name; the camera is stopped by then.
    std::function<void(const QString& name)> onFailure;
};

// The camera source in force: the one installed, else the Qt one (made on
// first use).
CameraSource& Camera();
// Installs a source (tests, benchmarks; not owned); nullptr puts the Qt one
// back.
void SetCameraSource(CameraSource* source);
