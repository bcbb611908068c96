/*
 * Holds the state of an emulated fiscal register: the open receipt, text and contact waiting for
 * the next receipt, and the shift counters. A receipt runs open or addLine, then adjust and pay,
 * then close or cancel. Cash deposits, withdrawals and X/Z reports are refused while a receipt is
 * open. Every counted document is written to the journal before the counters change, and the
 * counters are then saved to the state file so they survive a restart.
 */
#include "platform/devices/emulators/register_emulator_core.h"

#include "core/text/numbers.h"

#include <QJsonArray>

#include <cmath>

namespace {
// Payment-type keys become decimal strings because JSON object keys are text; TypeMapFrom turns
// them back into integers.
QJsonObject TypeMap(const QMap<qint32, double>& map) {
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(QString::number(it.key()), Round2(it.value()));
    return o;
}
QMap<qint32, double> TypeMapFrom(const QJsonObject& o) {
    QMap<qint32, double> map;
    for (auto it = o.begin(); it != o.end(); ++it)
        map.insert(it.key().toInt(), it.value().toDouble());
    return map;
}
} // namespace

// Rounds after each step so the running total does not drift: lines of 27 and 10, with an
// adjustment of -2, give 35.
double RegisterEmulatorCore::Receipt::total() const {
    double t = 0;
    for (const Line& l : lines)
        t = Round2(t + l.sum);
    for (const Adjustment& a : adjustments)
        t = Round2(t + a.amount);
    return t;
}

RegisterEmulatorCore::RegisterEmulatorCore(const QString& family, const QString& journalDir, const QString& baseName,
                                           qint32 maxDepartment)
    : family_(family), journal_(journalDir, baseName), maxDepartment_(maxDepartment) {
    // With no saved state the counters keep their defaults; a state missing "shift" starts at
    // shift 1.
    const QJsonObject s = journal_.loadState();
    if (!s.isEmpty()) {
        counters_.shift = s.value(QStringLiteral("shift")).toInt(1);
        counters_.documents = s.value(QStringLiteral("documents")).toInt();
        counters_.sales = s.value(QStringLiteral("sales")).toInt();
        counters_.returns = s.value(QStringLiteral("returns")).toInt();
        counters_.salesTotal = s.value(QStringLiteral("salesTotal")).toDouble();
        counters_.returnsTotal = s.value(QStringLiteral("returnsTotal")).toDouble();
        counters_.salesByType = TypeMapFrom(s.value(QStringLiteral("salesByType")).toObject());
        counters_.returnsByType = TypeMapFrom(s.value(QStringLiteral("returnsByType")).toObject());
        counters_.changeTotal = s.value(QStringLiteral("changeTotal")).toDouble();
        counters_.cashIn = s.value(QStringLiteral("cashIn")).toDouble();
        counters_.cashOut = s.value(QStringLiteral("cashOut")).toDouble();
        counters_.drawer = s.value(QStringLiteral("drawer")).toDouble();
    }
}

QJsonObject RegisterEmulatorCore::countersJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("shift"), counters_.shift);
    o.insert(QStringLiteral("documents"), counters_.documents);
    o.insert(QStringLiteral("sales"), counters_.sales);
    o.insert(QStringLiteral("returns"), counters_.returns);
    o.insert(QStringLiteral("salesTotal"), Round2(counters_.salesTotal));
    o.insert(QStringLiteral("returnsTotal"), Round2(counters_.returnsTotal));
    o.insert(QStringLiteral("salesByType"), TypeMap(counters_.salesByType));
    o.insert(QStringLiteral("returnsByType"), TypeMap(counters_.returnsByType));
    o.insert(QStringLiteral("changeTotal"), Round2(counters_.changeTotal));
    o.insert(QStringLiteral("cashIn"), Round2(counters_.cashIn));
    o.insert(QStringLiteral("cashOut"), Round2(counters_.cashOut));
    o.insert(QStringLiteral("drawer"), Round2(counters_.drawer));
    return o;
}

void RegisterEmulatorCore::save() { journal_.saveState(countersJson()); }

RegisterFault RegisterEmulatorCore::open(Kind kind) {
    // Only one receipt can be open at a time.
    if (receipt_)
        return RegisterFault::WrongMode;
    receipt_ = Receipt{};
    receipt_->kind = kind;
    // Contact and text set before the receipt existed move into it and are cleared, so they head
    // only this one receipt.
    receipt_->contact = pendingContact_;
    receipt_->text = pendingText_;
    pendingContact_.clear();
    pendingText_.clear();
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::ensureOpen(Kind kind) {
    if (!receipt_)
        return open(kind);
    // Lines of a sale cannot be mixed with lines of a return.
    return receipt_->kind == kind ? RegisterFault::None : RegisterFault::ReceiptOfOtherKind;
}

RegisterFault RegisterEmulatorCore::addLine(Kind kind, const QString& name, double price, double quantity,
                                            qint32 department, double discountPercent, double discountSum) {
    // Validation comes before ensureOpen, so a rejected line never opens a receipt.
    if (department < 1 || department > maxDepartment_)
        return RegisterFault::BadDepartment;
    // The negated comparisons also reject NaN prices and quantities.
    if (!(price >= 0) || !(quantity > 0) || discountPercent < 0 || discountPercent > 100 || discountSum < 0)
        return RegisterFault::BadValue;
    if (RegisterFault f = ensureOpen(kind); f != RegisterFault::None)
        return f;
    Line line;
    line.name = name;
    line.price = price;
    line.quantity = quantity;
    line.department = department;
    const double gross = Round2(price * quantity);
    // A positive fixed sum takes precedence over the percentage. Example: price 10, quantity 3 and
    // 10% give gross 30, discount 3 and sum 27.
    double discount = discountSum > 0 ? Round2(discountSum) : Round2(gross * discountPercent / 100.0);
    if (discount > gross)
        return RegisterFault::BadValue;
    line.discount = discount;
    line.sum = Round2(gross - discount);
    receipt_->lines.push_back(line);
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::adjust(const QString& text, double amount) {
    if (!receipt_)
        return RegisterFault::NoReceipt;
    // Only a reduction is checked: it may bring the total down to zero but not below, within half
    // a cent.
    if (amount < 0 && receipt_->total() + amount < -0.005)
        return RegisterFault::BadValue;
    receipt_->adjustments.push_back({text, Round2(amount)});
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::pay(qint32 type, double amount) {
    if (!receipt_)
        return RegisterFault::NoReceipt;
    if (!(amount > 0) || type < 0)
        return RegisterFault::BadValue;
    // Type 0 is cash and every other type is non-cash; non-cash payments together may not exceed
    // the total, since no change is given on them.
    double nonCash = 0;
    for (auto it = receipt_->payments.begin(); it != receipt_->payments.end(); ++it)
        if (it.key() != 0)
            nonCash += it.value();
    // Example: total 100 with 60 already paid by card; another card payment of 50 reaches 110 and
    // is refused, while cash of 50 is accepted.
    if (type != 0 && Round2(nonCash + amount) > receipt_->total() + 0.005)
        return RegisterFault::NonCashTooLarge;
    // Repeated payments of one type add up.
    receipt_->payments[type] = Round2(receipt_->payments.value(type) + amount);
    return RegisterFault::None;
}

void RegisterEmulatorCore::setContact(const QString& contact) {
    if (receipt_)
        receipt_->contact = contact;
    else
        pendingContact_ = contact;
}

void RegisterEmulatorCore::printText(const QString& text) {
    // Text outside a receipt heads the next one (a register prints the
    // receipt's header before its first position); any other document
    // first puts it in the journal on its own.
    if (receipt_)
        receipt_->text << text;
    else
        pendingText_ << text;
}

QJsonObject RegisterEmulatorCore::entry(const QString& doc) const {
    QJsonObject e;
    e.insert(QStringLiteral("doc"), doc);
    e.insert(QStringLiteral("register"), family_);
    return e;
}

// With no journal kept, recording always succeeds.
bool RegisterEmulatorCore::record(const QJsonObject& e) const { return !journal_.kept() || journal_.append(e); }

bool RegisterEmulatorCore::journalCashDocument(const QString& doc, double amount) {
    QJsonObject e = entry(doc);
    // The number is reserved as documents + 1 and counted only after the journal holds the entry.
    e.insert(QStringLiteral("number"), counters_.documents + 1);
    e.insert(QStringLiteral("amount"), Round2(amount));
    if (!record(e))
        return false;
    ++counters_.documents;
    return true;
}

void RegisterEmulatorCore::flushText() {
    if (pendingText_.isEmpty())
        return;
    QJsonObject e = entry(QStringLiteral("text"));
    e.insert(QStringLiteral("text"), QJsonArray::fromStringList(pendingText_));
    pendingText_.clear();
    // The text is cleared even when the append fails.
    journal_.append(e);
}

RegisterFault RegisterEmulatorCore::close(qint32 restType, double discountPercent) {
    if (!receipt_)
        return RegisterFault::NoReceipt;
    // 100% or more is refused, so a receipt-wide discount cannot reduce the whole total.
    if (discountPercent < 0 || discountPercent >= 100)
        return RegisterFault::BadValue;
    Receipt& r = *receipt_;
    if (discountPercent > 0) {
        const double d = Round2(r.total() * discountPercent / 100.0);
        // A discount that rounds below one cent adds no adjustment.
        if (d >= 0.01)
            r.adjustments.push_back({QStringLiteral("discount on check"), -d});
    }
    const double total = r.total();
    double paid = 0;
    for (double v : r.payments)
        paid = Round2(paid + v);
    // Example: total 95.50 with 50 paid by card and restType 0: cash receives 45.50, paid becomes
    // 95.50 and change is 0. A negative restType instead refuses the close.
    if (paid + 0.005 < total) {
        if (restType < 0)
            return RegisterFault::PaymentShort;
        r.payments[restType] = Round2(r.payments.value(restType) + total - paid);
        paid = total;
    }
    // Example: total 95.50 paid with 100 in cash gives change 4.50 and cashKept 95.50.
    const double change = Round2(paid - total);
    const double cash = r.payments.value(0);
    // Change can only come out of cash, so it may not exceed the cash paid.
    if (change > cash + 0.005)
        return RegisterFault::NonCashTooLarge;
    const bool sale = r.kind == Kind::Sale;
    const double cashKept = Round2(cash - change);
    // A return pays cash out of the drawer, so it needs that much cash there.
    if (!sale && cashKept > counters_.drawer + 0.005)
        return RegisterFault::DrawerShort;

    // Counted before the entry is built, so the entry carries its own number; the number is taken
    // back if the write fails.
    ++counters_.documents;
    QJsonObject e = entry(sale ? QStringLiteral("sale") : QStringLiteral("return"));
    e.insert(QStringLiteral("number"), counters_.documents);
    e.insert(QStringLiteral("shift"), counters_.shift);
    QJsonArray lines;
    for (const Line& l : r.lines) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), l.name);
        o.insert(QStringLiteral("price"), l.price);
        o.insert(QStringLiteral("quantity"), l.quantity);
        o.insert(QStringLiteral("department"), l.department);
        o.insert(QStringLiteral("discount"), l.discount);
        o.insert(QStringLiteral("sum"), l.sum);
        lines.append(o);
    }
    e.insert(QStringLiteral("lines"), lines);
    QJsonArray adjustments;
    for (const Adjustment& a : r.adjustments) {
        QJsonObject o;
        o.insert(QStringLiteral("text"), a.text);
        o.insert(QStringLiteral("amount"), a.amount);
        adjustments.append(o);
    }
    if (!adjustments.isEmpty())
        e.insert(QStringLiteral("adjustments"), adjustments);
    e.insert(QStringLiteral("payments"), TypeMap(r.payments));
    e.insert(QStringLiteral("total"), total);
    e.insert(QStringLiteral("change"), change);
    if (!r.contact.isEmpty())
        e.insert(QStringLiteral("contact"), r.contact);
    e.insert(QStringLiteral("text"), QJsonArray::fromStringList(r.text));
    // A document its journal does not hold is not made: the receipt stays
    // open and nothing is counted.
    if (!record(e)) {
        // The receipt stays open, so the caller can retry the close.
        --counters_.documents;
        return RegisterFault::JournalNotWritten;
    }

    auto& byType = sale ? counters_.salesByType : counters_.returnsByType;
    for (auto it = r.payments.begin(); it != r.payments.end(); ++it) {
        // Cash is counted net of change, so cash takings and the drawer show what actually stayed
        // in the till.
        const double amount = it.key() == 0 ? cashKept : it.value();
        byType[it.key()] = Round2(byType.value(it.key()) + amount);
    }
    if (sale) {
        ++counters_.sales;
        counters_.salesTotal = Round2(counters_.salesTotal + total);
        counters_.changeTotal = Round2(counters_.changeTotal + change);
        counters_.drawer = Round2(counters_.drawer + cashKept);
    } else {
        ++counters_.returns;
        counters_.returnsTotal = Round2(counters_.returnsTotal + total);
        counters_.drawer = Round2(counters_.drawer - cashKept);
    }
    receipt_.reset();
    // The state is saved only after the journal holds the document and the counters have changed.
    save();
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::cancel() {
    if (!receipt_)
        return RegisterFault::NoReceipt;
    QJsonObject e = entry(QStringLiteral("cancelled"));
    // A cancelled receipt takes no document number and changes no counter; it is only journalled.
    e.insert(QStringLiteral("kind"), receipt_->kind == Kind::Sale ? QStringLiteral("sale") : QStringLiteral("return"));
    e.insert(QStringLiteral("total"), receipt_->total());
    receipt_.reset();
    journal_.append(e);
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::cashIn(double amount) {
    if (receipt_)
        return RegisterFault::WrongMode;
    // Text waiting for a receipt is journalled on its own here, even when the amount is then
    // refused.
    flushText();
    // The negated comparison also rejects NaN and anything below one cent.
    if (!(amount >= 0.01))
        return RegisterFault::BadValue;
    if (!journalCashDocument(QStringLiteral("cashIn"), amount))
        return RegisterFault::JournalNotWritten;
    counters_.cashIn = Round2(counters_.cashIn + amount);
    counters_.drawer = Round2(counters_.drawer + amount);
    save();
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::cashOut(double amount) {
    if (receipt_)
        return RegisterFault::WrongMode;
    flushText();
    if (!(amount >= 0.01))
        return RegisterFault::BadValue;
    // Cash cannot be taken out beyond what the drawer holds, within half a cent.
    if (amount > counters_.drawer + 0.005)
        return RegisterFault::DrawerShort;
    if (!journalCashDocument(QStringLiteral("cashOut"), amount))
        return RegisterFault::JournalNotWritten;
    counters_.cashOut = Round2(counters_.cashOut + amount);
    counters_.drawer = Round2(counters_.drawer - amount);
    save();
    return RegisterFault::None;
}

RegisterFault RegisterEmulatorCore::report(bool clearing) {
    if (receipt_)
        return RegisterFault::WrongMode;
    flushText();
    ++counters_.documents;
    QJsonObject e = entry(clearing ? QStringLiteral("Z") : QStringLiteral("X"));
    e.insert(QStringLiteral("number"), counters_.documents);
    // The entry carries the counters as they were before any Z reset.
    e.insert(QStringLiteral("counters"), countersJson());
    if (!record(e)) {
        // The shift is not closed by a report its journal does not hold.
        --counters_.documents;
        return RegisterFault::JournalNotWritten;
    }
    if (clearing) {
        // A Z report starts the next shift and carries over only the document count; every other
        // counter takes the value of a newly built Counters.
        Counters next;
        next.shift = counters_.shift + 1;
        next.documents = counters_.documents;
        counters_ = next;
    }
    save();
    return RegisterFault::None;
}
