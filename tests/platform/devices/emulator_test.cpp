// The emulators: result codes of refused steps, journals and counters of
// what was registered, the display window and the emulators' own dialog.
#include "core/settings/local_config.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/emulators/device_emulators.h"
#include "platform/devices/emulators/register_emulators.h"
#include "platform/devices/emulators/terminal_display_emulators.h"
#include "platform/dialogs/scripted_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns the device on, sets the password, and switches to the mode; SetMode must answer 0. The
// tests open mode 1 with "1" for sales and mode 2 with "29".
void AtolOpen(AutomationObject& d, int mode, const QString& password) {
    d.put("DeviceEnabled", true);
    d.put("Password", password);
    d.put("Mode", mode);
    ASSERT_EQ(d.callInt("SetMode"), 0);
}

// DiscountType 1 reads DiscountValue as a percentage: 250 × 2 with 10 gives a discount of 50 and a
// line of 450, which the journal confirms.
int AtolItem(AutomationObject& d, const QString& name, double price, double qty, int dept, double discount) {
    d.put("Name", name);
    d.put("Price", price);
    d.put("Quantity", qty);
    d.put("Department", dept);
    d.put("DiscountType", 1);
    d.put("DiscountValue", discount);
    return d.callInt("Registration");
}

// TypeClose picks the kind of payment; the tests use 0 for cash, 1 for card and 2 for an advance.
int Pay(AutomationObject& d, double sum, int type) {
    d.put("Summ", sum);
    d.put("TypeClose", type);
    return d.callInt("Payment");
}

} // namespace

// Each test gets a fresh directory for journals and counters, and a ScriptedDialogService that
// answers dialogs from queued handlers and records their names.
class EmulatorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedDialogService dialogs;
};

TEST_F(EmulatorTest, AtolReceiptWithDiscountsAdvanceAndChangeIsJournalled) {
    AtolRegisterEmulator atol(dir.path());
    AtolOpen(atol, 1, "1");
    ASSERT_EQ(atol.callInt("OpenCheck"), 0);
    // Attribute 1008 carries the guest's contact, which the journal keeps as "contact".
    atol.put("AttrNumber", 1008);
    atol.put("AttrValue", "guest@example.org");
    ASSERT_EQ(atol.callInt("WriteAttribute"), 0);
    // The caption, together with AddField and PrintField, puts a line of text on the receipt, and
    // it ends up as the journal's text[0].
    atol.put("Caption", "Счёт № 7");
    atol.call("AddField");
    atol.call("PrintField");
    ASSERT_EQ(AtolItem(atol, "Борщ", 250, 2, 1, 10), 0);  // 450
    ASSERT_EQ(AtolItem(atol, "Вода", 55.55, 1, 1, 0), 0); // 55.55
    // Payments of 100 + 500 = 600 against a total of 450 + 55.55 = 505.55 leave 94.45 in change.
    ASSERT_EQ(Pay(atol, 100, 2), 0);                      // advance
    ASSERT_EQ(Pay(atol, 500, 0), 0);                      // cash handed over
    ASSERT_EQ(atol.callInt("CloseCheck"), 0);
    atol.put("DeviceEnabled", false);

    // The one closed receipt gives exactly one journal entry.
    const auto entries = ReadEmulatorJournal(atol.core().journal().journalPath());
    ASSERT_EQ(entries.size(), 1u);
    const QJsonObject& e = entries[0];
    EXPECT_EQ(e["doc"].toString(), "sale");
    EXPECT_DOUBLE_EQ(e["total"].toDouble(), 505.55);
    EXPECT_DOUBLE_EQ(e["change"].toDouble(), 94.45);
    EXPECT_EQ(e["contact"].toString(), "guest@example.org");
    EXPECT_EQ(e["lines"].toArray().size(), 2);
    EXPECT_DOUBLE_EQ(e["lines"].toArray()[0].toObject()["discount"].toDouble(), 50);
    EXPECT_EQ(e["text"].toArray()[0].toString(), "Счёт № 7");
    // Cash is counted net of change, 500 − 94.45 = 405.55. The advance goes under type 2, and the
    // drawer holds only the cash.
    EXPECT_DOUBLE_EQ(atol.core().counters().salesByType.value(0), 405.55); // cash kept, not the change
    EXPECT_DOUBLE_EQ(atol.core().counters().salesByType.value(2), 100);
    EXPECT_DOUBLE_EQ(atol.core().counters().drawer, 405.55);

    // The counters survive a restart of the program.
    AtolRegisterEmulator again(dir.path());
    EXPECT_DOUBLE_EQ(again.core().counters().salesTotal, 505.55);
}

TEST_F(EmulatorTest, AtolRefusesWhatTheDeviceRefuses) {
    struct Case {
        const char* name;
        std::function<int(AtolRegisterEmulator&)> run;
        int code;
    };
    const std::vector<Case> cases = {
        {"anything before the device is enabled", [](AtolRegisterEmulator& d) { return d.callInt("GetStatus"); }, -1},
        {"a busy port",
         [](AtolRegisterEmulator& d) {
             // portBusy is set before turning the device on, so the switch-on fails. put returns
             // nothing, so the code is read from ResultCode.
             d.portBusy = true;
             d.put("DeviceEnabled", true);
             return d.getInt("ResultCode");
         },
         -3},
        {"the Z report's mode with the administrator's password",
         [](AtolRegisterEmulator& d) {
             d.put("DeviceEnabled", true);
             d.put("Password", "29");
             // Mode 3 refuses the password "29", although mode 2 accepts it.
             d.put("Mode", 3);
             return d.callInt("SetMode");
         },
         -3801},
        {"a sale in the report mode",
         [](AtolRegisterEmulator& d) {
             AtolOpen(d, 2, "29");
             return AtolItem(d, "Борщ", 1, 1, 1, 0);
         },
         -3800},
        {"a department beyond the register's",
         [](AtolRegisterEmulator& d) {
             AtolOpen(d, 1, "1");
             // Department 17 is refused, while department 1 is accepted in the other cases.
             return AtolItem(d, "Борщ", 1, 1, 17, 0);
         },
         -3807},
        {"a card payment beyond the total",
         [](AtolRegisterEmulator& d) {
             AtolOpen(d, 1, "1");
             AtolItem(d, "Борщ", 100, 1, 1, 0);
             // 150 by card against a total of 100 is refused; an overpayment in cash gives change
             // instead, as the sale test shows.
             return Pay(d, 150, 1);
         },
         -3836},
        {"a close without a receipt",
         [](AtolRegisterEmulator& d) {
             AtolOpen(d, 1, "1");
             return d.callInt("CloseCheck");
         },
         -3816},
        {"a return while a sale is open",
         [](AtolRegisterEmulator& d) {
             AtolOpen(d, 1, "1");
             AtolItem(d, "Борщ", 100, 1, 1, 0);
             d.put("Quantity", 1);
             // A return is refused while a sale receipt is still open.
             return d.callInt("Return");
         },
         -3817},
        {"cash out beyond the drawer",
         [](AtolRegisterEmulator& d) {
             AtolOpen(d, 1, "1");
             d.put("Summ", 10);
             // A fresh emulator's drawer holds nothing, so taking out 10 is refused.
             return d.callInt("CashOutcome");
         },
         -3840},
    };
    // A fresh directory and emulator for each case keep state such as portBusy, an open receipt or
    // the counters from carrying over. ResultCode must match the returned code, and the
    // description must not be empty.
    for (const Case& c : cases) {
        QTemporaryDir own;
        AtolRegisterEmulator d(own.path());
        EXPECT_EQ(c.run(d), c.code) << c.name;
        EXPECT_EQ(d.getInt("ResultCode"), c.code) << c.name;
        EXPECT_FALSE(d.getString("ResultDescription").isEmpty()) << c.name;
    }
}

TEST_F(EmulatorTest, ShtrihShortCloseKeepsTheReceiptOpenAndReportsClear) {
    ShtrihRegisterEmulator d(dir.path());
    d.put("Password", 30);
    d.put("Price", 100.0);
    d.put("Quantity", 2.0);
    d.put("Department", 1);
    d.put("StringForPrinting", "Борщ");
    ASSERT_EQ(d.callInt("Sale"), 0);
    d.put("Summ1", 20.0);
    d.put("StringForPrinting", "Скидка 10%");
    // The receipt is 100 × 2 = 200, minus a discount of 20 gives 180, plus a charge of 18 gives
    // 198.
    ASSERT_EQ(d.callInt("Discount"), 0);
    d.put("Summ1", 18.0);
    d.put("StringForPrinting", "Обслуживание 10%");
    ASSERT_EQ(d.callInt("Charge"), 0);
    d.put("Summ1", 100.0);
    d.put("Summ2", 0.0);
    d.put("Summ3", 0.0);
    d.put("Summ4", 0.0);
    d.put("DiscountOnCheck", 0);
    // Summ1 of 100 alone is short of 198, so the answer is 69 and the receipt stays open for
    // another try.
    EXPECT_EQ(d.callInt("CloseCheck"), 69);
    ASSERT_TRUE(d.core().receipt().has_value());
    // Summ1 of 100 plus Summ2 of 98 make exactly 198, which closes the receipt.
    d.put("Summ2", 98.0);
    EXPECT_EQ(d.callInt("CloseCheck"), 0);
    EXPECT_FALSE(d.core().receipt().has_value());
    EXPECT_DOUBLE_EQ(d.core().counters().salesTotal, 198);

    d.put("Summ1", 500.0);
    // Taking 500 out is refused with 70.
    EXPECT_EQ(d.callInt("CashOutCome"), 70);
    d.put("Password", 1);
    // The Z report refuses password 1 with 79 and accepts 30. It clears the sales total and moves
    // the shift from 1 to 2.
    EXPECT_EQ(d.callInt("PrintReportWithCleaning"), 79);
    d.put("Password", 30);
    EXPECT_EQ(d.callInt("PrintReportWithCleaning"), 0);
    EXPECT_DOUBLE_EQ(d.core().counters().salesTotal, 0);
    EXPECT_EQ(d.core().counters().shift, 2);
    // The journal holds the sale and then the Z report. The Z entry keeps the counters from before
    // clearing, with Summ2's 98 under key "1".
    const auto entries = ReadEmulatorJournal(d.core().journal().journalPath());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]["doc"].toString(), "Z");
    EXPECT_DOUBLE_EQ(entries[1]["counters"].toObject()["salesByType"].toObject()["1"].toDouble(), 98);
}

TEST_F(EmulatorTest, TerminalJournalsSalesRefundsAndDeclines) {
    CardTerminalEmulator t(dir.path());
    EXPECT_EQ(t.callInt("PrepareOnLineAuthorization"), 0);
    t.put("OperationType", 0);
    t.put("Sum", 250.0);
    // OperationType 0 is journalled as "sale" and 1 as "refund".
    EXPECT_EQ(t.callInt("OnLineAuthorization"), 0);
    EXPECT_TRUE(t.getString("ResultDescription").startsWith("Одобрено"));
    t.put("OperationType", 1);
    EXPECT_EQ(t.callInt("OnLineAuthorization"), 0);
    // A decline answers -1 but is still journalled, with approved false. Offline, the preparation
    // itself fails and nothing is journalled, which leaves three entries.
    t.decline = true;
    EXPECT_EQ(t.callInt("OnLineAuthorization"), -1);
    t.offline = true;
    EXPECT_EQ(t.callInt("PrepareOnLineAuthorization"), -1);
    const auto entries = ReadEmulatorJournal(t.journal().journalPath());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["operation"].toString(), "sale");
    EXPECT_EQ(entries[1]["operation"].toString(), "refund");
    EXPECT_FALSE(entries[2]["approved"].toBool());
}

TEST_F(EmulatorTest, ShowPropertiesOpensTheEmulatorsOwnDialog) {
    AtolRegisterEmulator atol(dir.path());
    // The handler ticks the port-busy box and accepts, so the setting takes effect and switching
    // on then fails with -3, as in the busy-port case.
    dialogs.dialogHandlers.push_back([](QDialog& dlg) {
        dlg.findChild<QCheckBox*>("Check_PortBusy")->setChecked(true);
        return int(QDialog::Accepted);
    });
    atol.call("ShowProperties");
    EXPECT_EQ(dialogs.dialogs, QStringList{"EmulatorProperties"});
    atol.put("DeviceEnabled", true);
    EXPECT_EQ(atol.getInt("ResultCode"), -3);
    // Cancelled: nothing changes.
    dialogs.dialogHandlers.push_back([](QDialog& dlg) {
        dlg.findChild<QCheckBox*>("Check_PortBusy")->setChecked(false);
        return int(QDialog::Rejected);
    });
    atol.call("showproperties");
    EXPECT_TRUE(atol.portBusy);
}

TEST_F(EmulatorTest, DisplayWindowShowsTheTwoLines) {
    Line45DisplayEmulator line45(dir.path());
    // Method names ignore case, so "ClearTExt" is still found. It answers -1 until the device is
    // on, and switching on creates the window.
    EXPECT_EQ(line45.callInt("ClearTExt"), -1); // not switched on yet
    line45.put("DeviceEnabled", true);
    ASSERT_NE(line45.window(), nullptr);
    EXPECT_EQ(line45.callInt("ClearTExt"), 0);
    line45.call("DisplayTextAt", {0, 0, "Борщ          250.00", 0});
    // Text longer than 20 columns is cut at 20, and row 1 shows in the label named Line2.
    line45.call("DisplayTextAt", {1, 0, "      Итого:  730.00 и ещё текст", 0});
    EXPECT_EQ(line45.line(0), "Борщ          250.00");
    EXPECT_EQ(line45.line(1), "      Итого:  730.00"); // 20 columns
    EXPECT_EQ(line45.window()->findChild<QLabel*>("Line2")->text(), "      Итого:  730.00");
    // There is no row 2, so the call answers -6.
    EXPECT_EQ(line45.callInt("DisplayTextAt", {2, 0, "x", 0}), -6);

    // The picture of the window, for a person to look at (KAVIO_SCREENSHOT_DIR).
    const QString shots = qEnvironmentVariable("KAVIO_SCREENSHOT_DIR");
    // The picture is saved only when the environment variable is set; otherwise this step is
    // skipped.
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(line45.window()->grab().save(QDir(shots).filePath("customer_display.png")));
    }

    // The second display uses Enable and EnterStr, which takes the row first and then the text.
    DrvDsplDisplayEmulator drv(dir.path());
    drv.put("Enable", 1);
    EXPECT_EQ(drv.callInt("EnterStr", {1, "Сдача 150.00"}), 0);
    EXPECT_EQ(drv.line(1), "Сдача 150.00");
    // The display journal has a fixed file name inside the directory it was given.
    EXPECT_EQ(ReadEmulatorJournal(QDir(dir.path()).filePath("customer-display.journal")).size(), 2u);
}

TEST_F(EmulatorTest, OnlyTheNamedEmulatorsAreInstalled) {
    ClearAutomationClasses();
    ResetLocalConfig();
    // A freshly reset config names no emulators, so none are installed.
    EXPECT_TRUE(InstallConfiguredDeviceEmulators().isEmpty());
    // Names are matched without regard to case and reported in their registered spelling, and
    // unknown names are dropped. Only the named emulators get registered, so AddIn.FprnM45 still
    // fails.
    EXPECT_EQ(InstallDeviceEmulators({"addin.line45", "Nothing.Else"}, dir.path()), QStringList{"AddIn.Line45"});
    EXPECT_THROW(CreateAutomationObject("AddIn.FprnM45"), AutomationError);
    // "all" installs five emulators, and each name that EmulatedAutomationNames gives creates an
    // object whose progId is that same name.
    EXPECT_EQ(InstallDeviceEmulators({"all"}, dir.path()).size(), 5);
    for (const QString& name : EmulatedAutomationNames())
        EXPECT_EQ(CreateAutomationObject(name)->progId(), name);
    ClearAutomationClasses();
}
