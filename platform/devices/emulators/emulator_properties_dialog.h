#pragma once
// The emulators' own small settings dialog (what ShowProperties and
// ShowVisual open): the device's name, where its journal is, and switches
// that make the emulated device misbehave the way a real one can, so that the
// program's error paths can be tried by hand. Run through the dialog service.
#include <QString>

#include <vector>

struct EmulatorOption {
    QString objectName;
    QString caption;
    bool* value = nullptr;
};

// Shows the dialog (objectName "EmulatorProperties"); the options take the
// ticked states when it is accepted. True when accepted.
bool ShowEmulatorProperties(const QString& title, const QString& journalPath,
                            const std::vector<EmulatorOption>& options);
