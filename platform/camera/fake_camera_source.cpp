/*
 * A test camera that installs itself when made and, when destroyed, uninstalls only if still
 * installed, so a later source is kept. start records every index asked, failing ones too.
 */
#include "platform/camera/fake_camera_source.h"

FakeCameraSource::FakeCameraSource() { SetCameraSource(this); }

FakeCameraSource::~FakeCameraSource() {
    if (&Camera() == this)
        SetCameraSource(nullptr);
}

bool FakeCameraSource::start(int index) {
    starts << index;
    if (refuseStart || index < 0 || index >= names.size()) {
        running_ = -1;
        return false;
    }
    running_ = index;
    return true;
}

void FakeCameraSource::stop() {
    ++stops;
    running_ = -1;
}

void FakeCameraSource::unplug() {
    if (running_ < 0)
        return;
    const QString name = names.value(running_);
    // Cleared before onFailure runs, as a failed real camera is stopped by then.
    running_ = -1;
    if (onFailure)
        onFailure(name);
}
