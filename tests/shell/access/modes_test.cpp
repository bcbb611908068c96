/*
 * Tests how the main window switches between work modes: the hall, kitchen, cash desk, settings
 * and back office. Each test sets password flags and codes in the settings and queues the answers
 * that the scripted password prompts will return. It then enters a mode through a toolbar item or
 * an Enter…Mode call. It checks which mode and page end up active and which timers run. The
 * fixture counts sync-hook ticks, so a test can tell which mode changes run the sync.
 */
#include "shell/access/access_fixture.h"

#include "platform/alert/alert_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

class ModesTest : public AccessFixture {
protected:
    void SetUp() override {
        AccessFixture::SetUp();
        // The hook is installed after the base SetUp, so every tick from then on adds to
        // syncTicks; the count only rises, and tests compare it after each mode entry.
        SetSyncTickHook([this] { ++syncTicks; });
    }
    // Mode constants double as toolbar indexes: checkedModeItem() is compared directly with
    // WorkMode values.
    void click(int item) { form->ToolBarEx1Items[item]->trigger(); }
    int syncTicks = 0;
};

TEST_F(ModesTest, ToolBarShowsTheActiveModeAfterRefusedAndAcceptedCodes) {
    TheSettings().IspParolA = true;
    TheSettings().ParolA = "100";
    TheSettings().IspParolZ = true;
    TheSettings().ParolZ = "200";
    TheSettings().ParolZ2 = "201";
    TheSettings().IspParolN = true;
    TheSettings().ParolN = "300";
    const QString service = ServiceCode();
    EnterHallMode();
    ASSERT_EQ(checkedModeItem(), ModeHall);
    ASSERT_TRUE(form->Timer3->isActive());

    struct Step {
        int item;
        std::optional<QString> typed; // nullopt: nothing asked (or cancelled)
        int workMode;
        int page;
        const char* status; // StatusPanel1 afterwards (nullptr: not checked)
    };
    // Traced: cash desk accepts ParolZ2 "201" but refuses "111"; settings refuses "301" (ParolN is
    // "300") and accepts the service code; back office refuses "1" and accepts ParolA "100";
    // kitchen and hall switch without a prompt; a refused code keeps the previous mode and page.
    const Step steps[] = {
        {ModeCashDesk, QString("111"), ModeHall, TAForm1::PageHall, nullptr}, // refused
        {ModeCashDesk, std::nullopt, ModeHall, TAForm1::PageHall, nullptr},   // cancelled
        {ModeCashDesk, QString("201"), ModeCashDesk, TAForm1::PageCashDesk, "Закрытие кассы и Отчёты"},
        {ModeSettings, QString("301"), ModeCashDesk, TAForm1::PageCashDesk, "Закрытие кассы и Отчёты"},
        {ModeSettings, service, ModeSettings, TAForm1::PageSettings, "Настройки"},
        {ModeBackOffice, QString("1"), ModeSettings, TAForm1::PageSettings, nullptr},
        {ModeBackOffice, QString("100"), ModeBackOffice, TAForm1::PageBackOffice, nullptr},
        {ModeKitchen, std::nullopt, ModeKitchen, TAForm1::PageKitchen, "Режим Кухня"},
        {ModeCashDesk, QString("2"), ModeKitchen, TAForm1::PageKitchen, "Режим Кухня"},
        {ModeHall, std::nullopt, ModeHall, TAForm1::PageHall, nullptr},
    };
    for (const Step& s : steps) {
        // Exactly one queued answer per click keeps an unused answer from being consumed by a
        // later step's prompt.
        dialogs->inputs.clear();
        dialogs->inputs.push_back(s.typed);
        click(s.item);
        // Builds the failure label from the item and the typed code, with "-" for none, so a
        // failing row can be identified.
        const std::string label = std::to_string(s.item) + " " + (s.typed ? s.typed->toStdString() : "-");
        EXPECT_EQ(TheSettings().WorkMode, s.workMode) << label;
        EXPECT_EQ(page(), s.page) << label;
        EXPECT_EQ(checkedModeItem(), s.workMode) << label;
        // The 30-second state save runs exactly while the hall is active.
        EXPECT_EQ(form->Timer3->isActive(), s.workMode == ModeHall) << label;
        if (s.status) {
            EXPECT_EQ(form->StatusPanel1->text(), QString::fromUtf8(s.status)) << label;
        }
    }
}

TEST_F(ModesTest, EachModeSetsItsRefreshIntervalAndTitle) {
    Settings& s = TheSettings();
    s.DbMode = 2;
    s.AvtoDobav = true;
    s.AvtoObovK = true;
    s.MVremZaderzh = 10;
    s.AvtoObovKI = 15;
    s.PokPolosuK = true;
    s.KolStolik = 6;
    s.Name_Zavd = QStringLiteral("Лето");
    QTimer* refresh = form->TimerAnalizDB;

    EnterHallMode();
    // Hall refresh is MVremZaderzh seconds plus 40 ms per table: 10·1000 + 6·40 = 10240 ms.
    EXPECT_EQ(refresh->interval(), 10 * 1000 + 6 * 40);
    EXPECT_TRUE(refresh->isActive());
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Kavio 2.09 - Лето"));
    EXPECT_EQ(TheHallWidgets()->AdvAlertWindow1->displayTime(), 20000); // 9000 is below the least
    EXPECT_EQ(syncTicks, 1);

    EnterKitchenMode();
    // Kitchen refresh is AvtoObovKI seconds plus 50 ms per table: 15·1000 + 6·50 = 15300 ms, and
    // the gauge counts up to the same 15.
    EXPECT_EQ(refresh->interval(), 15 * 1000 + 6 * 50);
    EXPECT_TRUE(refresh->isActive());
    EXPECT_TRUE(form->Gauge->isVisibleTo(form.get()));
    EXPECT_EQ(form->Gauge->maximum(), 15);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kavio 2.09 - Кухня  "));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Kavio 2.09 - Кухня  "));
    EXPECT_EQ(TheHallWidgets()->AdvAlertWindow1->displayTime(), 30000);
    // In the kitchen the status panel takes a third of the window width.
    EXPECT_EQ(form->StatusPanel1->width(), form->width() / 3);
    EXPECT_EQ(TheStatusState().KitchenRefreshSeconds, 0);
    EXPECT_EQ(syncTicks, 2);

    // With false no code is asked; the return is false when the mode is entered, and true only for
    // the refused entry further down.
    EXPECT_FALSE(EnterCashMode(false));
    EXPECT_FALSE(refresh->isActive()); // no refresh in the cash desk
    EXPECT_FALSE(form->Gauge->isVisibleTo(form.get()));
    EXPECT_EQ(syncTicks, 3); // coming from the kitchen

    EXPECT_FALSE(EnterBackOfficeMode(false));
    // The back office sets a 10·5000 = 50000 ms interval but leaves the timer stopped.
    EXPECT_EQ(refresh->interval(), 10 * 5000);
    EXPECT_FALSE(refresh->isActive()); // the back office has no refresh rule
    EXPECT_EQ(syncTicks, 4);

    EXPECT_FALSE(EnterCashMode(false));
    // Leaving the back office does not tick the sync, unlike leaving the kitchen.
    EXPECT_EQ(syncTicks, 4); // not from the back office

    // A refused code leaves the hall with its refresh running.
    EnterHallMode();
    s.IspParolZ = true;
    s.ParolZ = "5";
    dialogs->inputs.push_back(QString("6"));
    EXPECT_TRUE(EnterCashMode(true));
    EXPECT_EQ(page(), int(TAForm1::PageHall));
    EXPECT_TRUE(refresh->isActive());
    EXPECT_TRUE(form->Timer3->isActive());
}

TEST_F(ModesTest, StartModeNeedsNoPassword) {
    struct Case {
        int workMode;
        bool a, z, n;
        int page;
    };
    // A start mode whose own password flag is on (A for back office, Z for cash desk, N for
    // settings) falls back to the hall; the hall, the kitchen and the unknown mode 7 need none of
    // them; no case may prompt.
    const Case cases[] = {
        {ModeBackOffice, false, false, false, TAForm1::PageBackOffice},
        {ModeBackOffice, true, false, false, TAForm1::PageHall},
        {ModeHall, true, true, true, TAForm1::PageHall},
        {ModeKitchen, true, true, true, TAForm1::PageKitchen},
        {ModeCashDesk, false, false, false, TAForm1::PageCashDesk},
        {ModeCashDesk, false, true, false, TAForm1::PageHall},
        {ModeSettings, false, false, false, TAForm1::PageSettings},
        {ModeSettings, false, false, true, TAForm1::PageHall},
        {7, false, false, false, TAForm1::PageHall},
    };
    for (const Case& c : cases) {
        TheSettings().WorkMode = quint8(c.workMode);
        TheSettings().IspParolA = c.a;
        TheSettings().IspParolZ = c.z;
        TheSettings().IspParolN = c.n;
        dialogs->prompts.clear();
        // Starting each case from the welcome page makes the checked page the one EnterStartMode
        // chose.
        form->PageControl1->setCurrentIndex(TAForm1::PageWelcome);
        EnterStartMode();
        EXPECT_EQ(page(), c.page) << c.workMode << c.a << c.z << c.n;
        EXPECT_TRUE(dialogs->prompts.isEmpty());
        EXPECT_EQ(form->Timer3->isActive(), c.page == TAForm1::PageHall);
    }
}

TEST_F(ModesTest, HallEntryShowsTheTableWhoseButtonIsDown) {
    TheSettings().NadZ = QStringLiteral("  Заказ столика № ");
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    SelectTableByIndex(3);
    ASSERT_TRUE(TableButtonDown(3));
    // Table index 3 is selected with its button down, while CurStol is set to 0 so that the entry
    // must take the table from the button.
    TheModel().ListStolK[3]->PozZak = 12;
    TheModel().CurStol = 0;
    EnterHallMode();
    EXPECT_EQ(TheModel().CurStol, 3);
    EXPECT_EQ(TheModel().CurZak, 0); // a position above 9 means the first order
    // The caption drops NadZ's leading spaces and shows the zero-based table 3 as number 4.
    EXPECT_EQ(TheHallWidgets()->Label_Stol->text(), QStringLiteral("Заказ столика № 4"));
    EXPECT_EQ(page(), int(TAForm1::PageHall));
    EXPECT_FALSE(TheDialogExchange().ZakazLocked);
    EXPECT_TRUE(payButton->isEnabled());
}

TEST_F(ModesTest, SettingsPageEntryOfItsOwnIsUsedWhenInstalled) {
    std::vector<bool> calls;
    // The fake page records each check flag and switches to settings only when
    // SettingsAccessDenied lets it.
    FakeSettingsPage page([&](bool check) {
        calls.push_back(check);
        if (!SettingsAccessDenied(check)) {
            TheSettings().WorkMode = ModeSettings;
            form->PageControl1->setCurrentIndex(TAForm1::PageSettings);
        }
    });
    InstallSettingsPage(&page);
    EnterHallMode();
    TheSettings().IspParolN = true;
    TheSettings().ParolN = "9";
    dialogs->inputs.push_back(QString("8"));
    click(ModeSettings);
    EXPECT_EQ(checkedModeItem(), ModeHall);
    dialogs->inputs.push_back(QString("9"));
    click(ModeSettings);
    EXPECT_EQ(checkedModeItem(), ModeSettings);
    EXPECT_FALSE(form->Timer3->isActive());
    // Both clicks go through the installed page with checking on; the first is refused by code
    // "8", the second accepted with "9".
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
}

} // namespace
