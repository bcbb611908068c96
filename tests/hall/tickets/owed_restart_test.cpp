// What a kitchen printer owes after its ticket was refused, across a close
// and a start of the program: with both kitchen printers on, the first
// takes the ticket on the private CUPS server's queue and the second, a
// queue that rejects jobs, refuses it; once the program has been closed and
// started again, the next service check prints the owed dish on the second
// printer alone.
#include "platform/report/report_print.h"
#include "support/cups_queue.h"
#include "support/program_session.h"

#include "hall/tables/table_buttons.h"

#include <QFileInfo>
#include <QPushButton>

class OwedTicketsSession : public ProgramSession {};

TEST_F(OwedTicketsSession, WhatARefusingPrinterOwesIsPrintedAfterARestart) {
    const QString good = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString refusing = qEnvironmentVariable("KAVIO_CUPS_REJECTING");
    KAVIO_REQUIRE_CUPS_SERVER(good.isEmpty() || refusing.isEmpty());
    SetPrintSink(nullptr);
    Settings& s = StartsInTheHall();
    s.IspDanBO = false;
    s.COb = s.COb2 = false;
    s.CK = s.CK2 = true;
    s.PrinterK = good;
    s.PrinterK2 = refusing;
    s.KolCopChek = 1;
    AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 250);
    SaveRestaurant();

    TAForm1& w = Start();
    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    auto* serviceCheck = w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_ZakKuh"));
    ASSERT_NE(serviceCheck, nullptr);
    ASSERT_TRUE(serviceCheck->isVisible());
    serviceCheck->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.contains(refusing)) << dialogs->messages[0].text.toStdString();
    Close();

    // The second printer takes jobs again.
    RecordingPrintSink printers;
    printers.printers = {good, refusing};
    SetPrintSink(&printers);
    TAForm1& again = Start();
    SelectTableByIndex(4);
    dialogs->messages.clear();
    again.findChild<QPushButton*>(QStringLiteral("ButtonLabel_ZakKuh"))->click();
    EXPECT_TRUE(dialogs->messages.empty());
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].job.printerName, refusing);
    EXPECT_TRUE(printers.jobs[0].textList().contains(QStringLiteral("Борщ")));

    // Printed: nothing is owed any more, now or after the next start.
    Close();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("tickets_owed.json"))));
    Start();
    SelectTableByIndex(4);
    form->findChild<QPushButton*>(QStringLiteral("ButtonLabel_ZakKuh"))->click();
    EXPECT_EQ(printers.jobs.size(), 1u);
    Close();
    SetPrintSink(nullptr);
}
