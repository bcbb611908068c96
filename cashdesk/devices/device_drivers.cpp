#include "cashdesk/devices/device_drivers.h"

#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/emulators/device_emulators.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

DeviceDrivers& TheDeviceDrivers() {
    static DeviceDrivers drivers;
    return drivers;
}
// The drivers a run made or a test put in go with the reset.
KAVIO_PROGRAM_STATE(drivers, ReleaseDeviceDriversAtClose());

AutomationObject& GetShtrihDriver() {
    DeviceDrivers& dv = TheDeviceDrivers();
    if (!dv.FDriver) {
        if (TheSettings().VibFisReg != 1)
            throw AutomationError(QStringLiteral("Addin.DrvFR"), QStringLiteral("Another register is chosen."));
        dv.FDriver = CreateAutomationObject(QStringLiteral("Addin.DrvFR"));
    }
    return *dv.FDriver;
}

void CreateDeviceDriversAtFirstShow(qint64 windowHandle) {
    InstallConfiguredDeviceEmulators();
    CreateMissingDeviceDrivers(windowHandle);
}

namespace {
// The register's driver of VibFisReg made when it has none; false when it
// cannot be made.
bool MakeFiscalDriver(qint64 windowHandle) {
    DeviceDrivers& dv = TheDeviceDrivers();
    try {
        if (TheSettings().VibFisReg == 1) {
            GetShtrihDriver();
        } else if (!dv.AtolDriver) {
            dv.AtolDriver = CreateAutomationObject(QStringLiteral("AddIn.FprnM45"));
            dv.AtolDriver->put(QStringLiteral("ApplicationHandle"), windowHandle);
        }
        return true;
    } catch (const AutomationError&) {
        if (TheSettings().VibFisReg == 1)
            dv.FDriver.reset();
        else
            dv.AtolDriver.reset();
        return false;
    }
}
} // namespace

bool FiscalDriverAvailable(qint64 windowHandle) { return MakeFiscalDriver(windowHandle); }

void CreateMissingDeviceDrivers(qint64 windowHandle) {
    Settings& s = TheSettings();
    DeviceDrivers& dv = TheDeviceDrivers();
    // Either register: without its driver the option goes, so that no
    // payment takes money the register never hears of.
    if (s.IspFisReg && !MakeFiscalDriver(windowHandle)) {
        s.IspFisReg = false;
        ShowInfo(UiLine(1060)); // "Не удалось создать объект…"
    }
    if (s.IspSposOpl && s.IspPayCARD && !dv.PayCardDriver) {
        try {
            dv.PayCardDriver = CreateAutomationObject(QStringLiteral("AddIn.PayCARD"));
            dv.PayCardDriver->put(QStringLiteral("ApplicationHandle"), windowHandle);
        } catch (const AutomationError&) {
            dv.PayCardDriver.reset();
            s.IspPayCARD = false;
            ShowInfo(UiLine(1188)); // "Не удалось создать объект…"
        }
    }
    if (s.IspDispPok && s.VibDispPok == 0 && !dv.DisplayDriver) {
        try {
            dv.DisplayDriver = CreateAutomationObject(QStringLiteral("AddIn.Line45"));
            dv.DisplayDriver->put(QStringLiteral("ApplicationHandle"), windowHandle);
            dv.DisplayDriver->put(QStringLiteral("DeviceEnabled"), true);
        } catch (const AutomationError&) {
            dv.DisplayDriver.reset();
            s.IspDispPok = false;
            ShowInfo(UiLine(1444)); // "Не удалось создать объект…"
        }
    } else if (s.IspDispPok && s.VibDispPok != 0 && !dv.DisplayDriver2) {
        try {
            dv.DisplayDriver2 = CreateAutomationObject(QStringLiteral("DrvDspl.v1_2"));
            dv.DisplayDriver2->put(QStringLiteral("Enable"), 1);
        } catch (const AutomationError&) {
            dv.DisplayDriver2.reset();
            s.IspDispPok = false;
            ShowInfo(UiLine(UiLineId::ObjectAccessError) + QStringLiteral(" DrvDspl.v1_2"));
        }
    }
}

void ReleaseDeviceDriversAtClose() {
    DeviceDrivers& dv = TheDeviceDrivers();
    dv.AtolDriver.reset();
    dv.PayCardDriver.reset();
    // The display's and the Shtrih-M register's objects go too: the display
    // emulator owns a window, which must not outlive the application object.
    dv.DisplayDriver.reset();
    dv.DisplayDriver2.reset();
    dv.FDriver.reset();
}

void ShowDeviceUnreachable(bool made, int optionLine) {
    if (made)
        ShowInfo(UiLine(UiLineId::DriverNotInstalled));
    else
        ShowInfo(ProgramText(ProgramTextId::DeviceAfterRestart).arg(UiLine(optionLine).trimmed()));
}
