// A kitchen ticket through the private CUPS server of the test run
// (scripts/cups.sh): the service check prints on the queue by name with two
// copies and no dialog; the queue's PDF holds the ticket twice. With
// KAVIO_SHOT_DIR set, the ticket's first page is also kept as a picture.
#include "tickets_fixture.h"

#include "shell/lang/lang.h"
#include "support/cups_queue.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

class CupsTicket : public TicketsFixture {};

TEST_F(CupsTicket, ServiceCheckOnTheTestQueue) {
    const QString queue = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    KAVIO_REQUIRE_CUPS_SERVER(queue.isEmpty() || out.isEmpty());
    SetPrintSink(nullptr);
    QFile::remove(out);

    SetUiLineProvider({}); // the program's own Russian texts
    TheSettings().LangIndex = 0;
    ApplyLanguage();
    order(2, 0).DAT_SOZD = NowDateTime() - 0.01;
    TheSettings().PrinterK = queue;
    TheSettings().KolCopChek = 2;
    TheSettings().Name_Zavd = "Ромашка";
    AListStolB& soup = dish("Борщ", 2);
    soup.Modif = "без сметаны";
    dish("Пельмени", 1);
    PrintOrderTickets();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_DOUBLE_EQ(soup.BilPet, 2);

    ASSERT_TRUE(WaitForPrintedPdf(out));
    const QString info = RunTool("pdfinfo", {out});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    const QString text = RunTool("pdftotext", {out, "-"});
    EXPECT_EQ(text.count("Чек для кухни"), 2) << text.toStdString();
    EXPECT_EQ(text.count("Борщ"), 2);
    EXPECT_TRUE(text.contains("без сметаны"));
    EXPECT_TRUE(text.contains("Ромашка"));

    if (const char* shots = std::getenv("KAVIO_SHOT_DIR")) {
        const QString png = QString::fromLocal8Bit(shots) + "/kitchen_ticket";
        RunTool("pdftoppm", {"-png", "-r", "150", "-f", "1", "-l", "1", "-singlefile", out, png});
        EXPECT_TRUE(QFile::exists(png + ".png"));
    }
    ResetLangState();
}

// A queue that does not take jobs (rejecting them, or stopped) prints no
// ticket: the lines stay unprinted, the waiter is told, and the next service
// check, on a printer that works, prints them.
TEST_F(CupsTicket, ARefusingQueueLeavesTheLinesForTheNextServiceCheck) {
    const QString good = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    KAVIO_REQUIRE_CUPS_SERVER(good.isEmpty() || qEnvironmentVariable("KAVIO_CUPS_REJECTING").isEmpty());
    SetPrintSink(nullptr);
    TheSettings().WorkMode = 1;
    auto* button = form->findChild<QPushButton*>("ButtonLabel_ZakKuh");
    ASSERT_NE(button, nullptr);
    button->show();
    for (const char* refusing : {"KAVIO_CUPS_REJECTING", "KAVIO_CUPS_STOPPED"}) {
        SCOPED_TRACE(refusing);
        const QString queue = qEnvironmentVariable(refusing);
        FreeRecordList(order(2, 0).PLStol);
        AListStolB& soup = dish("Борщ", 2);
        dialogs->messages.clear();
        TheSettings().PrinterK = queue;
        button->click();
        EXPECT_DOUBLE_EQ(soup.BilPet, 0);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages.front().text.contains(queue)) << dialogs->messages.front().text.toStdString();

        QFile::remove(out);
        dialogs->messages.clear();
        TheSettings().PrinterK = good;
        button->click();
        EXPECT_TRUE(dialogs->messages.empty());
        EXPECT_DOUBLE_EQ(soup.BilPet, 2);
        ASSERT_TRUE(WaitForPrintedPdf(out));
        EXPECT_EQ(RunTool("pdftotext", {out, "-"}).count("Борщ"), 1);
    }
}
