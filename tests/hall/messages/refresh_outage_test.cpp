// The hall's refresh while the shared database is gone: the notice over the
// window and the status panel tell it in the UI language, without a box, and
// the notice goes once the server answers again.
#include "support/wait_until.h"
#include "core/db/db_fixture.h"

#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/sync_tick.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/hall_widgets.h"
#include "hall/messages/message_display.h"
#include "hall/messages/message_outbox.h"
#include "hall/messages/text_message_dialog.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "support/db_outage.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace dbtest;

namespace {

class RefreshOutage : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        Settings& s = TheSettings();
        s.IspolZvuk = false;
        s.LangIndex = 1;
        ApplyLanguage();
        s.WorkMode = 1;
        s.AvtoDobav = true;
        TheDbGlobals().CompId = 1;
    }
    void TearDown() override {
        outage.end();
        SetSyncView(nullptr);
        DbTest::TearDown();
    }

    testsupport::OutageDialogs dialogs;
    testsupport::DbOutage outage;
};

TEST_F(RefreshOutage, TheLostServerIsToldInTheUiLanguageAndTheNoticeGoesWhenItIsBack) {
    TAForm1 form;
    InstallNetworkRefresh();
    ASSERT_EQ(outage.start(), QString());
    outage.begin(testsupport::Outage::Stopped);
    QTimer* timer = form.TimerAnalizDB;
    timer->start(1);
    QLabel* notice = nullptr;
    KAVIO_ASSERT_SOON((notice = form.findChild<QLabel*>(QStringLiteral("ConnectionNotice"))) && !notice->isHidden(),
                      10000);
    timer->stop();
    const QString noLink = ProgramTextIn(QStringLiteral("en"), ProgramTextId::DbNoLink);
    EXPECT_EQ(notice->text().toStdString(), noLink.toStdString());
    auto* panel = form.statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanelDb"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text().toStdString(), noLink.toStdString());
    EXPECT_TRUE(dialogs.messages.empty()) << "the waiter goes on without a box";

    ASSERT_TRUE(outage.back());
    timer->start(1);
    KAVIO_ASSERT_SOON(notice->isHidden(), 10000);
    timer->stop();
    EXPECT_EQ(panel->text().toStdString(),
              ProgramTextIn(QStringLiteral("en"), ProgramTextId::DbLinkBack).toStdString());
}

// A text to the kitchen sent from the order menu while the server is gone:
// the waiter is told, without a box, in the UI language that it is not sent yet.
TEST_F(RefreshOutage, AMessageSentWhileTheServerIsGoneIsToldInTheUiLanguage) {
    TAForm1 form;
    TheSettings().SoobKyh = true;
    ASSERT_EQ(outage.start(), QString());
    outage.begin(testsupport::Outage::Stopped);
    emit TheHallWidgets()->ListView3->customContextMenuRequested(QPoint(1, 1));
    QAction* send = nullptr;
    for (QAction* a : PopupMenu3()->actions())
        if (a->objectName() == QLatin1String("OtprSoobKyh"))
            send = a;
    ASSERT_NE(send, nullptr);
    dialogs.dialogHandlers.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<TAForm30&>(d);
        dialog.Memo_Soob->setPlainText(QStringLiteral("Нет хлеба"));
        dialog.Button_OK->click();
        return d.result();
    });
    send->trigger();
    // The text waits to be sent again; the waiter goes on without a box.
    QLabel* notice = nullptr;
    KAVIO_ASSERT_SOON((notice = form.findChild<QLabel*>(QStringLiteral("PassingNotice"))) && !notice->isHidden(),
                      10000);
    EXPECT_EQ(notice->text().toStdString(),
              ProgramTextIn(QStringLiteral("en"), ProgramTextId::MessageNotSentYet).toStdString());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(MessagesOnTheirWay(), 1);
}

} // namespace
