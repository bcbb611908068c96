/*
 * Turns a list of wanted device names into registered emulator back ends of the device factory.
 * Each name is matched against the fixed list of emulated names regardless of case, and the list's
 * own spelling is what gets registered. Every creator captures the journal folder, and the
 * register emulators also capture the highest department, so each object created later is built
 * with those values.
 */
#include "platform/devices/emulators/device_emulators.h"

#include "core/settings/local_config.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/emulators/register_emulators.h"
#include "platform/devices/emulators/terminal_display_emulators.h"

#include <QRegularExpression>

QStringList EmulatedAutomationNames() {
    return {QStringLiteral("AddIn.FprnM45"), QStringLiteral("Addin.DrvFR"), QStringLiteral("AddIn.PayCARD"),
            QStringLiteral("AddIn.Line45"), QStringLiteral("DrvDspl.v1_2")};
}

QStringList InstallDeviceEmulators(const QStringList& names, const QString& journalDir) {
    QStringList wanted;
    for (const QString& n : names) {
        const QString name = n.trimmed();
        // "all" replaces what was collected so far with the full list; names after it are already
        // contained and add nothing.
        if (name.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0)
            wanted = EmulatedAutomationNames();
        else
            for (const QString& known : EmulatedAutomationNames())
                if (known.compare(name, Qt::CaseInsensitive) == 0 && !wanted.contains(known))
                    wanted << known;
    }
    // Read once at installation and captured by value, so a later configuration change does not
    // reach creators already registered.
    const qint32 maxDepartment = DevCfg().MaxDepartment;
    for (const QString& name : wanted) {
        AutomationCreator creator;
        // Exact comparison suffices because wanted holds only the canonical spellings from
        // EmulatedAutomationNames.
        if (name == QStringLiteral("AddIn.FprnM45"))
            creator = [journalDir, maxDepartment] {
                return std::make_unique<AtolRegisterEmulator>(journalDir, maxDepartment);
            };
        else if (name == QStringLiteral("Addin.DrvFR"))
            creator = [journalDir, maxDepartment] {
                return std::make_unique<ShtrihRegisterEmulator>(journalDir, maxDepartment);
            };
        else if (name == QStringLiteral("AddIn.PayCARD"))
            creator = [journalDir] { return std::make_unique<CardTerminalEmulator>(journalDir); };
        else if (name == QStringLiteral("AddIn.Line45"))
            creator = [journalDir] { return std::make_unique<Line45DisplayEmulator>(journalDir); };
        else
            creator = [journalDir] { return std::make_unique<DrvDsplDisplayEmulator>(journalDir); };
        RegisterAutomationClass(name, std::move(creator));
    }
    return wanted;
}

QStringList InstallConfiguredDeviceEmulators() {
    const QString list = DevCfg().DeviceEmulators;
    if (list.trimmed().isEmpty())
        return {};
    // Splits on commas and semicolons: "AddIn.FprnM45; addin.drvfr" gives two names, and
    // InstallDeviceEmulators trims each one.
    return InstallDeviceEmulators(list.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts),
                                  EmulatorJournalDir());
}
