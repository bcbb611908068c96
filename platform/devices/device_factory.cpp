#include "platform/devices/device_factory.h"

#include "core/base/program_state.h"

#include <QThread>

#include <unordered_map>

namespace {
std::unordered_map<QString, AutomationCreator>& Classes() {
    static std::unordered_map<QString, AutomationCreator> classes;
    return classes;
}
KAVIO_PROGRAM_STATE_KEPT(classes, "the automation names registered at start");
std::function<void(int)>& WaitHook() {
    static std::function<void(int)> hook;
    return hook;
}
KAVIO_PROGRAM_STATE(hook, WaitHook() = {});
} // namespace

void RegisterAutomationClass(const QString& progId, AutomationCreator creator) {
    Classes()[progId.toLower()] = std::move(creator);
}

void UnregisterAutomationClass(const QString& progId) { Classes().erase(progId.toLower()); }

void ClearAutomationClasses() { Classes().clear(); }

bool IsAutomationClassRegistered(const QString& progId) { return Classes().count(progId.toLower()) != 0; }

std::unique_ptr<AutomationObject> CreateAutomationObject(const QString& progId) {
    auto it = Classes().find(progId.toLower());
    if (it == Classes().end() || !it->second)
        throw AutomationError(progId, QStringLiteral("Invalid class string."));
    std::unique_ptr<AutomationObject> object = it->second();
    if (!object)
        throw AutomationError(progId, QStringLiteral("The object could not be created."));
    return object;
}

void DeviceWait(int milliseconds) {
    if (milliseconds <= 0)
        return;
    if (WaitHook())
        WaitHook()(milliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SetDeviceWaitHook(std::function<void(int)> hook) { WaitHook() = std::move(hook); }
