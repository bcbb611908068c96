#pragma once
// Emulators of the two fiscal-register drivers, answering every member the
// program uses with the result codes such a device gives, and journalling
// what they registered (register_emulator_core.h).
#include "platform/devices/automation.h"
#include "platform/devices/emulators/register_emulator_core.h"

#include <memory>

class RegisterEmulatorBase : public AutomationMembers {
public:
    RegisterEmulatorBase(const QString& progId, const QString& family, const QString& journalDir,
                         const QString& baseName, qint32 maxDepartment);
    RegisterEmulatorCore& core() { return core_; }
    // The port answers as busy while this is set (the properties dialog has it).
    bool portBusy = false;

protected:
    RegisterEmulatorCore core_;
};

// "AddIn.FprnM45". Result codes: 0 no error, -1 no connection, -3 port not
// available, and the -38xx codes of refused steps (AtolCodeOf).
class AtolRegisterEmulator : public RegisterEmulatorBase {
public:
    explicit AtolRegisterEmulator(const QString& journalDir, qint32 maxDepartment = 16);

private:
    void propertyChanged(const QString& name) override;
    int finish(RegisterFault fault);
    int set(int code, const QString& description);
    bool needs(int mode);
    int item(RegisterEmulatorCore::Kind kind);

    bool enabled_ = false;
    int mode_ = 0;
    QString field_;
};

// "Addin.DrvFR". Result codes: 0 no error, -1 no connection, and the codes of
// refused steps (ShtrihCodeOf).
class ShtrihRegisterEmulator : public RegisterEmulatorBase {
public:
    explicit ShtrihRegisterEmulator(const QString& journalDir, qint32 maxDepartment = 16);

private:
    int finish(RegisterFault fault);
    bool passwordOk(bool administrator);
    int item(RegisterEmulatorCore::Kind kind);
};

int AtolCodeOf(RegisterFault fault);
QString AtolDescriptionOf(int code);
int ShtrihCodeOf(RegisterFault fault);
QString ShtrihDescriptionOf(int code);
