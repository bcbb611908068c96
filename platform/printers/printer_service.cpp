/*
 * Keeps track of which installed printer the settings pages use and lets the user change it
 * through the print dialog. Printers() returns the installed PrinterService, or else this file's
 * own SystemPrinterService. The system service stores only the chosen name and looks it up again
 * in the current printer list on every call, so a printer removed from the system makes the index
 * -1. FixedPrinterService installs itself when constructed and removes itself when destroyed.
 */
#include "platform/printers/printer_service.h"

#include "core/base/program_state.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
PrinterService* g_service = nullptr;
KAVIO_PROGRAM_STATE_KEPT(g_service, "an installed service");

SystemPrinterService& SystemService() {
    static SystemPrinterService service;
    return service;
}
KAVIO_PROGRAM_STATE_KEPT(service, "the program's own service object");
} // namespace

QString PrinterService::selectedName() {
    const QStringList list = printerNames();
    const int i = selectedIndex();
    // Bounds-checked, so -1, or an index past a list that has shrunk since, gives an empty name.
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

PrinterService& Printers() { return g_service ? *g_service : SystemService(); }
void SetPrinterService(PrinterService* service) { g_service = service; }

QStringList SystemPrinterService::printerNames() { return QPrinterInfo::availablePrinterNames(); }

int SystemPrinterService::selectedIndex() {
    const QStringList list = printerNames();
    // Without a choice, the system's default printer counts. A name that is no longer installed,
    // or having no default printer, gives -1 from indexOf.
    const QString name = selected_ ? *selected_ : QPrinterInfo::defaultPrinterName();
    return int(list.indexOf(name));
}

// An index outside the list clears the choice, which returns to the system default instead of
// keeping an old name.
void SystemPrinterService::setSelectedIndex(int index) {
    const QStringList list = printerNames();
    if (index >= 0 && index < list.size())
        selected_ = list.at(index);
    else
        selected_.reset();
}

bool SystemPrinterService::showPrintDialog() {
    QPrinter printer;
    const QString current = selectedName();
    // The dialog opens on the selected printer; with none selected it keeps QPrinter's own
    // default.
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The dialog chooses a printer here, it prints nothing: its title and
    // its confirm button say so ("Выбор принтера", "Применить").
    if (const QString title = UiLine(UiLineId::ChoosePrinter); !title.isEmpty()) // "Выбор принтера"
        dialog.setWindowTitle(title);
    if (const QString confirm = UiLine(261); !confirm.isEmpty()) // "Применить"
        for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    b->setText(confirm);
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return false;
    // Only a name in the current list is kept. OK on a printer that is not in the list still gives
    // true but leaves the selection unchanged.
    const int index = int(printerNames().indexOf(printer.printerName()));
    if (index >= 0)
        selected_ = printer.printerName();
    return true;
}

FixedPrinterService::FixedPrinterService(QStringList list, int sel) : names(std::move(list)), selected(sel) {
    SetPrinterService(this);
}

FixedPrinterService::~FixedPrinterService() {
    // Removes itself only while it is still the service in force, so a service installed later is
    // not removed.
    if (&Printers() == this)
        SetPrinterService(nullptr);
}

bool FixedPrinterService::showPrintDialog() {
    // Counts the showing and records the selection the dialog opened on before applying the
    // scripted answer, so a test can check both.
    ++dialogsShown;
    selectedWhenShown = selected;
    if (!dialogChoice)
        return false;
    selected = *dialogChoice;
    return true;
}
