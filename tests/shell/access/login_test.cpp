#include "shell/access/access_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTreeView>

#include "platform/alert/alert_window.h"
#include "support/refresh_pass.h"

namespace {

// The hall with worker log-in: two waiters, a bartender, a cashier and a
// waiter who has no password.
class LoginTest : public AccessFixture {
protected:
    void SetUp() override {
        AccessFixture::SetUp();
        TheSettings().IspDanBO = true;
        TheSettings().IspCvOfPar = true;
        addStaff(11, "Анна", RoleWaiter, "111");
        addStaff(12, "Борис", RoleBar, "222");
        addStaff(13, "Вера", RoleCashier, "333");
        addStaff(14, "Гоша", RoleWaiter, "");
        FillStaffCombo();
    }
    bool loggedIn() const { return !TheAccessState().WaiterLoggedOut; }
    void logInWith(std::optional<QString> code) {
        type({code});
        ButtonLabel_DostupClick();
    }
};

TEST_F(LoginTest, HallStartsLockedAndOnlyAKnownCodeLogsIn) {
    struct Case {
        std::optional<QString> typed;
        const char* worker; // nullptr: nobody logged in
    };
    const Case cases[] = {
        {std::nullopt, nullptr}, // cancelled
        {QString(""), nullptr},  // an empty code logs nobody in...
        {QString("x"), nullptr}, // ...nor one without digits, not even a worker without a password
        {QString("999"), nullptr},   {QString("111"), "Анна"},
        {QString("2a2b2"), "Борис"}, // the digits of what was typed
    };
    for (const Case& c : cases) {
        QFile::remove(EventLogPath());
        EnterHallMode();
        ASSERT_FALSE(loggedIn());
        EXPECT_TRUE(TheDialogExchange().ZakazLocked);
        EXPECT_EQ(dostup->text(), QStringLiteral("Войти"));
        EXPECT_FALSE(payButton->isEnabled());
        for (int t = 0; t < 6; ++t)
            EXPECT_FALSE(tableEnabled(t));

        logInWith(c.typed);
        const std::string label = c.typed ? c.typed->toStdString() : "cancel";
        EXPECT_EQ(loggedIn(), c.worker != nullptr) << label;
        EXPECT_EQ(TheDialogExchange().ZakazLocked, c.worker == nullptr) << label;
        if (c.worker) {
            EXPECT_EQ(TheModel().CurOB->Naim_OB, QString::fromUtf8(c.worker)) << label;
            EXPECT_EQ(TheAccessState().LogWorkerId, TheModel().CurOB->ID);
            EXPECT_EQ(loggedEvents(), std::vector<qint32>{93}) << label;
            EXPECT_EQ(dostup->text(), QStringLiteral("Выйти"));
            EXPECT_TRUE(payButton->isEnabled());
            EXPECT_TRUE(form->Timer_AutVihStolsI->isActive());
            EXPECT_EQ(TheHallWidgets()->OfficeComboBoxOB->currentText().trimmed(), QString::fromUtf8(c.worker));
            EXPECT_FALSE(TheHallWidgets()->OfficeComboBoxOB->isEnabled());
        } else {
            EXPECT_TRUE(loggedEvents().empty()) << label;
            EXPECT_EQ(dostup->text(), QStringLiteral("Войти"));
        }
        // Entering the hall again logs the worker out, without an event.
        EnterHallMode();
        EXPECT_FALSE(loggedIn());
        EXPECT_EQ(loggedEvents().size(), c.worker ? 1u : 0u);
    }
}

TEST_F(LoginTest, CashierPasswordReplacedByThePayingPasswordNeverMatchesAnEmptyOne) {
    // The cashier's code is replaced by ParolOpZak, here empty: that must not
    // log in the waiter whose own password is empty.
    EnterHallMode();
    logInWith(QString("333"));
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(TheDialogExchange().ZakazLocked);
    EXPECT_TRUE(loggedEvents().empty());
}

TEST_F(LoginTest, CashierIsFoundFirstAndMayOnlyPayWhenForbiddenToEdit) {
    addStaff(15, "Дима", RoleWaiter, "333"); // shares the cashier's password
    TheSettings().IspParolOpZak = true;
    TheSettings().ParolOpZak = "777";
    for (const bool forbid : {false, true}) {
        TheSettings().ZaprKasZakz = forbid;
        EnterHallMode();
        logInWith(QString("333"));
        EXPECT_TRUE(loggedIn()) << forbid;
        EXPECT_EQ(TheModel().CurOB->Naim_OB, QStringLiteral("Вера"));
        EXPECT_EQ(TheDialogExchange().PinCode, QStringLiteral("777"));
        for (int t = 0; t < 6; ++t)
            EXPECT_TRUE(tableEnabled(t));
        EXPECT_EQ(TheDialogExchange().ZakazLocked, forbid);
        EXPECT_EQ(TheHallWidgets()->ListView3->contextMenuPolicy() == Qt::NoContextMenu, forbid);
    }
    // The paying password typed by itself logs a cashier in as well.
    TheSettings().ZaprKasZakz = false;
    EnterHallMode();
    logInWith(QString("777"));
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(TheModel().CurOB->ID, 0);
}

TEST_F(LoginTest, WaiterGetsOwnAndFreeTablesOnly) {
    EnterHallMode(); // logs out: empty orders lose their workers, so the tables are set up after it
    order(0, 2).Naim_OB = QStringLiteral("Борис"); // another worker's table
    addLine(0, 2);
    order(4, 1).Naim_OB = QStringLiteral("Анна"); // her own table, not on order 0
    order(3, 0).Naim_OB = QStringLiteral("Анна"); // her own table
    logInWith(QString("111"));
    ASSERT_TRUE(loggedIn());
    const bool enabled[6] = {false, true, true, true, true, true};
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(tableEnabled(t), enabled[t]) << t;
    EXPECT_EQ(TheModel().CurStol, 3);                       // the first whose order 0 is hers
    EXPECT_EQ(order(1, 0).Naim_OB, QStringLiteral("Анна")); // free tables are claimed
    EXPECT_EQ(order(1, 0).ID_OB, 11);
    EXPECT_EQ(order(0, 0).Naim_OB, QString()); // another's table is left alone

    // Log-out: orders without lines lose their worker, orders with lines and
    // no worker get the current one.
    addLine(2, 5);
    ButtonLabel_DostupClick();
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(TheDialogExchange().ZakazLocked);
    EXPECT_EQ(loggedEvents(), (std::vector<qint32>{93, 94}));
    EXPECT_EQ(order(1, 0).Naim_OB, QString());
    EXPECT_EQ(order(3, 0).Naim_OB, QString());
    EXPECT_EQ(order(0, 2).Naim_OB, QStringLiteral("Борис"));
    EXPECT_EQ(order(2, 5).Naim_OB, QStringLiteral("Анна"));
    for (int t = 0; t < 6; ++t) {
        EXPECT_FALSE(tableEnabled(t));
        EXPECT_FALSE(TheHallWidgets()->TableButtonsN[size_t(t)]->isChecked());
    }
    EXPECT_EQ(dostup->text(), QStringLiteral("Войти"));
    EXPECT_FALSE(payButton->isEnabled());
    EXPECT_FALSE(TheHallWidgets()->ListView3->isEnabled());
    EXPECT_TRUE(TheModel().ListZakazView.empty());
    EXPECT_FALSE(form->Timer_AutVihStolsI->isActive());
}

namespace {
// Pixels of the padlock's yellow body in a button's picture.
int PadlockPixels(QWidget* button) {
    const QImage image = button->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - 230) < 12 && std::abs(c.green() - 190) < 12 && std::abs(c.blue() - 60) < 12;
        }
    return n;
}
} // namespace

TEST_F(LoginTest, AnotherWorkersTableLooksLockedWhileAWorkerIsLoggedIn) {
    EnterHallMode();
    order(0, 0).Naim_OB = QStringLiteral("Борис");
    addLine(0, 0);
    form->show();
    logInWith(QString("111"));
    ASSERT_TRUE(loggedIn());
    TableButton* others = TheHallWidgets()->TableButtonsN[0];
    TableButton* free = TheHallWidgets()->TableButtonsN[1];
    EXPECT_FALSE(others->isEnabled());
    EXPECT_GT(PadlockPixels(others), 10);
    EXPECT_EQ(PadlockPixels(free), 0);
    // Logged out, every table is shut alike: none shows the padlock.
    ButtonLabel_DostupClick();
    ASSERT_FALSE(loggedIn());
    EXPECT_FALSE(free->isEnabled());
    EXPECT_EQ(PadlockPixels(others), 0);
}

TEST_F(LoginTest, TheTableNotePopupClosesAtLogOut) {
    EnterHallMode();
    form->show();
    logInWith(QString("111"));
    ASSERT_TRUE(loggedIn());
    AlertWindow* note = TheHallWidgets()->AdvAlertWindow2;
    note->addMessage(AlertMessage().text(QStringLiteral("у окна")));
    note->showAlert();
    ASSERT_TRUE(note->isVisible());
    ButtonLabel_DostupClick();
    ASSERT_FALSE(loggedIn());
    EXPECT_FALSE(note->isVisible()); // the next worker's log-in button is not covered
}

TEST_F(LoginTest, PasswordPromptCarriesItsLabel) {
    SetUiLineProvider([](int n) {
        return n == 208 ? QStringLiteral("Пароль") : n == 279 ? QStringLiteral("Введите пароль") : QString();
    });
    struct Labels : ScriptedDialogService {
        QStringList labels;
        bool passwordQuery(const QString& caption, const QString& label, QString& value) override {
            labels << label;
            return ScriptedDialogService::passwordQuery(caption, label, value);
        }
    };
    dialogs.reset();
    auto service = std::make_unique<Labels>();
    Labels* labels = service.get();
    dialogs = std::move(service);
    type({QString("111")});
    EXPECT_EQ(AskAccessCode(), "111");
    EXPECT_EQ(dialogs->prompts, QStringList{"Введите пароль"});
    EXPECT_EQ(labels->labels, QStringList{"Пароль: "});
}

TEST_F(LoginTest, FirstFreeTableWhenNoneIsOwnAndNoTableWhenAllAreTaken) {
    EnterHallMode();
    order(0, 0).Naim_OB = QStringLiteral("Борис");
    logInWith(QString("111"));
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(TheModel().CurStol, 1);

    EnterHallMode();
    for (int t = 0; t < 6; ++t) {
        order(t, 0).Naim_OB = QStringLiteral("Борис");
        addLine(t, 0);
    }
    QFile::remove(EventLogPath());
    logInWith(QString("111"));
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(TheDialogExchange().ZakazLocked);
    for (int t = 0; t < 6; ++t)
        EXPECT_FALSE(tableEnabled(t));
    EXPECT_TRUE(loggedEvents().empty());
}

TEST_F(LoginTest, AssignedTables) {
    TheSettings().ZapOBStol = true;
    TheSettings().IspDopStol = true;
    EnterHallMode();
    logInWith(QString("111"));
    // None assigned to her: the event is written, but nobody is logged in.
    EXPECT_FALSE(loggedIn());
    EXPECT_TRUE(TheDialogExchange().ZakazLocked);
    EXPECT_EQ(loggedEvents(), std::vector<qint32>{93});

    TheModel().ListStolK[4]->Naim_OB = QStringLiteral("Анна");
    TheModel().ListStolK[5]->Naim_OB = QStringLiteral("Анна");
    logInWith(QString("111"));
    ASSERT_TRUE(loggedIn());
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(tableEnabled(t), t >= 4) << t;
    EXPECT_EQ(TheModel().CurStol, 4);
    EXPECT_EQ(order(4, 0).Naim_OB, QStringLiteral("Анна"));
    // Log-out keeps the workers of assigned tables.
    ButtonLabel_DostupClick();
    EXPECT_EQ(order(4, 0).Naim_OB, QStringLiteral("Анна"));
}

TEST_F(LoginTest, WorkerIsLoggedOutAutomatically) {
    TheSettings().AutVihStols = true;
    form->Timer_AutVihStolsI->setInterval(20);
    EnterHallMode();
    logInWith(QString("111"));
    ASSERT_TRUE(loggedIn());
    QElapsedTimer t;
    t.start();
    while (loggedIn() && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(loggedIn());
    EXPECT_EQ(loggedEvents(), (std::vector<qint32>{93, 94}));

    // Without the option the timer does not run.
    TheSettings().AutVihStols = false;
    logInWith(QString("111"));
    EXPECT_TRUE(loggedIn());
    EXPECT_FALSE(form->Timer_AutVihStolsI->isActive());
}

TEST_F(LoginTest, ServiceTicketsOfTheWorkersOrdersAtLogOut) {
    TheSettings().VihPechChek = true;
    std::vector<std::pair<int, int>> printed;
    FakeTicketPrinter tickets([&] { printed.emplace_back(TheModel().CurStol, TheModel().CurZak); });
    InstallTicketPrinter(&tickets);
    EnterHallMode();
    logInWith(QString("111"));
    ASSERT_TRUE(loggedIn());
    order(2, 3).Naim_OB = QStringLiteral("Анна");
    addLine(2, 3);
    order(1, 0).Naim_OB = QStringLiteral("Анна"); // no lines: nothing to print
    order(5, 1).Naim_OB = QStringLiteral("Борис");
    addLine(5, 1);
    ButtonLabel_DostupClick();
    InstallTicketPrinter(nullptr);
    EXPECT_EQ(printed, (std::vector<std::pair<int, int>>{{2, 3}}));
}

} // namespace

namespace {

// Notes whether the network refresh runs while each code is asked.
class RefreshWatchingDialogs : public ScriptedDialogService {
public:
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override {
        runningDuring.push_back(RefreshTimerRunning());
        return ScriptedDialogService::inputQuery(caption, prompt, value);
    }
    bool passwordQuery(const QString& caption, const QString& prompt, QString& value) override {
        runningDuring.push_back(RefreshTimerRunning());
        return ScriptedDialogService::passwordQuery(caption, prompt, value);
    }
    std::vector<bool> runningDuring;
};

TEST_F(LoginTest, TheLogInButtonPausesTheRefreshAndTheRuleRestartsIt) {
    TheSettings().DbMode = 2; // a network hall with AvtoDobav: the rule runs the refresh
    EnterHallMode();
    // The entry's refresh holds the timer until it ended.
    testsupport::WaitForRefreshPass();
    QPushButton* button = TheHallWidgets()->ButtonLabel_Dostup;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(form->TimerAnalizDB->isActive());
    dialogs.reset();
    auto watch = std::make_unique<RefreshWatchingDialogs>();
    RefreshWatchingDialogs* probe = watch.get();
    dialogs = std::move(watch);

    type({QString("111")});
    button->click();
    testsupport::WaitForRefreshPass();
    EXPECT_TRUE(loggedIn());
    ASSERT_EQ(probe->runningDuring.size(), 1u);
    EXPECT_FALSE(probe->runningDuring[0]); // no refresh under the prompt
    EXPECT_TRUE(form->TimerAnalizDB->isActive());
    EXPECT_FALSE(RefreshPaused());

    // Without AvtoDobav the hall has no refresh: the log-out leaves it off.
    TheSettings().AvtoDobav = false;
    button->click();
    testsupport::WaitForRefreshPass();
    EXPECT_FALSE(loggedIn());
    EXPECT_FALSE(form->TimerAnalizDB->isActive());
    EXPECT_FALSE(RefreshPaused());
}

} // namespace
