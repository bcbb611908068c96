/*
 * Keeps a process-wide registry that maps lower-cased automation names to creator functions and
 * builds device objects from it. Registration replaces any earlier creator for the same name.
 * CreateAutomationObject raises AutomationError when the name has no usable creator or the creator
 * returns null.
 */
#include "platform/devices/device_factory.h"

#include "core/base/clock.h"
#include "core/base/program_state.h"

#include <unordered_map>

namespace {
std::unordered_map<QString, AutomationCreator>& Classes() {
    // The function-local static is built on first use, so registration works from any point of
    // start-up.
    static std::unordered_map<QString, AutomationCreator> classes;
    return classes;
}
KAVIO_PROGRAM_STATE_KEPT(classes, "a registry: the automation names entered at start");
} // namespace

void RegisterAutomationClass(const QString& progId, AutomationCreator creator) {
    Classes()[progId.toLower()] = std::move(creator);
}

void UnregisterAutomationClass(const QString& progId) { Classes().erase(progId.toLower()); }

void ClearAutomationClasses() { Classes().clear(); }

bool IsAutomationClassRegistered(const QString& progId) { return Classes().count(progId.toLower()) != 0; }

std::unique_ptr<AutomationObject> CreateAutomationObject(const QString& progId) {
    auto it = Classes().find(progId.toLower());
    // A registered but empty creator is refused here, although IsAutomationClassRegistered still
    // reports the name.
    if (it == Classes().end() || !it->second)
        throw AutomationError(progId, QStringLiteral("Invalid class string."));
    std::unique_ptr<AutomationObject> object = it->second();
    if (!object)
        throw AutomationError(progId, QStringLiteral("The object could not be created."));
    return object;
}

void DeviceWait(int milliseconds) { TheClock().sleep(milliseconds); }
