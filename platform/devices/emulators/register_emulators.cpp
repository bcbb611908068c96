/*
 * Drives the shared register core from two automation front ends, each turning property values
 * into core calls and the core's RegisterFault back into its own result code and description. The
 * ATOL emulator keeps its own enabled flag and a mode number. SetMode sets that mode with a
 * password, and each receipt, cash and report member must match it. The Shtrih-M emulator has no
 * enabled state; it checks the port flag and an operator password on every member instead. Both
 * read their arguments from properties written before the call. Every refusing member leaves
 * ResultCode set, so a handler that stops early returns it as read back.
 */
#include "platform/devices/emulators/register_emulators.h"

#include "platform/devices/emulators/emulator_properties_dialog.h"

namespace {
using Kind = RegisterEmulatorCore::Kind;

// Operator passwords the emulated registers accept, as the factory sets
// them: cashiers 1 to 28, the administrator 29, the system administrator 30.
bool AtolPasswordFits(const QString& password, int mode) {
    // Text that is not a number after trimming fits no mode. Mode 1 and any unknown mode take any
    // password from 1 to 30, mode 2 only 29 or 30, and mode 3 only 30.
    bool ok = false;
    const int p = password.trimmed().toInt(&ok);
    if (!ok)
        return false;
    switch (mode) {
    case 1: return p >= 1 && p <= 30;
    case 2: return p == 29 || p == 30;
    case 3: return p == 30;
    default: return p >= 1 && p <= 30;
    }
}
} // namespace

// Every enumerator has its own case here; a value outside them falls to the -3804 after the
// switch.
int AtolCodeOf(RegisterFault fault) {
    switch (fault) {
    case RegisterFault::None: return 0;
    case RegisterFault::NotConnected: return -1;
    case RegisterFault::WrongPassword: return -3801;
    case RegisterFault::WrongMode: return -3800;
    case RegisterFault::NoReceipt: return -3816;
    case RegisterFault::ReceiptOfOtherKind: return -3817;
    case RegisterFault::BadDepartment: return -3807;
    case RegisterFault::BadValue: return -3804;
    case RegisterFault::PaymentShort: return -3835;
    case RegisterFault::NonCashTooLarge: return -3836;
    case RegisterFault::DrawerShort: return -3840;
    case RegisterFault::JournalNotWritten: return -3900;
    }
    return -3804;
}

// Besides the codes of AtolCodeOf, this has a text for -3, which no fault maps to and which only
// the enable handler sets when the port is busy. Any other code gets the unknown-error text.
QString AtolDescriptionOf(int code) {
    switch (code) {
    case 0: return QStringLiteral("Ошибок нет");
    case -1: return QStringLiteral("Нет связи");
    case -3: return QStringLiteral("Порт недоступен");
    case -3800: return QStringLiteral("В данном режиме команда не разрешена");
    case -3801: return QStringLiteral("Неверный пароль");
    case -3804: return QStringLiteral("Неверная величина");
    case -3807: return QStringLiteral("Неверный номер секции");
    case -3816: return QStringLiteral("Чек не открыт");
    case -3817: return QStringLiteral("Открыт чек другого типа");
    case -3835: return QStringLiteral("Сумма оплаты меньше итога чека");
    case -3836: return QStringLiteral("Безналичная оплата превышает итог чека");
    case -3840: return QStringLiteral("Не хватает наличности в кассе");
    case -3900: return QStringLiteral("Журнал устройства не записан");
    default: return QStringLiteral("Неизвестная ошибка");
    }
}

// BadDepartment and BadValue share 0x33, so a caller cannot tell them apart. -1 stands for no
// connection, as on the ATOL side.
int ShtrihCodeOf(RegisterFault fault) {
    switch (fault) {
    case RegisterFault::None: return 0;
    case RegisterFault::NotConnected: return -1;
    case RegisterFault::WrongPassword: return 0x4F;
    case RegisterFault::WrongMode: return 0x73;
    case RegisterFault::NoReceipt: return 0x5A;
    case RegisterFault::ReceiptOfOtherKind: return 0x4A;
    case RegisterFault::BadDepartment: return 0x33;
    case RegisterFault::BadValue: return 0x33;
    case RegisterFault::PaymentShort: return 0x45;
    case RegisterFault::NonCashTooLarge: return 0x47;
    case RegisterFault::DrawerShort: return 0x46;
    case RegisterFault::JournalNotWritten: return 0xB0;
    }
    return 0x33;
}

// Keyed by the codes ShtrihCodeOf produces, so each fault's code has its own text here.
QString ShtrihDescriptionOf(int code) {
    switch (code) {
    case 0: return QStringLiteral("Ошибок нет");
    case -1: return QStringLiteral("Нет связи");
    case 0x33: return QStringLiteral("Некорректные параметры в команде");
    case 0x45: return QStringLiteral("Сумма всех типов оплаты меньше итога чека");
    case 0x46: return QStringLiteral("Не хватает наличности в кассе");
    case 0x47: return QStringLiteral("Безналичная оплата больше итога чека");
    case 0x4A: return QStringLiteral("Открыт чек - операция невозможна");
    case 0x4F: return QStringLiteral("Неверный пароль");
    case 0x5A: return QStringLiteral("Чек не открыт");
    case 0x73: return QStringLiteral("Команда не поддерживается в данном режиме");
    case 0xB0: return QStringLiteral("Журнал устройства не записан");
    default: return QStringLiteral("Неизвестная ошибка");
    }
}

// The core is built from the same family, journal folder, base name and department limit, so each
// emulator owns one journal and one set of counters.
RegisterEmulatorBase::RegisterEmulatorBase(const QString& progId, const QString& family, const QString& journalDir,
                                           const QString& baseName, qint32 maxDepartment)
    : AutomationMembers(progId), core_(family, journalDir, baseName, maxDepartment) {}

// ---- ATOL ----

AtolRegisterEmulator::AtolRegisterEmulator(const QString& journalDir, qint32 maxDepartment)
    : RegisterEmulatorBase(QStringLiteral("AddIn.FprnM45"), QStringLiteral("ATOL"), journalDir,
                           QStringLiteral("atol-register"), maxDepartment) {
    // Argument properties start as invalid variants, which lets item() tell an unset Department
    // from one set to a number.
    for (const char* name : {"ApplicationHandle", "Password", "Mode", "AttrNumber", "AttrValue", "FontBold",
                             "FontUnderline", "Alignment", "Caption", "TextWrap", "Name", "Price", "Quantity",
                             "Department", "DiscountType", "DiscountValue", "Summ", "TypeClose", "ReportType"})
        addProperty(QString::fromLatin1(name), QVariant());
    addProperty(QStringLiteral("DeviceEnabled"), false);
    addProperty(QStringLiteral("ResultCode"), 0, true);
    addProperty(QStringLiteral("ResultDescription"), AtolDescriptionOf(0), true);

    // Status reflects only whether the device is enabled: -1 while it is off, 0 otherwise,
    // whatever the mode.
    addMethod(QStringLiteral("GetStatus"), [this](const QVariantList&) { return enabled_ ? set(0, {}) : set(-1, {}); });
    // A mode change is refused while a receipt is open. Mode 0 needs no password; modes 1 to 3
    // need one that AtolPasswordFits accepts for that mode.
    addMethod(QStringLiteral("SetMode"), [this](const QVariantList&) {
        if (!enabled_)
            return set(-1, {});
        if (core_.receipt())
            return finish(RegisterFault::WrongMode);
        const int mode = intValue(QStringLiteral("Mode"));
        if (mode < 0 || mode > 3)
            return finish(RegisterFault::BadValue);
        if (mode != 0 && !AtolPasswordFits(stringValue(QStringLiteral("Password")), mode))
            return finish(RegisterFault::WrongPassword);
        mode_ = mode;
        return set(0, {});
    });
    // Receipt members run only in mode 1. When needs() refuses it has already written the result
    // code, so the handler returns that code as read back.
    addMethod(QStringLiteral("OpenCheck"), [this](const QVariantList&) {
        if (!needs(1))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.open(Kind::Sale));
    });
    addMethod(QStringLiteral("WriteAttribute"), [this](const QVariantList&) {
        if (!needs(1))
            return intValue(QStringLiteral("ResultCode"));
        // Only attribute 1008 is handled, and its value becomes the contact; any other number is
        // BadValue. The receipt must already be open.
        if (intValue(QStringLiteral("AttrNumber")) != 1008)
            return finish(RegisterFault::BadValue);
        if (!core_.receipt())
            return finish(RegisterFault::NoReceipt);
        core_.setContact(stringValue(QStringLiteral("AttrValue")));
        return set(0, {});
    });
    // AddField and PrintField need the device on but not mode 1. The caption is held in field_
    // until PrintField hands it to the core's printed text and clears it, so a second PrintField
    // prints an empty string.
    addMethod(QStringLiteral("AddField"), [this](const QVariantList&) {
        if (!enabled_)
            return set(-1, {});
        field_ = stringValue(QStringLiteral("Caption"));
        return set(0, {});
    });
    addMethod(QStringLiteral("PrintField"), [this](const QVariantList&) {
        if (!enabled_)
            return set(-1, {});
        core_.printText(field_);
        field_.clear();
        return set(0, {});
    });
    addMethod(QStringLiteral("Registration"), [this](const QVariantList&) { return item(Kind::Sale); });
    addMethod(QStringLiteral("Return"), [this](const QVariantList&) { return item(Kind::Return); });
    // TypeClose picks the payment type and Summ the amount; the core decides whether the payment
    // fits the open receipt.
    addMethod(QStringLiteral("Payment"), [this](const QVariantList&) {
        if (!needs(1))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.pay(intValue(QStringLiteral("TypeClose")), doubleValue(QStringLiteral("Summ"))));
    });
    addMethod(QStringLiteral("CloseCheck"), [this](const QVariantList&) {
        if (!needs(1))
            return intValue(QStringLiteral("ResultCode"));
        // The TypeClose property becomes the rest type, so whatever is still unpaid is paid with
        // that type.
        return finish(core_.close(intValue(QStringLiteral("TypeClose"))));
    });
    // Cancelling needs the device on but no particular mode.
    addMethod(QStringLiteral("CancelCheck"), [this](const QVariantList&) {
        if (!enabled_)
            return set(-1, {});
        return finish(core_.cancel());
    });
    // Cash in and cash out run in mode 1 and take their amount from Summ.
    addMethod(QStringLiteral("CashIncome"), [this](const QVariantList&) {
        if (!needs(1))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.cashIn(doubleValue(QStringLiteral("Summ"))));
    });
    addMethod(QStringLiteral("CashOutcome"), [this](const QVariantList&) {
        if (!needs(1))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.cashOut(doubleValue(QStringLiteral("Summ"))));
    });
    addMethod(QStringLiteral("Report"), [this](const QVariantList&) {
        // ReportType is checked before the device state, so a type other than 1 or 2 gives -3804
        // even when the device is off. Type 1 clears and needs mode 3; type 2 does not clear and
        // needs mode 2.
        const int type = intValue(QStringLiteral("ReportType"));
        if (type != 1 && type != 2)
            return finish(RegisterFault::BadValue);
        if (!needs(type == 1 ? 3 : 2))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.report(type == 1));
    });
    // The dialog gets the address of portBusy, so ticking its box makes the next enable fail with
    // -3.
    addMethod(QStringLiteral("ShowProperties"), [this](const QVariantList&) {
        ShowEmulatorProperties(QStringLiteral("АТОЛ (AddIn.FprnM45)"), core_.journal().journalPath(),
                               {{QStringLiteral("Check_PortBusy"), QStringLiteral("Порт занят"), &portBusy}});
        return set(0, {});
    });
}

// An empty description stands for the table text of the code. Every call in this file passes an
// empty one, so ResultDescription always matches AtolDescriptionOf.
int AtolRegisterEmulator::set(int code, const QString& description) {
    setValue(QStringLiteral("ResultCode"), code);
    setValue(QStringLiteral("ResultDescription"), description.isEmpty() ? AtolDescriptionOf(code) : description);
    return code;
}

int AtolRegisterEmulator::finish(RegisterFault fault) { return set(AtolCodeOf(fault), {}); }

// Refuses with -1 when the device is off and with WrongMode when mode_ differs. It writes the
// result first so the caller can return ResultCode unchanged.
bool AtolRegisterEmulator::needs(int mode) {
    if (!enabled_) {
        set(-1, {});
        return false;
    }
    if (mode_ != mode) {
        finish(RegisterFault::WrongMode);
        return false;
    }
    return true;
}

int AtolRegisterEmulator::item(Kind kind) {
    if (!needs(1))
        return intValue(QStringLiteral("ResultCode"));
    // DiscountType 1 makes DiscountValue a percent; any other type makes it a money sum. For
    // example, type 1 with value 10 passes percent 10 and sum 0, while type 0 with 10 passes
    // percent 0 and sum 10.
    const bool percent = intValue(QStringLiteral("DiscountType")) == 1;
    const double discount = doubleValue(QStringLiteral("DiscountValue"));
    // An unset Department stays an invalid variant and falls back to department 1.
    const QVariant dept = value(QStringLiteral("Department"));
    return finish(core_.addLine(kind, stringValue(QStringLiteral("Name")), doubleValue(QStringLiteral("Price")),
                                doubleValue(QStringLiteral("Quantity")), dept.isValid() ? dept.toInt() : 1,
                                percent ? discount : 0, percent ? 0 : discount));
}

// Only DeviceEnabled matters here. Switching it off also drops the mode to 0, so SetMode must be
// called again after the next enable.
void AtolRegisterEmulator::propertyChanged(const QString& name) {
    if (name != QStringLiteral("DeviceEnabled"))
        return;
    if (!boolValue(QStringLiteral("DeviceEnabled"))) {
        enabled_ = false;
        mode_ = 0;
        set(0, {});
        return;
    }
    // While portBusy is set, the property is written back to false and the result is -3, leaving
    // enabled_ false.
    if (portBusy) {
        setValue(QStringLiteral("DeviceEnabled"), false);
        set(-3, {});
        return;
    }
    enabled_ = true;
    set(0, {});
}

// ---- Shtrih-M ----

ShtrihRegisterEmulator::ShtrihRegisterEmulator(const QString& journalDir, qint32 maxDepartment)
    : RegisterEmulatorBase(QStringLiteral("Addin.DrvFR"), QStringLiteral("Shtrih-M"), journalDir,
                           QStringLiteral("shtrih-register"), maxDepartment) {
    // Unlike ATOL there is no DeviceEnabled: reachability comes only from portBusy, which
    // passwordOk checks in every member except ShowProperties.
    for (const char* name :
         {"Password", "CustomerEmail", "UseReceiptRibbon", "UseJournalRibbon", "StringForPrinting", "Price", "Quantity",
          "Department", "Tax1", "Tax2", "Tax3", "Tax4", "Summ1", "Summ2", "Summ3", "Summ4", "DiscountOnCheck"})
        addProperty(QString::fromLatin1(name), QVariant());
    addProperty(QStringLiteral("ResultCode"), 0, true);
    addProperty(QStringLiteral("ResultCodeDescription"), ShtrihDescriptionOf(0), true);

    // No receipt check is made here; the core is handed the contact as it stands.
    addMethod(QStringLiteral("FNSendCustomerEmail"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        core_.setContact(stringValue(QStringLiteral("CustomerEmail")));
        return finish(RegisterFault::None);
    });
    addMethod(QStringLiteral("PrintString"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        core_.printText(stringValue(QStringLiteral("StringForPrinting")));
        return finish(RegisterFault::None);
    });
    addMethod(QStringLiteral("Sale"), [this](const QVariantList&) { return item(Kind::Sale); });
    addMethod(QStringLiteral("ReturnSale"), [this](const QVariantList&) { return item(Kind::Return); });
    // Discount and Charge both take Summ1 and the printed text. Discount negates the amount,
    // matching the core's rule that a negative adjustment is a discount.
    addMethod(QStringLiteral("Discount"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        return finish(
            core_.adjust(stringValue(QStringLiteral("StringForPrinting")), -doubleValue(QStringLiteral("Summ1"))));
    });
    addMethod(QStringLiteral("Charge"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        return finish(
            core_.adjust(stringValue(QStringLiteral("StringForPrinting")), doubleValue(QStringLiteral("Summ1"))));
    });
    // The receipt check comes first, so a register with no open receipt answers NoReceipt rather
    // than a payment fault from the probe.
    addMethod(QStringLiteral("CloseCheck"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        if (!core_.receipt())
            return finish(RegisterFault::NoReceipt);
        // Payments are staged so a refused close leaves the receipt as it was.
        const double sums[4] = {doubleValue(QStringLiteral("Summ1")), doubleValue(QStringLiteral("Summ2")),
                                doubleValue(QStringLiteral("Summ3")), doubleValue(QStringLiteral("Summ4"))};
        // The probe is a full copy of the core, so trial payments change nothing in core_. Its
        // first refusal is reported, and core_ stays untouched.
        RegisterEmulatorCore probe = core_;
        // Summ1 to Summ4 become payment types 0 to 3; an amount below 0.005 counts as no payment
        // and is skipped.
        for (int i = 0; i < 4; ++i)
            if (sums[i] >= 0.005)
                if (RegisterFault f = probe.pay(i, sums[i]); f != RegisterFault::None)
                    return finish(f);
        double paid = 0;
        for (double s : sums)
            paid += s >= 0.005 ? s : 0;
        const double discount = doubleValue(QStringLiteral("DiscountOnCheck"));
        // DiscountOnCheck is a percent off the total. For example, a total of 200 with 10 gives
        // 180: payments of 150 and 30 pass, since 180 + 0.005 is not below 180, while 179.99 fails
        // as PaymentShort.
        const double total = probe.receipt()->total() * (1 - discount / 100.0);
        if (paid + 0.005 < total)
            return finish(RegisterFault::PaymentShort);
        // Only after every check passes are the same payments made on core_. The close then uses
        // no rest type, so the receipt must already be paid in full, and it gets the same percent.
        for (int i = 0; i < 4; ++i)
            if (sums[i] >= 0.005)
                core_.pay(i, sums[i]);
        return finish(core_.close(-1, discount));
    });
    addMethod(QStringLiteral("CancelCheck"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.cancel());
    });
    addMethod(QStringLiteral("CashInCome"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.cashIn(doubleValue(QStringLiteral("Summ1"))));
    });
    addMethod(QStringLiteral("CashOutCome"), [this](const QVariantList&) {
        if (!passwordOk(false))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.cashOut(doubleValue(QStringLiteral("Summ1"))));
    });
    addMethod(QStringLiteral("PrintReportWithoutCleaning"), [this](const QVariantList&) {
        if (!passwordOk(true))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.report(false));
    });
    addMethod(QStringLiteral("PrintReportWithCleaning"), [this](const QVariantList&) {
        if (!passwordOk(true))
            return intValue(QStringLiteral("ResultCode"));
        return finish(core_.report(true));
    });
    addMethod(QStringLiteral("ShowProperties"), [this](const QVariantList&) {
        ShowEmulatorProperties(QStringLiteral("Штрих-М (Addin.DrvFR)"), core_.journal().journalPath(),
                               {{QStringLiteral("Check_PortBusy"), QStringLiteral("Нет связи"), &portBusy}});
        return finish(RegisterFault::None);
    });
}

// Unlike ATOL, the description is always the table text of the code.
int ShtrihRegisterEmulator::finish(RegisterFault fault) {
    const int code = ShtrihCodeOf(fault);
    setValue(QStringLiteral("ResultCode"), code);
    setValue(QStringLiteral("ResultCodeDescription"), ShtrihDescriptionOf(code));
    return code;
}

// A busy port answers as not connected before the password is looked at. Administrator members
// accept only 29 or 30; the rest accept any password from 1 to 30.
bool ShtrihRegisterEmulator::passwordOk(bool administrator) {
    if (portBusy) {
        finish(RegisterFault::NotConnected);
        return false;
    }
    const int p = intValue(QStringLiteral("Password"));
    const bool ok = administrator ? (p == 29 || p == 30) : (p >= 1 && p <= 30);
    if (!ok)
        finish(RegisterFault::WrongPassword);
    return ok;
}

// Sale and ReturnSale take the line's name from StringForPrinting and never pass a line discount;
// an unset Department means department 1.
int ShtrihRegisterEmulator::item(Kind kind) {
    if (!passwordOk(false))
        return intValue(QStringLiteral("ResultCode"));
    const QVariant dept = value(QStringLiteral("Department"));
    return finish(core_.addLine(kind, stringValue(QStringLiteral("StringForPrinting")),
                                doubleValue(QStringLiteral("Price")), doubleValue(QStringLiteral("Quantity")),
                                dept.isValid() ? dept.toInt() : 1, 0, 0));
}
