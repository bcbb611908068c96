/*
 * Moves the service's selection onto the given name only so the dialog opens on it, reads the
 * choice back after OK, and always restores the remembered index.
 */
#include "admin/settings/choose_printer.h"

#include "platform/printers/printer_service.h"

QString ChoosePrinter(const QString& given) {
    PrinterService& printers = Printers();
    const int remembered = printers.selectedIndex();
    QString name = given;
    if (name.trimmed().isEmpty())
        name = printers.selectedName();
    const int found = int(printers.printerNames().indexOf(name)); // exact, case-sensitive
    if (found >= 0)
        printers.setSelectedIndex(found);
    if (printers.showPrintDialog())
        name = printers.selectedName();
    printers.setSelectedIndex(remembered);
    return name;
}
