#pragma once
// What both fiscal-register emulators share: the receipt being registered,
// the shift's counters and the journal. The two automation front ends
// (ATOL and Shtrih-M) translate their members into these steps and the
// outcome into their own result codes.
#include "platform/devices/emulators/emulator_journal.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <optional>
#include <vector>

enum class RegisterFault {
    None,
    NotConnected, // the port is closed, busy or the device is off
    WrongPassword,
    WrongMode, // not allowed in the current mode or with a receipt open
    NoReceipt, // the step needs an open receipt
    ReceiptOfOtherKind,
    BadDepartment,
    BadValue,          // a price, quantity, sum or percent out of range
    PaymentShort,      // the payments are less than the receipt's total
    NonCashTooLarge,   // a cashless payment beyond the total: no change from it
    DrawerShort,       // not enough cash in the drawer
    JournalNotWritten, // the device's journal could not be written: no document is made
};

class RegisterEmulatorCore {
public:
    enum class Kind { Sale, Return };

    struct Line {
        QString name;
        double price = 0;
        double quantity = 0;
        qint32 department = 1;
        double sum = 0;      // after the line's discount
        double discount = 0; // money
    };
    struct Adjustment { // a discount (negative) or charge on the receipt
        QString text;
        double amount = 0;
    };
    struct Receipt {
        Kind kind = Kind::Sale;
        std::vector<Line> lines;
        std::vector<Adjustment> adjustments;
        QMap<qint32, double> payments; // payment type -> amount
        QString contact;
        QStringList text; // printed text lines
        double total() const;
    };
    struct Counters {
        qint32 shift = 1;
        qint32 documents = 0; // numbers of the documents
        qint32 sales = 0;
        qint32 returns = 0;
        double salesTotal = 0;
        double returnsTotal = 0;
        QMap<qint32, double> salesByType; // cash type 0 net of the change
        QMap<qint32, double> returnsByType;
        double changeTotal = 0;
        double cashIn = 0;
        double cashOut = 0;
        double drawer = 0; // cash in the drawer
    };

    RegisterEmulatorCore(const QString& family, const QString& journalDir, const QString& baseName,
                         qint32 maxDepartment = 16);

    const QString& family() const { return family_; }
    const EmulatorJournal& journal() const { return journal_; }
    const Counters& counters() const { return counters_; }
    const std::optional<Receipt>& receipt() const { return receipt_; }

    RegisterFault open(Kind kind);
    // Opens a receipt of the kind when none is; a receipt of the other kind
    // is a fault.
    RegisterFault ensureOpen(Kind kind);
    RegisterFault addLine(Kind kind, const QString& name, double price, double quantity, qint32 department,
                          double discountPercent, double discountSum);
    RegisterFault adjust(const QString& text, double amount);
    RegisterFault pay(qint32 type, double amount);
    void setContact(const QString& contact);
    void printText(const QString& text);
    // Closes the open receipt; the part of the total not paid yet is paid
    // with `restType` (-1: it must already be paid in full).
    RegisterFault close(qint32 restType, double discountPercent = 0);
    RegisterFault cancel();
    RegisterFault cashIn(double amount);
    RegisterFault cashOut(double amount);
    RegisterFault report(bool clearing);

private:
    QJsonObject countersJson() const;
    // A journal entry of document kind `doc` from this register.
    QJsonObject entry(const QString& doc) const;
    // A cash-in or cash-out document of `amount`, journalled and saved.
    // Journals a cash document with the next document number (taken only
    // when the journal holds it); false when the journal could not be written.
    bool journalCashDocument(const QString& doc, double amount);
    // Writes `e` to the journal (true when the emulator keeps none).
    bool record(const QJsonObject& e) const;
    void save();

    QString family_;
    EmulatorJournal journal_;
    qint32 maxDepartment_;
    Counters counters_;
    std::optional<Receipt> receipt_;
    QString pendingContact_;
    QStringList pendingText_; // printed before the receipt it heads
    void flushText();
};
