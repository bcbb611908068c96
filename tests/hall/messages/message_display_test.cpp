// How the hall shows the refresh's messages: the pop-up window with every
// text escaped, or a message box; the hidden window emptied before new ones.
#include "hall/hall_test_base.h"

#include "core/sync/sync_tick.h"
#include "hall/hall_widgets.h"
#include "hall/messages/hall_messages.h"
#include "hall/messages/message_display.h"
#include "platform/alert/alert_window.h"

#include "core/db/db_connection.h"
#include "shell/main_window.h"

#include "support/wait_until.h"
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

namespace {

// BuildAlertMessage escapes everything the caller supplies: quotes, angle brackets and ampersands
// in the title, the sender and each body line. Only the window's own tags stay markup: the <br>
// after the title, the <b> around the sender and around each body line, and the <hr>.
TEST(AlertForm, OnlyTheWindowsOwnTagsAreMarkup) {
    DisplayMessage kitchen;
    kitchen.title = QStringLiteral("Кафе <i>\"Сад\"</i>");
    kitchen.senderBold = QStringLiteral("<b>Анна</b>");
    kitchen.senderTail = QStringLiteral("  14.12.2025 12:00:00");
    kitchen.body << QStringLiteral("a & b <script>x</script>");
    // The layout in order is the title, then <br>, the sender in bold, the tail as is, a space and
    // <hr>, and then each body line as <br><b>…</b>.
    EXPECT_EQ(
        BuildAlertMessage(kitchen).html(),
        QStringLiteral("Кафе &lt;i&gt;&quot;Сад&quot;&lt;/i&gt;<br><b>&lt;b&gt;Анна&lt;/b&gt;</b>  14.12.2025 12:00:00"
                       " <hr><br><b>a &amp; b &lt;script&gt;x&lt;/script&gt;</b>"));

    // With no sender, the title is followed directly by " <hr>".
    DisplayMessage ready;
    ready.title = QStringLiteral("Готово на кухне  14.12.2025 12:00:00");
    ready.body << QStringLiteral("Столик № 4") << QStringLiteral("Борщ = 2");
    // With two body lines there is an extra <br> between the bold lines, so they appear separated
    // by a blank line.
    EXPECT_EQ(BuildAlertMessage(ready).html(),
              QStringLiteral("Готово на кухне  14.12.2025 12:00:00 <hr><br><b>Столик № 4</b><br><br><b>Борщ = 2</b>"));
    // The message box version uses no HTML. The title and each body line are joined by "\r\r"
    // followed by 15 spaces.
    EXPECT_EQ(MessageBoxText(ready), QStringLiteral("Готово на кухне  14.12.2025 12:00:00\r\r") + QString(15, ' ') +
                                         QStringLiteral("Столик № 4\r\r") + QString(15, ' ') +
                                         QStringLiteral("Борщ = 2"));
}

TEST(KitchenPanelNames, GiveThePanelIndex) {
    // Only "ExPanel" followed by nothing but digits gives an index. A name with no digits, a
    // non-digit suffix, a trailing letter or an empty name gives -1.
    const std::vector<std::pair<const char*, int>> cases = {{"ExPanel0", 0}, {"ExPanel12", 12}, {"ExPanel100", 100},
                                                            {"ExPanel", -1}, {"ExPanelX", -1},  {"ExPanel1a", -1},
                                                            {"", -1}};
    for (auto [name, index] : cases)
        EXPECT_EQ(KitchenPanelIndex(QString::fromLatin1(name)), index) << name;
}

// Each test gets a fresh hall with sound turned on and a 1000×700 form. It also gets the pop-up
// window the hall widgets hold; the fixture only points at it.
class HallView : public HallTestBase {
protected:
    void SetUp() override {
        ResetHall({});
        // Sound is on so that showing a pop-up message produces the Information beep checked
        // below.
        TheSettings().IspolZvuk = true;
        BuildForm(1000, 700);
        alert = TheHallWidgets()->AdvAlertWindow1;
        ASSERT_NE(alert, nullptr);
    }
    HallSyncView view;
    AlertWindow* alert = nullptr;
};

TEST_F(HallView, AMessageGoesIntoThePopUpEscapedAndBeeps) {
    DisplayMessage m;
    m.title = QStringLiteral("Бухгалтер  14.12.2025 12:00:00");
    m.body << QStringLiteral("<a href=\"x\">Зайдите</a>");
    view.showAlertMessage(m);
    ASSERT_EQ(alert->messageCount(), 1);
    EXPECT_EQ(alert->messageHtml(0), QStringLiteral("Бухгалтер  14.12.2025 12:00:00 <hr><br><b>&lt;a href=&quot;x&quot;"
                                                    "&gt;Зайдите&lt;/a&gt;</b>"));
    EXPECT_TRUE(alert->isVisible());
    // Closing does not empty the window, so a hidden window still holds its messages until
    // clearHiddenAlert runs.
    EXPECT_FALSE(alert->clearOnClose());
    EXPECT_EQ(dialogs->beeps, QList<BeepKind>{BeepKind::Information});
    EXPECT_EQ(view.alertMessageCount(), 1);

    // Hidden with its message: emptied before the next one is read.
    alert->hide();
    // clearHiddenAlert is called only after hide(); the count then drops from 1 to 0.
    view.clearHiddenAlert();
    EXPECT_EQ(view.alertMessageCount(), 0);
}

TEST_F(HallView, AMessageBoxAndTheOrderTabShown) {
    view.showMessageBox(QStringLiteral("Касса"));
    ASSERT_EQ(dialogs->messages.size(), 1);
    // The box text is padded with 15 spaces on both sides of the given text.
    EXPECT_EQ(dialogs->messages[0].text, QString(15, ' ') + QStringLiteral("Касса") + QString(15, ' '));

    QTabBar* tabs = TheHallWidgets()->PageControlKZ;
    ASSERT_NE(tabs, nullptr);
    // With every tab removed, shownOrderTab reports -1.
    while (tabs->count() > 0)
        tabs->removeTab(0);
    EXPECT_EQ(view.shownOrderTab(), -1);
    tabs->addTab(QStringLiteral(" 5.1 "));
    const int second = tabs->addTab(QStringLiteral(" 5.4 "));
    tabs->setCurrentIndex(second);
    // With no tab data, the number comes from the current tab's caption; " 5.4 " gives 3 here.
    EXPECT_EQ(view.shownOrderTab(), 3);
    tabs->setTabData(second, 6);
    // Data set on the tab takes precedence over the caption, so 6 is returned.
    EXPECT_EQ(view.shownOrderTab(), 6);
}

TEST_F(HallView, ALostLinkIsShownWithoutABoxAndGoesOnceItIsBack) {
    const QString lost = DbErrorStaffText(DbErrorKind::Connection);
    // A lost connection shows no box. Its text goes to both the notice over the window and the
    // database panel in the status bar.
    view.reportError(lost);
    EXPECT_TRUE(dialogs->messages.empty());
    auto* notice = AForm1()->findChild<QLabel*>(QStringLiteral("ConnectionNotice"));
    auto* panel = AForm1()->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanelDb"));
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), lost);
    EXPECT_EQ(panel->text(), lost);

    // After connectionRestored the notice is hidden. The panel stays visible but with a different
    // text.
    view.connectionRestored();
    EXPECT_TRUE(notice->isHidden());
    EXPECT_NE(panel->text(), lost);
    EXPECT_FALSE(panel->isHidden());

    // Other failures keep their box.
    view.reportError(DbErrorStaffText(DbErrorKind::Other));
    // Any other database failure still opens exactly one box.
    EXPECT_EQ(dialogs->messages.size(), 1u);

    // A passing notice, closed by a click.
    view.showNotice(QStringLiteral("Заказ 1 стола 3 уже открыт на другом рабочем месте."));
    auto* passing = AForm1()->findChild<QLabel*>(QStringLiteral("PassingNotice"));
    ASSERT_NE(passing, nullptr);
    EXPECT_FALSE(passing->isHidden());
    // The passing notice hides on a click and adds no box; the count stays at the earlier one.
    QTest::mouseClick(passing, Qt::LeftButton);
    EXPECT_TRUE(passing->isHidden());
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

// The word that the link is back does not stay: it goes after a while on
// its own, and at once with the status bar's next text. The panel takes no
// room once gone, so the clock beside it is whole again.
TEST_F(HallView, TheWordThatTheLinkIsBackGoesAfterAWhileOrWithTheNextStatusText) {
    // The first report creates the status panel, so it can be looked up.
    view.reportError(DbErrorStaffText(DbErrorKind::Connection));
    QLabel* panel = AForm1()->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanelDb"));
    ASSERT_NE(panel, nullptr);
    // Each of two rounds checks that after restoring, the panel is still shown at once and then
    // hides by itself within 20 seconds.
    for (int round = 0; round < 2; ++round) {
        view.reportError(DbErrorStaffText(DbErrorKind::Connection));
        view.connectionRestored();
        EXPECT_FALSE(panel->isHidden()) << round;
        KAVIO_ASSERT_SOON(panel->isHidden(), 20000);
    }
    view.reportError(DbErrorStaffText(DbErrorKind::Connection));
    view.connectionRestored();
    // A new status bar message hides the restored panel immediately, without waiting.
    AForm1()->statusBar()->showMessage(QStringLiteral("Фото-логирование возобновлено"), 30000);
    EXPECT_TRUE(panel->isHidden());
    // A link lost again shows at once and stays.
    view.reportError(DbErrorStaffText(DbErrorKind::Connection));
    EXPECT_FALSE(panel->isHidden());
    // While the link is lost, another status bar text does not hide the panel.
    AForm1()->statusBar()->showMessage(QStringLiteral("Другой текст"), 30000);
    EXPECT_FALSE(panel->isHidden());
}

} // namespace
