#pragma once
// Registers the built-in emulators as back ends of the device factory. The
// workstation configuration file chooses them explicitly (DeviceEmulators);
// nothing is registered otherwise.
#include <QString>
#include <QStringList>

// The automation names an emulator exists for.
QStringList EmulatedAutomationNames();

// Registers the emulators of the given names (any case; "all" for every
// one); their journals go to `journalDir`. Unknown names are left out.
// Returns the names registered.
QStringList InstallDeviceEmulators(const QStringList& names, const QString& journalDir);

// InstallDeviceEmulators of the workstation configuration's DeviceEmulators
// and the journal folder (EmulatorJournalDir).
QStringList InstallConfiguredDeviceEmulators();
