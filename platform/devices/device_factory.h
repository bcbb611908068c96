#pragma once
// Creating device drivers by their automation name. No back end is
// registered by default: an option whose driver cannot be created switches
// itself off. The workstation configuration file may name emulators to
// register (emulators/device_emulators.h); tests register doubles.
#include "platform/devices/automation.h"

#include <functional>
#include <memory>

using AutomationCreator = std::function<std::unique_ptr<AutomationObject>()>;

// Registers (or replaces) the back end of an automation name; names compare
// without regard to case.
void RegisterAutomationClass(const QString& progId, AutomationCreator creator);
void UnregisterAutomationClass(const QString& progId);
void ClearAutomationClasses();
bool IsAutomationClassRegistered(const QString& progId);

// A new object of the name; AutomationError when no back end has the name or
// its creation fails.
std::unique_ptr<AutomationObject> CreateAutomationObject(const QString& progId);

// The waits the device code makes between attempts (the port retry), on the
// calling thread through the workstation clock (TheClock().sleep).
void DeviceWait(int milliseconds);
