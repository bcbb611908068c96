// The hall's "Печать Чека" and "Оплачено" in the running program: a table's
// order billed and paid with the buttons and the keys, and after a restart
// the check is in the shift and the table is free.
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "hall/tables/table_buttons.h"
#include "platform/report/report_print.h"
#include "pay_session.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST_F(PaySession, AnOrderPaidWithTheHallButtonIsInTheShiftAfterARestart) {
    WriteRestaurant();
    TAForm1& w = Start();
    auto* pay = w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    ASSERT_NE(pay, nullptr);
    ASSERT_NE(w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek")), nullptr);
    ASSERT_NE(w.findChild<QAction*>(QStringLiteral("ActionShift_C")), nullptr);
    auto* payKeys = w.findChild<QAction*>(QStringLiteral("ActionShift_O"));
    ASSERT_NE(payKeys, nullptr);

    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(0));
    pay->click();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sum_Itg, 500);
    EXPECT_EQ(TheModel().ListKas[0]->NStol, 4);
    EXPECT_TRUE(TheModel().ListStolK[4]->PLStol[0]->PLStol.empty());

    // The keys pay the next order the same way.
    ASSERT_TRUE(Order(0));
    payKeys->trigger();
    ASSERT_EQ(TheModel().ListKas.size(), 2u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[1]->Sum_Itg, 250);
    Close();

    Start();
    EXPECT_EQ(TheModel().ListKas.size(), 2u);
    for (const auto& order : TheModel().ListStolK[4]->PLStol)
        EXPECT_TRUE(order->PLStol.empty());
    Close();
}

// "Перед оплатой не происходила печать чека. Печатать?" comes only when the
// order's bill was not printed with "Печать Чека", with change or without.
TEST_F(PaySession, TheCheckQuestionComesOnlyWhenTheBillWasNotPrinted) {
    struct Case {
        const char* what;
        bool bill;    // "Печать Чека" before "Оплачено"
        QString cash; // typed into the payment dialog; empty: no dialog
        bool asked;
        double change;
    };
    const Case cases[] = {
        {"bill printed, paid exactly", true, {}, false, 0},
        {"bill printed, cash with change", true, QStringLiteral("1000"), false, 750},
        {"no bill", false, {}, true, 0},
        {"no bill, cash with change", false, QStringLiteral("1000"), true, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::remove(f.filePath());
        RecordingPrintSink printers;
        SetPrintSink(&printers);
        WriteRestaurant([&](Settings& s) {
            s.COb = true;
            s.PrinterOb = QStringLiteral("Hall");
            s.IspSposOpl = !c.cash.isEmpty();
        });
        TAForm1& w = Start();
        SelectTableByIndex(4);
        ASSERT_TRUE(Order(0));
        if (c.bill)
            w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek"))->click();
        dialogs->messages.clear();
        dialogs->answers = {MsgAnswer::No};
        dialogs->dialogHandlers = {[&](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("Edit_Nal"))->setText(c.cash);
            d.findChild<QPushButton*>(QStringLiteral("Button_Opl"))->click();
            return d.result();
        }};
        w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
        bool asked = false;
        for (const MessageRequest& m : dialogs->messages)
            asked = asked || m.text.contains(QStringLiteral("Перед оплатой не происходила печать чека"));
        EXPECT_EQ(asked, c.asked);
        ASSERT_EQ(TheModel().ListKas.size(), 1u);
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sdacha, c.change);
        Close();
        SetPrintSink(nullptr);
    }
}

// A bill the printer did not take leaves the order unbilled: the payment
// asks for the check again and prints it.
TEST_F(PaySession, ABillThePrinterRefusedIsOfferedAgainAtThePayment) {
    RecordingPrintSink printers;
    printers.failPrint = true;
    SetPrintSink(&printers);
    WriteRestaurant([](Settings& s) {
        s.COb = true;
        s.PrinterOb = QStringLiteral("Hall");
    });
    TAForm1& w = Start();
    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    dialogs->messages.clear();
    w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek"))->click();
    EXPECT_FALSE(dialogs->messages.isEmpty()); // the printer's reason
    const AListStol& order = *TheModel().ListStolK[4]->PLStol[0];
    EXPECT_GT(order.NChek, 0);
    EXPECT_FALSE(order.BPChek);
    EXPECT_FALSE(order.BPChekR);

    printers.failPrint = false;
    dialogs->messages.clear();
    dialogs->answers = {MsgAnswer::Yes};
    w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
    bool asked = false;
    for (const MessageRequest& m : dialogs->messages)
        asked = asked || m.text.contains(QStringLiteral("Перед оплатой не происходила печать чека"));
    EXPECT_TRUE(asked);
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(printers.jobs.size(), 1u);
    Close();
    SetPrintSink(nullptr);
}

} // namespace
