#pragma once
// The system's printers as the settings pages see them: the list of printer
// names, the printer now selected, and the print dialog that lets the user
// pick another. Production reads QPrinterInfo and shows QPrintDialog; tests
// install a fixed list whose dialog answer is scripted.
#include <QString>
#include <QStringList>
#include <optional>

class PrinterService {
public:
    virtual ~PrinterService() = default;

    // Names of the installed printers, in the system's order.
    virtual QStringList printerNames() = 0;
    // Index of the selected printer in printerNames(), -1 when none.
    virtual int selectedIndex() = 0;
    virtual void setSelectedIndex(int index) = 0;
    // Shows the print dialog on the selected printer; true on OK, and the
    // printer chosen there is then the selected one.
    virtual bool showPrintDialog() = 0;

    // Name of the selected printer ("" when none).
    QString selectedName();
};

// The service in force; never null (the system's printers by default).
PrinterService& Printers();
// Installs a service (tests); nullptr puts the system one back. Not owned.
void SetPrinterService(PrinterService* service);

// The system's printers through Qt's print support.
class SystemPrinterService : public PrinterService {
public:
    QStringList printerNames() override;
    int selectedIndex() override;
    void setSelectedIndex(int index) override;
    bool showPrintDialog() override;

private:
    std::optional<QString> selected_; // unset: the system's default printer
};

// A fixed list for tests: the dialog records that it was shown and answers
// with `dialogChoice` (an index to pick and confirm) or cancels (nullopt).
class FixedPrinterService : public PrinterService {
public:
    explicit FixedPrinterService(QStringList names, int selected = 0);
    ~FixedPrinterService() override; // puts the system service back

    QStringList names;
    int selected = 0;
    std::optional<int> dialogChoice;
    int dialogsShown = 0;
    int selectedWhenShown = -1; // the selection the dialog opened on

    QStringList printerNames() override { return names; }
    int selectedIndex() override { return selected; }
    void setSelectedIndex(int index) override { selected = index; }
    bool showPrintDialog() override;
};
