// Sending messages on the test server: the kitchen's order-ready and
// come-to-the-kitchen rows, the texts to the kitchen and to the accountant
// with their journal link, and a message on its way back into a hall window.
#include "core/db/db_fixture.h"
#include "support/refresh_pass.h"

#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "hall/hall_widgets.h"
#include "hall/messages/hall_messages.h"
#include "hall/messages/message_display.h"
#include "hall/messages/message_outbox.h"
#include "hall/messages/text_message_dialog.h"
#include "platform/alert/alert_window.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "support/wait_until.h"
#include "hall/waiter_login.h"
#include "hall/dialogs/touch_menu_dialog.h"
#include "hall/editing/order_popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeView>

#include <QPlainTextEdit>
#include <QPushButton>

using namespace dbtest;

namespace {

// The database layer is installed, sound is off, and dialogs are scripted, so each modal dialog
// runs a queued handler and is recorded by name. The UI line provider answers only the line
// numbers these tests use; any other number gives an empty string.
class Sending : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        TheSettings().IspolZvuk = false;
        dialogs = std::make_unique<ScriptedDialogService>();
        SetUiLineProvider([](int n) {
            switch (n) {
            case 363: return QStringLiteral("Отправка сообщения на Кухню");
            case 1004: return QStringLiteral("Отправка сообщения Бухгалтеру");
            case 41: return QStringLiteral("Кухня");
            case 367: return QStringLiteral("Подойдите на кухню");
            default: return QString();
            }
        });
    }
    // The scripted dialogs go first, then the sync view is cleared before the database fixture
    // tears down.
    void TearDown() override {
        dialogs.reset();
        SetSyncView(nullptr);
        DbTest::TearDown();
    }

    // The next message dialog gets `text` typed and ends with `button`.
    void typeInDialog(const QString& text, bool send = true) {
        // Handlers run in queue order, one per dialog opened. With send false, the dialog returns
        // Rejected without pressing OK, so nothing is sent.
        dialogs->dialogHandlers.push_back([=](QDialog& d) {
            auto& dialog = dynamic_cast<TAForm30&>(d);
            dialog.Memo_Soob->setPlainText(text);
            if (!send)
                return int(QDialog::Rejected);
            dialog.Button_OK->click();
            return d.result();
        });
    }

    // A kitchen order is appended to the model's ListKuhn with ID_ZAV 2. The returned reference
    // stays valid while the list keeps the unique_ptr, because moving the pointer does not move
    // the object.
    static AListKuhn& kitchenOrder(qint32 table, quint8 order, qint32 worker, qint32 panel) {
        auto k = std::make_unique<AListKuhn>();
        k->ID_ZAV = 2;
        k->Stol = table;
        k->Zakaz = order;
        k->ID_OB = worker;
        k->NPanel = panel;
        TheModel().ListKuhn.push_back(std::move(k));
        return *TheModel().ListKuhn.back();
    }

    // The messages sent go out on the database thread: until they are stored.
    static void WaitForTheMessages() { KAVIO_ASSERT_SOON(MessagesOnTheirWay() == 0, 10000); }

    std::unique_ptr<ScriptedDialogService> dialogs;
};

// There are orders only on panels 3 and 5. The two Menu366 clicks and the Menu367 click on panel 3
// give three rows, in click order.
TEST_F(Sending, TheKitchenTellsTheHallAnOrderIsReadyOrAWaiterIsWanted) {
    kitchenOrder(4, 1, 7, 3);
    kitchenOrder(0, 0, 0, 5);
    const TDateTime before = ServerNow();
    Menu366Click(QStringLiteral("ExPanel3"));
    Menu366Click(QStringLiteral("ExPanel5"));
    Menu367Click(QStringLiteral("ExPanel3"));
    // A panel without an order, and a name without a number, send nothing.
    Menu366Click(QStringLiteral("ExPanel9"));
    Menu367Click(QStringLiteral("ExPanel"));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // The rows are written on the database thread, so they are read only after MessagesOnTheirWay
    // reaches 0.
    WaitForTheMessages();

    DbQuery q(QStringLiteral("select ID_ZAV, ID_OB, NAPRV, DAT, TEXT, UDAL_DT from SOOB order by ID"));
    q.exec();
    struct Row {
        qint32 zav, ob, naprv;
    };
    std::vector<Row> rows;
    while (q.next()) {
        rows.push_back({q.intField("ID_ZAV"), q.intField("ID_OB"), q.intField("NAPRV")});
        EXPECT_GE(q.realField("DAT"), before);
        // These rows carry no text and are not deleted.
        EXPECT_TRUE(q.isNull("TEXT"));
        EXPECT_TRUE(q.isNull("UDAL_DT"));
    }
    q.finish();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].naprv, 41);
    EXPECT_EQ(rows[0].zav, 2);
    EXPECT_EQ(rows[0].ob, 7);
    EXPECT_EQ(rows[1].naprv, 0);
    // The panel 5 order has worker 0. It is stored as NULL and read back as 0; the count below
    // confirms that exactly one row has a NULL ID_OB.
    EXPECT_EQ(rows[1].ob, 0); // no waiter: NULL
    EXPECT_EQ(rows[2].naprv, 7777);
    EXPECT_EQ(rows[2].ob, 7);
    EXPECT_EQ(One("select count(*) from SOOB where ID_OB is null", "COUNT"), QStringLiteral("1"));
}

TEST_F(Sending, ClosingAPanelSendsTheReadyMessageOnlyWhenAsked) {
    const AListKuhn& order = kitchenOrder(4, 1, 7, 0);
    TheSettings().ZakrZakSoob = false;
    // With ZakrZakSoob off, the call returns false and stores no row. Turning it on makes the same
    // order send a row with NAPRV 41.
    EXPECT_FALSE(SendReadyOnPanelClose(order));
    EXPECT_EQ(Count("select count(*) from SOOB"), 0);
    TheSettings().ZakrZakSoob = true;
    EXPECT_TRUE(SendReadyOnPanelClose(order));
    WaitForTheMessages();
    EXPECT_EQ(One("select NAPRV from SOOB", "NAPRV"), QStringLiteral("41"));
}

TEST_F(Sending, ATextGoesToItsAddressAndTheJournalPointsAtItsOwnRow) {
    TheSettings().CurZavedId = 3;
    // The current venue (3) and worker (7) become the ID_ZAV and ID_OB of the rows sent.
    TheModel().CurOB->ID = 7;
    // Another workstation's message moves the generator meanwhile: the journal
    // still links this workstation's own row.
    Sql("insert into SOOB (ID_ZAV, NAPRV) values (1, 41)");
    // The stored text is trimmed at both ends. The markup is kept exactly as typed.
    typeInDialog(QStringLiteral("  Нет хлеба! <b>Срочно</b>  "));
    OtprSoobKyhClick();
    typeInDialog(QStringLiteral("Счёт за газ"));
    OtprSoobBuhgClick();
    EXPECT_EQ(dialogs->dialogs, (QStringList{QStringLiteral("TAForm30"), QStringLiteral("TAForm30")}));
    WaitForTheMessages();

    // The join keeps only rows that have a LOG entry with NTAB 8 and IDIZM equal to SOOB.ID. The
    // row inserted directly has none, so exactly the two sent rows appear, each with its own log
    // action.
    DbQuery q(
        QStringLiteral("select SOOB.ID, SOOB.ID_ZAV, SOOB.ID_OB, SOOB.NAPRV, SOOB.TEXT, LOG.DEYSTV, LOG.NTAB from "
                       "SOOB join LOG on LOG.IDIZM=SOOB.ID and LOG.NTAB=8 order by SOOB.ID"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intField("NAPRV"), 9999);
    EXPECT_EQ(q.intField("ID_ZAV"), 3);
    EXPECT_EQ(q.intField("ID_OB"), 7);
    EXPECT_EQ(q.textField("TEXT"), QStringLiteral("Нет хлеба! <b>Срочно</b>"));
    EXPECT_EQ(q.intField("DEYSTV"), 44); // LogEvent::KitchenMessageSent
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intField("NAPRV"), 9555);
    EXPECT_EQ(q.textField("TEXT"), QStringLiteral("Счёт за газ"));
    EXPECT_EQ(q.intField("DEYSTV"), 66); // LogEvent::AccountantMessageSent
    EXPECT_FALSE(q.next());
    q.finish();
}

TEST_F(Sending, NothingIsSentWhenCancelledLeftEmptyOrLocked) {
    // The three attempts are: cancelled, whitespace only, and sent while the order is locked.
    typeInDialog(QStringLiteral("Отменено"), false);
    OtprSoobKyhClick();
    typeInDialog(QStringLiteral("   "));
    OtprSoobKyhClick();
    TheDialogExchange().ZakazLocked = true;
    typeInDialog(QStringLiteral("Заблокировано"));
    OtprSoobBuhgClick();
    // The locked worker never saw the dialog.
    EXPECT_EQ(dialogs->dialogs.size(), 2);
    // None of the three attempts queued a message, wrote a SOOB row or wrote a LOG row.
    EXPECT_EQ(MessagesOnTheirWay(), 0);
    EXPECT_EQ(Count("select count(*) from SOOB"), 0);
    EXPECT_EQ(Count("select count(*) from LOG"), 0);
}

TEST_F(Sending, TheSendButtonWaitsForATextAndTheTextIsCutToTheColumn) {
    TAForm30 dialog(QStringLiteral("Отправка"));
    // OK stays disabled while the text is empty or blank.
    EXPECT_FALSE(dialog.Button_OK->isEnabled());
    dialog.Memo_Soob->setPlainText(QStringLiteral("  "));
    EXPECT_FALSE(dialog.Button_OK->isEnabled());
    dialog.Memo_Soob->setPlainText(QString(1200, QLatin1Char('a')));
    EXPECT_TRUE(dialog.Button_OK->isEnabled());
    // A 1200-character text enables OK, but messageText returns only MaxTextLength characters.
    EXPECT_EQ(dialog.messageText().size(), TAForm30::MaxTextLength);
}

TEST_F(Sending, AComeToTheKitchenMessageReachesAHallWindowEscaped) {
    // The worker's name contains markup and an ampersand, so the hall window must show them
    // escaped.
    Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (7, 1, '<i>Анна</i> & Co', 2)");
    // The order is moved to venue 1, the same venue as worker 7.
    kitchenOrder(2, 0, 7, 1).ID_ZAV = 1;
    Menu367Click(QStringLiteral("ExPanel1"));
    WaitForTheMessages();

    TAForm1 form;
    InstallNetworkRefresh();
    TheSettings().WorkMode = 1;
    // These settings make the hall's refresh pass pick up the stored message.
    TheSettings().PoluSoob = 2;
    testsupport::RunRefreshPass();
    AlertWindow* alert = TheHallWidgets()->AdvAlertWindow1;
    ASSERT_EQ(alert->messageCount(), 1);
    EXPECT_TRUE(alert->messageHtml(0).endsWith(
        QStringLiteral(" <hr><br><b>&lt;i&gt;Анна&lt;/i&gt; &amp; Co - Подойдите на кухню</b>")))
        << alert->messageHtml(0).toStdString();
    EXPECT_TRUE(alert->messageHtml(0).startsWith(QStringLiteral("Кухня  ")));
    // Reading the message into the window marks its row deleted, so no row is left with a NULL
    // UDAL_DT.
    EXPECT_EQ(Count("select count(*) from SOOB where UDAL_DT is null"), 0);
    // The sync view is cleared while the form still exists.
    SetSyncView(nullptr);
}

// The items are made by the hall's build (InstallHallMessageItems) and join the
// menu when it opens, as the user opens it: a right click on the order list.
TEST_F(Sending, TheOrderMenuAndTheTouchMenuSendTheTexts) {
    TAForm1 form;
    TheSettings().WorkMode = 1;
    TheSettings().SoobKyh = true;
    TheSettings().SoobBuhg = false;
    // Emitting the context menu signal opens the menu the way a right click does, which adds the
    // message items.
    emit TheHallWidgets()->ListView3->customContextMenuRequested(QPoint(1, 1));
    auto item = [](const char* name) -> QAction* {
        for (QAction* a : PopupMenu3()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    };
    ASSERT_NE(item("OtprSoobKyh"), nullptr);
    ASSERT_NE(item("OtprSoobBuhg"), nullptr);
    EXPECT_TRUE(item("OtprSoobKyh")->isVisible());
    // Both items exist, but each one's visibility follows its own setting.
    EXPECT_FALSE(item("OtprSoobBuhg")->isVisible()); // SoobBuhg is off
    typeInDialog(QStringLiteral("Из меню"));
    item("OtprSoobKyh")->trigger();

    // The touch menu's button of the same item.
    TheSettings().SoobBuhg = true;
    form.PageControl1->setCurrentIndex(TAForm1::PageHall);
    form.show();
    TheHallWidgets()->ButtonLabel_SensorPM->setEnabled(true);
    TheHallWidgets()->ButtonLabel_SensorPM->show();
    ASSERT_TRUE(TheHallWidgets()->ButtonLabel_SensorPM->isVisible());
    // The touch menu handler looks up the button whose item name is OtprSoobBuhg and clicks it.
    // That opens the accountant dialog, which the next queued handler fills.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& menu = dynamic_cast<TAForm19&>(d);
        for (int code = 0; code < TouchActionCount; ++code)
            if (QString::fromLatin1(TouchMenuItemNames[size_t(code)]) == QLatin1String("OtprSoobBuhg"))
                menu.button(code)->click();
        return int(QDialog::Accepted);
    });
    typeInDialog(QStringLiteral("Из сенсорного меню"));
    TheHallWidgets()->ButtonLabel_SensorPM->click();
    // The dialogs are recorded in the order they open: the kitchen text dialog, the touch menu,
    // then the accountant text dialog.
    EXPECT_EQ(dialogs->dialogs, (QStringList{"TAForm30", "AForm19", "TAForm30"}));
    WaitForTheMessages();
    // Each text is stored under its own address, one for the kitchen and one for the accountant.
    EXPECT_EQ(One("select TEXT from SOOB where NAPRV=9999", "TEXT"), QStringLiteral("Из меню"));
    EXPECT_EQ(One("select TEXT from SOOB where NAPRV=9555", "TEXT"), QStringLiteral("Из сенсорного меню"));
}

} // namespace
