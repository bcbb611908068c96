#pragma once
// A camera for tests and benchmarks: the names it lists, whether a start
// succeeds, and the frame it serves as its newest one. It records the
// starts and stops asked of it.
#include "platform/camera/camera_source.h"

#include <QList>

class FakeCameraSource : public CameraSource {
public:
    FakeCameraSource();           // installs itself
    ~FakeCameraSource() override; // puts the Qt source back

    QStringList names;        // the cameras listed
    bool refuseStart = false; // every start fails (the system refused it)
    QImage frame;             // served by latestFrame while a camera runs
    QList<int> starts;        // the indexes asked for, in order
    int stops = 0;

    QStringList cameras() override { return names; }
    bool start(int index) override;
    void stop() override;
    int runningIndex() const override { return running_; }
    QImage latestFrame() override { return running_ >= 0 ? frame : QImage(); }

    // The running camera fails as an unplugged one does.
    void unplug();

private:
    int running_ = -1;
};
