// A hall return in network mode whose database store fails after the
// register has paid the money back (the link to the server cut between the
// two): the return is kept, not lost, its dishes are not offered for a
// second refund, and the next refresh stores it exactly once.
#include "../../core/db/db_fixture.h"

#include "cashdesk/cash/returns_dialog.h"
#include "cashdesk/devices/device_drivers.h"
#include "core/db/cash_db.h"
#include "core/db/db_thread.h"
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/storage/pending_returns.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "platform/devices/recording_device.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "support/db_outage.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace dbtest;

namespace {

// The register: the link to the server goes the moment a receipt closes.
class CuttingRegister : public RecordingDevice {
public:
    CuttingRegister(testsupport::TcpProxy& proxy) : RecordingDevice(QStringLiteral("AddIn.FprnM45")), proxy_(proxy) {}
    QVariant call(const QString& name, const QVariantList& args = {}) override {
        const QVariant v = RecordingDevice::call(name, args);
        if (name == QLatin1String("CloseCheck") && cut)
            proxy_.hang(true);
        return v;
    }
    bool cut = true;

private:
    testsupport::TcpProxy& proxy_;
};

class NetworkReturn : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        const QStringList table = BuiltInLangTable(0);
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        proxy = std::make_unique<testsupport::TcpProxy>(Env("KAVIO_FB_PORT").toInt());
        TheSettings().ServerPort = proxy->port();
        ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
        SetDbCallBoundMs(DbChannel::Main, 800);
        SetDbCallBoundMs(DbChannel::Refresh, 800);
        SetDbOpenBoundMs(800);
        SetDbReconnectPauseMs(200);
        dialogs = std::make_unique<ScriptedDialogService>();
        Settings& s = TheSettings();
        s.WorkMode = 1;
        s.IspolZvuk = false;
        s.COb = s.COb2 = false;
        s.IspFisReg = true;
        s.VibFisReg = 0;
        s.IspSposOpl = false;
        s.IspStopList = false;
        s.VestiLog = false;
        auto reg = std::make_unique<CuttingRegister>(*proxy);
        atol = reg.get();
        TheDeviceDrivers().AtolDriver = std::move(reg);
        TheDbGlobals().CompId = 1;
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        // A check of the shift, paid in cash: two soups at 125.
        const TDateTime paid = ServerNow() - 0.01;
        DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_SOZD, DAT_IZM, DAT_OPL, "
                                 "SUMMA, SUM_ITOGO, NAL) values (1, 1, 2, 0, 7, 1, :f0, :f0, :f0, 250, 250, 250) "
                                 "returning ID"));
        q.setReal(0, paid);
        q.exec();
        key = q.intField(QStringLiteral("ID"));
        q.finish();
        Sql("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, PORC, CENA) values (" + SqlInt(key) +
            ", 0, 100, 2, 300, 125)");
    }
    void TearDown() override {
        if (proxy) // none when the test was skipped
            proxy->hang(false);
        SetDbCallBoundMs(DbChannel::Main, 5000);
        SetDbCallBoundMs(DbChannel::Refresh, 3000);
        SetDbOpenBoundMs(20000);
        SetDbReconnectPauseMs(15000);
        ReleaseDeviceDriversAtClose();
        SetUiLineProvider({});
        dialogs.reset();
        DbTest::TearDown();
        proxy.reset();
    }

    // The returns dialog of the hall's order menu: check 7 found, and, when
    // `returnIt`, the return registered.
    void returnCheck7(TAForm1& form, bool returnIt) {
        dialogs->dialogHandlers.push_back([this, returnIt](QDialog& d) {
            auto& f = static_cast<TAForm51&>(d);
            f.Edit_NChek->setText(QStringLiteral("7"));
            f.Button_PokZakaz->click();
            lines.clear();
            for (const auto& l : TheModel().ListVozvrChek)
                lines.push_back(l->Kol);
            if (returnIt)
                f.Button_OformVozv->click();
            return f.result();
        });
        if (returnIt)
            dialogs->answers.push_back(MsgAnswer::Yes); // "Оформить возврат ?"
        auto* item = form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"));
        ASSERT_NE(item, nullptr);
        item->trigger();
    }

    // Scripted dialogs that can cut the link at a box, in place of the others.
    testsupport::OutageDialogs& outageDialogs() {
        dialogs.reset();
        auto scripted = std::make_unique<testsupport::OutageDialogs>();
        testsupport::OutageDialogs& d = *scripted;
        dialogs = std::move(scripted);
        return d;
    }

    static void Idle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::unique_ptr<testsupport::TcpProxy> proxy;
    std::unique_ptr<ScriptedDialogService> dialogs;
    CuttingRegister* atol = nullptr;
    qint32 key = 0;
    std::vector<double> lines;
};

TEST_F(NetworkReturn, AReturnPaidBackWhileTheServerIsGoneIsKeptAndStoredOnce) {
    TAForm1 form;
    returnCheck7(form, true);
    // The register paid it back; the program says so and keeps it.
    ASSERT_TRUE(atol->log.contains(QStringLiteral("CloseCheck")));
    ASSERT_EQ(lines, std::vector<double>{2});
    QStringList texts;
    for (const MessageRequest& m : dialogs->messages)
        texts << m.text;
    EXPECT_EQ(texts.filter(QStringLiteral("Нет связи с сервером базы данных.")).size(), 1)
        << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("будет записан в базу данных")).size(), 1) << texts.join(" | ").toStdString();
    const std::vector<PendingReturn> pending = LoadPendingReturns();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].checkKey, key);
    ASSERT_EQ(pending[0].lines.size(), 1u);
    EXPECT_DOUBLE_EQ(pending[0].lines[0].quantity, 2);

    // The server is back; before the refresh stored it, the check offers
    // nothing more to return.
    proxy->hang(false);
    atol->cut = false;
    Idle(300);
    dialogs->messages.clear();
    returnCheck7(form, false);
    EXPECT_EQ(lines, std::vector<double>{0});

    // The next refresh stores it, once; a store whose answer was lost is not
    // made again.
    SyncTick();
    PrepareServerAccess();
    EXPECT_EQ(Count("select count(*) from VOZVTOV where NDOC='7'"), 1);
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), "0");
    EXPECT_FALSE(QFile::exists(PendingReturnsPath()));
    ASSERT_TRUE(SavePendingReturns(pending));
    SyncTick();
    EXPECT_EQ(Count("select count(*) from VOZVTOV where NDOC='7'"), 1);
    EXPECT_FALSE(QFile::exists(PendingReturnsPath()));
}

TEST_F(NetworkReturn, AReturnWhoseDatabaseFailsBeforeAnyMoneyMovedIsNotMade) {
    using testsupport::Outage;
    // The fixture's register would cut the link only after its receipt.
    atol->cut = false;
    struct Case {
        const char* what;
        bool cutAtTheQuestion; // else the server is gone before the order menu
        bool dialogShown;
    } const cases[] = {
        {"the server gone before the return opens", false, false},
        {"the link cut as the cashier confirms the return", true, true},
    };
    TAForm1 form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::OutageDialogs& d = outageDialogs();
        atol->log.clear();
        if (c.cutAtTheQuestion)
            d.beforeMessage = [this] { proxy->hang(true); };
        else
            proxy->hang(true);
        returnCheck7(form, true);
        EXPECT_EQ(d.dialogs.contains(QStringLiteral("AForm51")), c.dialogShown);
        if (c.dialogShown) {
            EXPECT_EQ(lines, std::vector<double>{2}); // the check was shown whole
        }
        d.dialogHandlers.clear();
        QStringList texts;
        for (const MessageRequest& m : d.messages)
            texts << m.text;
        EXPECT_TRUE(d.toldNoLink()) << texts.join(" | ").toStdString();
        if (c.dialogShown) {
            EXPECT_EQ(texts.filter(QStringLiteral("Возврат не оформлен.")).size(), 1)
                << texts.join(" | ").toStdString();
        }
        // Nothing at the register, nothing kept for later, nothing stored.
        EXPECT_TRUE(atol->log.isEmpty()) << atol->log.join(", ").toStdString();
        EXPECT_FALSE(QFile::exists(PendingReturnsPath()));
        proxy->hang(false);
        Idle(300);
        PrepareServerAccess();
        EXPECT_EQ(Count("select count(*) from VOZVTOV"), 0);
        EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), "2");
    }
}

// The database's failure reaches the cashier in the UI language, not in the
// words the failure was raised with.
TEST_F(NetworkReturn, TheMissingServerIsToldInTheUiLanguage) {
    atol->cut = false;
    TheSettings().LangIndex = 1;
    const QStringList english = BuiltInLangTable(1);
    SetUiLineProvider([english](int n) { return n >= 0 && n < english.size() ? english[n] : QString(); });
    const QString noLink = ProgramTextIn(QStringLiteral("en"), ProgramTextId::DbNoLink);
    struct Case {
        const char* what;
        bool cutAtTheQuestion; // else the server is stopped before the order menu
    } const cases[] = {
        {"the link cut as the cashier confirms the return", true},
        {"the server stopped before the return opens", false},
    };
    TAForm1 form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::OutageDialogs& d = outageDialogs();
        if (c.cutAtTheQuestion)
            d.beforeMessage = [this] { proxy->hang(true); };
        else
            proxy.reset();
        returnCheck7(form, true);
        d.dialogHandlers.clear();
        QStringList texts;
        for (const MessageRequest& m : d.messages)
            texts << m.text;
        EXPECT_EQ(texts.filter(noLink).size(), 1) << texts.join(" | ").toStdString();
        EXPECT_FALSE(d.toldNoLink()) << texts.join(" | ").toStdString();
        if (proxy) {
            proxy->hang(false);
            Idle(300);
        }
    }
}

} // namespace
