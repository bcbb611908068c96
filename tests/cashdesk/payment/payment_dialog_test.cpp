// The payment dialog: the active-field rule, F11 and F12, the split that
// must pay the amount due, the fiscal tick with its password, its layout.
#include "payment_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

// Every test here works against an amount due of 850, set after the base setup. For example, 850
// paid with 1000 in cash gives 150.00 change.
class PaymentDialogTest : public PaymentTest {
protected:
    void SetUp() override {
        PaymentTest::SetUp();
        TheDialogExchange().OplSumma = 850;
    }
};

TEST_F(PaymentDialogTest, TheActiveFieldFillsTheOtherAndTheChangeComesFromTheFieldTyped) {
    struct Case {
        const char* what;
        int active;        // 1 cash, 2 cashless
        const char* field; // the field typed into
        QString text;
        QString cash, cashless, change; // the fields afterwards
    };
    // Traced from FormShow's 850/0 start. Cash active and 1000 typed: cashless stays empty and
    // change is 1000 − 850 = 150.00. Cashless active and 300 typed: cash becomes 850 − 300 =
    // 550.00. Cash typed while cashless is active: cashless drops to 0.00 and change is 900 − 850
    // = 50.00. Unreadable cash: cashless takes the full 850.00.
    const Case cases[] = {
        {"cash 1000, cash active", 1, "Edit_Nal", "1000", "1000", "", "150.00"},
        {"cashless 300, cashless active", 2, "Edit_Elektr", "300", "550.00", "300", ""},
        {"cash 900 while cashless is active", 2, "Edit_Nal", "900", "900", "0.00", "50.00"},
        {"unreadable cash", 1, "Edit_Nal", "abc", "abc", "850.00", ""},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so no field or active-field state carries over from the
        // case before.
        TAForm14 f;
        f.FormShow(); // cash gets the whole amount, cashless 0
        if (c.active == 1)
            f.Edit_NalClick();
        else
            f.Edit_ElektrClick();
        EXPECT_EQ(f.activeField(), c.active) << c.what;
        f.findChild<QLineEdit*>(c.field)->setText(c.text);
        EXPECT_EQ(f.Edit_Nal->text(), c.cash) << c.what;
        EXPECT_EQ(f.Edit_Elektr->text(), c.cashless) << c.what;
        EXPECT_EQ(f.Edit_Sdach->text(), c.change) << c.what;
    }
}

TEST_F(PaymentDialogTest, PayConfirmsOnlyASplitThatPaysTheAmountDue) {
    struct Case {
        const char* what;
        QString cash, cashless;
        int active;
        bool ok;
        double nalich, sdacha;
    };
    // An active value of 0 makes neither click. The last case first puts all 850 on cashless with
    // F12, so the 900 in cash overpays the amount and is refused.
    const Case cases[] = {
        {"cash with change", "1000", {}, 1, true, 1000, 150},
        {"cash and cashless", {}, "300", 2, true, 550, 0},
        {"both unreadable: nothing", "x", "y", 0, false, 0, 0},
        {"too little", "800", {}, 0, false, 0, 0},
        {"cashless above the amount", "0", "900", 0, false, 0, 0},
        {"cash typed over a full cashless part", "900", {}, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The amount is set again after the reset, so each case sees 850 and no earlier case's
        // result.
        ResetExchange();
        TheDialogExchange().OplSumma = 850;
        dialogs->messages.clear();
        TAForm14 f;
        f.FormShow();
        if (c.active == 2) {
            f.Button_ElektrClick(); // F12: the whole amount cashless
            f.Edit_ElektrClick();
        }
        if (c.active == 1)
            f.Edit_NalClick();
        // A default QString is null and leaves its field untouched. Cashless is filled before
        // cash, so the cash text is what the dialog reacts to last.
        if (!c.cashless.isNull())
            f.Edit_Elektr->setText(c.cashless);
        if (!c.cash.isNull())
            f.Edit_Nal->setText(c.cash);
        f.Button_OplClick();
        EXPECT_EQ(TheDialogExchange().DialogOk, c.ok) << c.what;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(TheDialogExchange().OplNalich, c.nalich) << c.what;
            EXPECT_DOUBLE_EQ(TheDialogExchange().OplSdacha, c.sdacha) << c.what;
            // A confirmed payment has the fiscal tick set unless it was cleared in the dialog.
            EXPECT_TRUE(TheDialogExchange().PechFiskal) << c.what;
        }
    }
    // The arguments read as amount due, cash, change and cashless. 1000 − 150 = 850 matches.
    // 550.004 + 300 is off by 0.004 and still matches, but 550.01 + 300, off by 0.01, does not.
    EXPECT_TRUE(PaymentSplitMatches(850, 1000, 150, 0));
    EXPECT_TRUE(PaymentSplitMatches(850, 550.004, 0, 300));
    EXPECT_FALSE(PaymentSplitMatches(850, 550.01, 0, 300));
}

// On a touch screen a tap into an amount field opens the keypad; a keypad
// closed without a number ("+" and OK, or an emptied display) leaves the
// field as it was, so that no negative amount reaches the split.
TEST_F(PaymentDialogTest, TheKeypadOfAFieldTappedGivesItsNumberOrLeavesIt) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        QString cash, cashless, change;
    };
    // Keys 1, 2, 0, 0 give 1200.00 in cash and 350.00 change. The other two cases keep FormShow's
    // 850.00 and 0.00 and show no change.
    const Case cases[] = {
        {"1200 typed", {"Button_1", "Button_2", "Button_0", "Button_0", "Button_OK"}, "1200.00", "", "350.00"},
        {"an operation without a number", {"Button_Plus", "Button_OK"}, "850.00", "0.00", ""},
        {"the display emptied",
         {"Button_Del", "Button_Del", "Button_Del", "Button_Del", "Button_Del", "Button_Del", "Button_OK"},
         "850.00",
         "0.00",
         ""},
    };
    // With this setting, a tap on an amount field opens the keypad instead of typing into the
    // field.
    TheSettings().IspSensor = true;
    for (const Case& c : cases) {
        TAForm14 f;
        f.FormShow(); // cash gets the whole amount, cashless 0
        // The dialog is shown so that the simulated mouse click reaches the cash field.
        f.show();
        // The handler is taken off the list when a dialog opens, so an empty list afterwards
        // proves the keypad came up.
        dialogs->dialogHandlers.push_back([&c](QDialog& keypad) {
            EXPECT_EQ(keypad.objectName(), "AForm7") << c.what;
            for (const char* key : c.keys)
                keypad.findChild<QPushButton*>(key)->click();
            return keypad.result();
        });
        QTest::mouseClick(f.Edit_Nal, Qt::LeftButton);
        EXPECT_TRUE(dialogs->dialogHandlers.empty()) << c.what; // the keypad was opened
        EXPECT_EQ(f.Edit_Nal->text(), c.cash) << c.what;
        EXPECT_EQ(f.Edit_Elektr->text(), c.cashless) << c.what;
        EXPECT_EQ(f.Edit_Sdach->text(), c.change) << c.what;
        // The keypad alone confirms no payment.
        EXPECT_FALSE(TheDialogExchange().DialogOk) << c.what;
    }
}

TEST_F(PaymentDialogTest, F11AndF12PutTheWholeAmountOnOneWayAndRememberIt) {
    TAForm14 f;
    // F12 is pressed before FormShow. It puts the whole amount on cashless and stores 0 in
    // SposOplNal, so the next dialog's FormShow starts from cashless. F11 then stores 1.
    f.Button_ElektrClick();
    EXPECT_EQ(f.Edit_Elektr->text(), "850.00");
    EXPECT_EQ(f.Edit_Nal->text(), "0.00");
    EXPECT_EQ(TheSettings().SposOplNal, 0);
    TAForm14 next;
    next.FormShow();
    EXPECT_EQ(next.Edit_Elektr->text(), "850.00");
    next.Button_NalClick();
    EXPECT_EQ(next.Edit_Nal->text(), "850.00");
    EXPECT_EQ(TheSettings().SposOplNal, 1);
}

TEST_F(PaymentDialogTest, TheRegisterBringsTheContactFieldAndTheFiscalTick) {
    struct Case {
        bool fisReg, allowUntick;
        int height;
        bool contact, tick;
    };
    // The register adds 75 pixels of height (415 to 490) for the contact field. The fiscal tick
    // shows only when unticking it is also allowed.
    for (const Case& c : {Case{false, true, 415, false, false}, Case{true, false, 490, true, false},
                          Case{true, true, 490, true, true}}) {
        TheSettings().IspFisReg = c.fisReg;
        TheSettings().RazrIgnorFisReg = c.allowUntick;
        TAForm14 f;
        EXPECT_EQ(f.height(), c.height);
        EXPECT_EQ(!f.Edit_TelEmail->isHidden(), c.contact);
        EXPECT_EQ(!f.Edit_TelEmail->isReadOnly(), c.contact);
        EXPECT_EQ(!f.Check_PechFisReg->isHidden(), c.tick);
    }
    // The contact goes to the register cleaned; unticking asks the password.
    TheSettings().IspIgnorFisReg = true;
    TheSettings().IgnorFisReg = "55";
    TAForm14 f;
    // The leading and trailing spaces and the apostrophe must not reach the register's contact.
    f.Edit_TelEmail->setText(QStringLiteral(" guest@mail.example' "));
    // The first untick is answered with "11", which is wrong, and the box stays ticked. The second
    // is answered with the password "55", and the tick goes.
    dialogs->inputs = {QString("11"), QString("55")};
    f.Check_PechFisReg->click();
    EXPECT_TRUE(f.Check_PechFisReg->isChecked()); // wrong password
    f.Check_PechFisReg->click();
    EXPECT_FALSE(f.Check_PechFisReg->isChecked());
    f.FormShow();
    f.Button_OplClick();
    EXPECT_TRUE(TheDialogExchange().DialogOk);
    EXPECT_FALSE(TheDialogExchange().PechFiskal);
    EXPECT_EQ(TheDialogExchange().ChekKontakt, "guest@mail.example");
}

} // namespace

namespace {

// The cashless part goes through the card terminal as a sale when paying and
// as a refund when goods are returned.
TEST_F(PaymentDialogTest, TheCardTerminalSellsOnPaymentAndRefundsOnReturn) {
    struct Case {
        const char* what;
        bool refund;
        const char* operation;
    };
    // The terminal log must hold OperationType=0 for a sale and OperationType=1 for a refund,
    // written exactly once per payment.
    const Case cases[] = {{"payment", false, "OperationType=0"}, {"return", true, "OperationType=1"}};
    for (const Case& c : cases) {
        TheSettings().IspPayCARD = true;
        TheSettings().KodVal = "643";
        auto dev = std::make_unique<RecordingDevice>("AddIn.PayCARD");
        RecordingDevice* terminal = dev.get();
        // The terminal driver is installed before the dialog is made, so the cashless part goes
        // through this recorder.
        TheDeviceDrivers().PayCardDriver = std::move(dev);
        TAForm14 f;
        f.setRefund(c.refund);
        f.FormShow();
        f.Button_ElektrClick(); // all of it cashless
        f.Button_OplClick();
        EXPECT_TRUE(TheDialogExchange().DialogOk) << c.what;
        EXPECT_EQ(terminal->log.value(0), c.operation) << c.what;
        EXPECT_EQ(terminal->log.filter("OperationType").size(), 1) << c.what;
        // Released after each case, so the next case installs a fresh recorder with an empty log.
        ReleaseDeviceDriversAtClose();
    }
}

} // namespace
