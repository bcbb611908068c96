// A hall return in network mode whose database store fails after the
// register has paid the money back (the link to the server cut between the
// two): the return is kept, not lost, its dishes are not offered for a
// second refund, and the next refresh stores it exactly once.
#include "support/wait_until.h"
#include "support/refresh_pass.h"
#include "proxied_cash_desk.h"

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
#include "support/hung_server_bound.h"
#include "support/second_workstation.h"

#include <QAction>
#include <QDialog>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <iostream>
#include <optional>

using namespace dbtest;

namespace {

// The link to the server hangs from here on; the program's calls then give
// up after the short bounds of an outage.
void CutLink(testsupport::TcpProxy& proxy) {
    testsupport::SetOutageDbBounds();
    proxy.hang(true);
}
// The server answers again, and the program's calls have their own bounds
// again: a healthy call on a busy machine may take longer than an outage's.
void BringBackLink(testsupport::TcpProxy& proxy) {
    proxy.hang(false);
    testsupport::SetProgramDbBounds();
}

// Once the server answers again, the link comes back at a statement; on a
// busy machine the first reopen may take longer than an outage's short
// bound, and the next one waits out the pause between tries.
// A table the link given up in the outage wrote to is read once the server
// has let that link's transaction go: till then a read waits for its locks.
void WaitForTheLink(const QStringList& tables = {QStringLiteral("RDB$DATABASE")}) {
    KAVIO_ASSERT_SOON(([&] {
                          try {
                              for (const QString& table : tables)
                                  CountRows(QStringLiteral("select count(*) from ") + table);
                              return true;
                          } catch (const DbError&) {
                              return false;
                          }
                      })(),
                      30000);
}

// The register: the link to the server goes the moment a receipt closes.
class CuttingRegister : public RecordingDevice {
public:
    CuttingRegister(testsupport::TcpProxy& proxy) : RecordingDevice(QStringLiteral("AddIn.FprnM45")), proxy_(proxy) {}
    QVariant call(const QString& name, const QVariantList& args = {}) override {
        const QVariant v = RecordingDevice::call(name, args);
        if (name == QLatin1String("CloseCheck") && cut)
            CutLink(proxy_);
        return v;
    }
    bool cut = true;

private:
    testsupport::TcpProxy& proxy_;
};

class NetworkReturn : public ProxiedCashDesk {
protected:
    void SetUpDatabase() override {
        ProxiedCashDesk::SetUpDatabase();
        auto reg = std::make_unique<CuttingRegister>(*proxy);
        atol = reg.get();
        TheDeviceDrivers().AtolDriver = std::move(reg);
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
        other.reset();
        ProxiedCashDesk::TearDown();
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

    // The second workstation, on a connection of its own straight to the
    // server, returns `k` soups of check 7: its rows as its return writes them.
    void otherWorkstationReturns(double k) {
        if (!other)
            other = std::make_unique<testsupport::SecondWorkstation>(dbFile);
        const QString kol = QString::number(k);
        const QString left = QString::number(250 - 125 * k);
        other->write({"update STOLBARH set KOLR=KOLR-" + kol + " where ID_STOL=" + SqlInt(key) + " and POZ=0",
                      "insert into VOZVTOV (ID_ZAVED, COMP, KASS, NDOC, DAT, IDBL, KOL, CENA) values (1, 2, 3, '7', " +
                          SqlReal(ServerNow()) + ", 100, " + kol + ", " + QString::number(125 * k) + ")",
                      // Refunded by card there: the check keeps its cash.
                      "update STOL set SUMMA=" + left + ", SUM_ITOGO=" + left + " where ID=" + SqlInt(key)});
    }

    // The texts of the boxes shown so far.
    QStringList texts() const {
        QStringList t;
        for (const MessageRequest& m : dialogs->messages)
            t << m.text;
        return t;
    }

    std::unique_ptr<testsupport::SecondWorkstation> other;
    CuttingRegister* atol = nullptr;
    qint32 key = 0;
    std::vector<double> lines;
};

// The return is stored before the register pays it back: the link to the
// server cut right after the receipt loses nothing, and the dishes are never
// offered for a second refund.
TEST_F(NetworkReturn, AReturnPaidBackJustBeforeTheServerGoesIsStoredOnce) {
    TAForm1 form;
    returnCheck7(form, true);
    ASSERT_TRUE(atol->log.contains(QStringLiteral("CloseCheck")));
    ASSERT_EQ(lines, std::vector<double>{2});
    EXPECT_TRUE(TheDialogExchange().DialogOk);
    EXPECT_EQ(texts().filter(QStringLiteral("Возврат не оформлен")).size(), 0) << texts().join(" | ").toStdString();
    EXPECT_FALSE(QFile::exists(PendingReturnsPath()));

    // The server is back: the check offers nothing more to return.
    BringBackLink(*proxy);
    atol->cut = false;
    Idle(300);
    dialogs->messages.clear();
    returnCheck7(form, false);
    EXPECT_EQ(lines, std::vector<double>{0});
    PrepareServerAccess();
    EXPECT_EQ(Count("select count(*) from VOZVTOV where NDOC='7'"), 1);
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), "0");

    // A return kept by an earlier version whose store did reach the server
    // (its answer lost) is not made again by the next refresh.
    PendingReturn kept;
    kept.checkKey = key;
    kept.nstol = 2;
    kept.nchek = 7;
    kept.comp = 1;
    kept.time = One("select DAT from VOZVTOV where NDOC='7'", "DAT").toDouble();
    kept.lines = {{0, 100, 2, 250}};
    ASSERT_TRUE(SavePendingReturns({kept}));
    testsupport::RunRefreshPass();
    EXPECT_EQ(Count("select count(*) from VOZVTOV where NDOC='7'"), 1);
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), "0");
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
            d.beforeMessage = [this] { CutLink(*proxy); };
        else
            CutLink(*proxy);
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
        BringBackLink(*proxy);
        WaitForTheLink();
        EXPECT_EQ(Count("select count(*) from VOZVTOV"), 0);
        EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), "2");
    }
}

// Two workstations return the same soups of one check: the one that comes
// second, with the check still open as it read it, is refused before its
// register refunds anything, and the check never goes below what was sold.
TEST_F(NetworkReturn, TheSameLinesReturnedAtASecondWorkstationAreRefundedOnce) {
    atol->cut = false;
    struct Case {
        const char* what;
        double otherReturns;            // by the second workstation while this one's dialog is open
        std::optional<QString> lowerTo; // typed into "Коррекция количества" here
        bool refused;
        const char* kolrAfter;
    } const cases[] = {
        {"both soups returned there", 2, std::nullopt, true, "0"},
        {"one soup returned there, both asked here", 1, std::nullopt, true, "1"},
        {"one soup returned there, the other one here", 1, QStringLiteral("1"), false, "0"},
    };
    TAForm1 form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("delete from VOZVTOV");
        Sql("update STOLBARH set KOLR=2 where ID_STOL=" + SqlInt(key));
        Sql("update STOL set SUMMA=250, SUM_ITOGO=250, NAL=250 where ID=" + SqlInt(key));
        dialogs->messages.clear();
        atol->log.clear();
        TheDialogExchange().DialogOk = false;
        int result = -1;
        dialogs->dialogHandlers.push_back([&](QDialog& d) {
            auto& f = static_cast<TAForm51&>(d);
            f.Edit_NChek->setText(QStringLiteral("7"));
            f.Button_PokZakaz->click();
            EXPECT_DOUBLE_EQ(TheModel().ListVozvrChek.at(0)->Kol, 2);
            otherWorkstationReturns(c.otherReturns);
            if (c.lowerTo) {
                f.ListView_Tov->setCurrentItem(f.ListView_Tov->topLevelItem(0));
                dialogs->inputs.push_back(*c.lowerTo);
                f.KorKolVTM->trigger();
            }
            f.Button_OformVozv->click();
            result = f.result();
            return result;
        });
        dialogs->answers.push_back(MsgAnswer::Yes); // "Оформить возврат ?"
        auto* item = form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        PrepareServerAccess();
        const QStringList shown = texts();
        EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), c.kolrAfter);
        if (c.refused) {
            EXPECT_NE(result, int(QDialog::Accepted)); // the dialog stays open
            EXPECT_FALSE(TheDialogExchange().DialogOk);
            ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
            EXPECT_EQ(shown[1].trimmed(), ProgramText(ProgramTextId::ReturnTakenAlready));
            EXPECT_TRUE(atol->log.isEmpty()) << atol->log.join(", ").toStdString();
            EXPECT_EQ(Count("select count(*) from VOZVTOV"), 1);
            EXPECT_EQ(Count("select count(*) from VOZVTOV where COMP=1"), 0);
            EXPECT_DOUBLE_EQ(One("select SUM_ITOGO from STOL where ID=" + SqlInt(key), "SUM_ITOGO").toDouble(),
                             250 - 125 * c.otherReturns);
        } else {
            EXPECT_EQ(result, int(QDialog::Accepted));
            EXPECT_TRUE(atol->log.contains(QStringLiteral("CloseCheck")));
            EXPECT_EQ(Count("select count(*) from VOZVTOV where COMP=1 and KOL=1"), 1);
        }
        EXPECT_FALSE(QFile::exists(PendingReturnsPath()));
    }
}

// While this workstation returns the soups of a check, the second one
// returns its bread: the check's stored sums and cash go down by both
// returns, not back to what this one read when it opened the check.
TEST_F(NetworkReturn, ReturnsOfOtherLinesOfTheCheckAtASecondWorkstationAreKeptInItsSums) {
    atol->cut = false;
    Sql("insert into BLUDO (ID, NAZVA) values (101, 'Хлеб')");
    Sql("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, PORC, CENA) values (" + SqlInt(key) +
        ", 1, 101, 1, 50, 100)");
    Sql("update STOL set SUMMA=350, SUM_ITOGO=350, NAL=350 where ID=" + SqlInt(key));
    TAForm1 form;
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        auto& f = static_cast<TAForm51&>(d);
        f.Edit_NChek->setText(QStringLiteral("7"));
        f.Button_PokZakaz->click();
        EXPECT_EQ(TheModel().ListVozvrChek.size(), 2u);
        // The second workstation refunds the bread in cash from the check.
        if (!other)
            other = std::make_unique<testsupport::SecondWorkstation>(dbFile);
        other->write({"update STOLBARH set KOLR=0 where ID_STOL=" + SqlInt(key) + " and POZ=1",
                      "insert into VOZVTOV (ID_ZAVED, COMP, KASS, NDOC, DAT, IDBL, KOL, CENA) values (1, 2, 3, '7', " +
                          SqlReal(ServerNow()) + ", 101, 1, 100)",
                      "update STOL set SUMMA=250, SUM_ITOGO=250, NAL=250 where ID=" + SqlInt(key)});
        // Here only the soups go back.
        f.ListView_Tov->setCurrentItem(f.ListView_Tov->topLevelItem(1));
        f.UdalKolVTM->trigger();
        f.Button_OformVozv->click();
        return f.result();
    });
    dialogs->answers.push_back(MsgAnswer::Yes); // "Оформить возврат ?"
    form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"))->trigger();
    EXPECT_TRUE(TheDialogExchange().DialogOk) << texts().join(" | ").toStdString();
    PrepareServerAccess();
    EXPECT_EQ(Count("select count(*) from VOZVTOV where COMP=1 and IDBL=100 and KOL=2"), 1);
    const QString sums = "select coalesce(SUMMA, 0) as S, coalesce(SUM_ITOGO, 0) as T, coalesce(NAL, 0) as N "
                         "from STOL where ID=" +
                         SqlInt(key);
    EXPECT_EQ(One(sums, "S"), "0");
    EXPECT_EQ(One(sums, "T"), "0");
    EXPECT_EQ(One(sums, "N"), "0");
}

// The register refuses the fiscal return and the cashier does not record the
// return without it: the return this workstation stored first is taken out
// of the database again, so the soups can still be returned, here or at the
// second workstation; with the link gone at that moment, by the next refresh.
TEST_F(NetworkReturn, AReturnTheRegisterRefusedIsTakenOutOfTheDatabase) {
    atol->cut = false;
    // With the stop list on, a return brings a deleted dish and its type
    // back to the menu; a return that is taken back deletes them again.
    TheSettings().IspStopList = true;
    Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, UDAL_DT) values (50, 1, 1, 'Супы', 45000.25)");
    Sql("update BLUDO set ID_TIP=50, UDAL_DT=45000.5 where ID=100");
    TAForm1 form;
    for (const bool linkGone : {false, true}) {
        SCOPED_TRACE(linkGone ? "the link gone as the register refuses" : "the link kept");
        testsupport::OutageDialogs& d = outageDialogs();
        atol->log.clear();
        atol->failOn(QStringLiteral("CloseCheck"), 1);
        d.answers = {MsgAnswer::Yes, MsgAnswer::No}; // "Оформить возврат ?", "... без него?"
        d.dialogHandlers.push_back([&](QDialog& dlg) {
            auto& f = static_cast<TAForm51&>(dlg);
            f.Edit_NChek->setText(QStringLiteral("7"));
            f.Button_PokZakaz->click();
            // The second question comes from the register's refusal.
            d.beforeMessage = [&] {
                d.beforeMessage = [&] {
                    EXPECT_EQ(Count("select count(*) from VOZVTOV where COMP=1"), 1); // stored before the register
                    EXPECT_EQ(Count("select count(*) from BLUDO where ID=100 and UDAL_DT is null"), 1);
                    if (linkGone)
                        CutLink(*proxy);
                };
            };
            f.Button_OformVozv->click();
            return f.result();
        });
        form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"))->trigger();
        EXPECT_TRUE(atol->log.contains(QStringLiteral("CloseCheck")));
        EXPECT_EQ(texts().filter(QStringLiteral("Оформить возврат без него?")).size(), 1)
            << texts().join(" | ").toStdString();
        EXPECT_FALSE(TheDialogExchange().DialogOk);
        // The take-back runs on the database thread; the file follows a
        // take-back the server did not answer.
        if (linkGone) {
            KAVIO_ASSERT_SOON(QFile::exists(PendingReturnsPath()), 15000);
        }
        EXPECT_EQ(QFile::exists(PendingReturnsPath()), linkGone);
        if (linkGone) {
            BringBackLink(*proxy);
            // The link given up in the outage may hold its locks until its
            // own call came back: the passes go on until one takes it out.
            KAVIO_ASSERT_SOON((testsupport::RunRefreshPass(), !QFile::exists(PendingReturnsPath())), 30000);
            WaitForTheLink({QStringLiteral("VOZVTOV"), QStringLiteral("STOLBARH"), QStringLiteral("STOL"),
                            QStringLiteral("BLUDO"), QStringLiteral("TIP")});
        }
        PrepareServerAccess();
        EXPECT_EQ(Count("select count(*) from VOZVTOV"), 0);
        EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(key), "KOLR"), "2");
        EXPECT_EQ(One("select SUM_ITOGO from STOL where ID=" + SqlInt(key), "SUM_ITOGO"), "250");
        EXPECT_EQ(One("select NAL from STOL where ID=" + SqlInt(key), "NAL"), "250");
        EXPECT_EQ(Count("select count(*) from BLUDO where ID=100 and UDAL_DT=45000.5"), 1);
        EXPECT_EQ(Count("select count(*) from TIP where ID=50 and UDAL_DT=45000.25"), 1);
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
            d.beforeMessage = [this] { CutLink(*proxy); };
        else
            proxy.reset();
        returnCheck7(form, true);
        d.dialogHandlers.clear();
        QStringList texts;
        for (const MessageRequest& m : d.messages)
            texts << m.text;
        EXPECT_EQ(texts.filter(noLink).size(), 1) << texts.join(" | ").toStdString();
        EXPECT_FALSE(d.toldNoLink()) << texts.join(" | ").toStdString();
        if (c.cutAtTheQuestion) {
            const QString notMade = ProgramTextIn(QStringLiteral("en"), ProgramTextId::ReturnNotMade).arg(noLink);
            EXPECT_EQ(texts.filter(notMade).size(), 1) << texts.join(" | ").toStdString();
        }
        if (proxy) {
            BringBackLink(*proxy);
            Idle(300);
        }
    }
}

// The returns' taps at a server that gives no answer: finding the check and
// registering the return wait for the server in the wait the cashier can
// cancel, which opens after a moment while the window goes on; cancelled,
// nothing is found or stored. Once the server answers during the wait, the
// return is stored exactly once.
TEST_F(NetworkReturn, TheReturnsWaitForTheServerInAWaitTheCashierCancels) {
    atol->cut = false;
    TAForm1 form;
    struct Case {
        const char* name;
        const char* button;  // tapped once the server hangs; null: the menu item that opens the returns
        bool answerInWait;   // the server answers while the cashier waits
        qint32 returnsAfter; // VOZVTOV rows once the server answers
    };
    const Case cases[] = {
        {"opening the returns, cancelled", nullptr, false, 0},
        {"finding the check, cancelled", "Button_PokZakaz", false, 0},
        {"registering the return, cancelled", "Button_OformVozv", false, 0},
        {"registering the return, answered", "Button_OformVozv", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->waits.clear();
        dialogs->messages.clear();
        dialogs->dialogs.clear();
        qint64 opened = -1, tap = -1;
        int waits = 0; // those of the tap
        bool tapping = false;
        QElapsedTimer clock;
        auto waitHandler = [&](QDialog& wait) {
            // A read before the tap, at a server that answers, may be slow
            // enough for a wait too: it is waited for.
            if (!tapping) {
                testsupport::WaitUntil([&] { return wait.result() == QDialog::Accepted; }, 15000);
                return wait.result();
            }
            ++waits;
            if (opened < 0)
                opened = clock.elapsed();
            if (c.answerInWait) {
                BringBackLink(*proxy);
                testsupport::WaitUntil([&] { return wait.result() == QDialog::Accepted; }, 15000);
                return wait.result();
            }
            Idle(300);
            auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("DbWaitCancel"));
            if (!cancel)
                return int(QDialog::Accepted);
            cancel->click();
            return wait.result();
        };
        // Answered, the store may be waited for in a wait of its own.
        dialogs->waitHandlers = {waitHandler, waitHandler, waitHandler, waitHandler};
        dialogs->dialogHandlers.clear();
        if (c.button)
            dialogs->dialogHandlers.push_back([&](QDialog& d) {
                auto& f = static_cast<TAForm51&>(d);
                f.Edit_NChek->setText(QStringLiteral("7"));
                if (QLatin1String(c.button) != QLatin1String("Button_PokZakaz")) {
                    f.Button_PokZakaz->click();
                    dialogs->answers.push_back(MsgAnswer::Yes); // "Оформить возврат ?"
                }
                proxy->hang(true);
                tapping = true;
                clock.start();
                f.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
                tap = clock.elapsed();
                return f.result();
            });
        if (!c.button) {
            proxy->hang(true);
            tapping = true;
            clock.start();
        }
        form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"))->trigger();
        if (!c.button)
            tap = clock.elapsed();
        std::cout << "[ figure ] " << c.name << ": the wait opened after " << opened << " ms; the tap came back after "
                  << tap << " ms\n";
        ASSERT_FALSE(dialogs->waits.isEmpty());
        EXPECT_EQ(dialogs->waits.first(), QStringLiteral("DbWait"));
        EXPECT_GE(waits, 1);
        if (!c.answerInWait) {
            EXPECT_EQ(waits, 1);
        }
        EXPECT_GE(opened, 0);
        EXPECT_LT(opened, testsupport::HungServerBoundMs());
        EXPECT_LT(tap, c.answerInWait ? 15000 : testsupport::HungServerBoundMs());
        // Only the question of the return, and no box after a cancel.
        const bool asked = c.button && QLatin1String(c.button) == QLatin1String("Button_OformVozv");
        EXPECT_EQ(dialogs->messages.size(), asked ? 1 : 0);
        EXPECT_EQ(dialogs->dialogs.size(), c.button ? 1 : 0) << "the returns dialog opens once its checks are read";
        EXPECT_EQ(TheDialogExchange().DialogOk, c.answerInWait);

        // The server answers: what the cancelled work did is gone again.
        BringBackLink(*proxy);
        Idle(1500);
        EXPECT_EQ(Count("select count(*) from VOZVTOV where COMP=1"), c.returnsAfter);
        EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key) + " and KOLR=2"),
                  1 - c.returnsAfter);
    }
}

// At a server that gives no answer, the cashier gives up a read of the
// returns; its call is cut at its bound, so the link is lost, and the refresh
// meets the silent server too. He taps again: the link's opening again waits
// in the wait he can cancel, with the read itself, never in a wait of the
// window, and the tap comes back.
TEST_F(NetworkReturn, ATapAfterALostLinkOpensItAgainInsideTheWait) {
    SetDbReconnectPauseMs(500);
    TAForm1 form;
    struct Case {
        const char* name;
        const char* button; // tapped in the returns dialog; null: the menu item that opens it
    };
    const Case cases[] = {
        {"opening the returns", nullptr},
        {"finding the check", "Button_PokZakaz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 opened = -1, tap = -1;
        bool measuring = false;
        QElapsedTimer clock;
        auto waitHandler = [&](QDialog& wait) {
            if (measuring && opened < 0)
                opened = clock.elapsed();
            Idle(300);
            if (auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("DbWaitCancel")))
                cancel->click();
            return wait.result();
        };
        dialogs->waitHandlers = {waitHandler, waitHandler, waitHandler, waitHandler};
        dialogs->dialogHandlers.clear();
        // The first tap, given up; its call is cut once its bound passed, and
        // the refresh meets the silent server.
        auto afterALostLink = [&](const std::function<void()>& tapIt) {
            proxy->hang(true);
            tapIt();
            Idle(int(testsupport::HungServerBoundMs()) + 1500);
            testsupport::RunRefreshPass();
            dialogs->waits.clear();
            measuring = true;
            clock.start();
            tapIt();
            tap = clock.elapsed();
        };
        if (c.button) {
            dialogs->dialogHandlers.push_back([&](QDialog& d) {
                auto& f = static_cast<TAForm51&>(d);
                f.Edit_NChek->setText(QStringLiteral("7"));
                afterALostLink([&] { f.findChild<QPushButton*>(QString::fromLatin1(c.button))->click(); });
                return f.result();
            });
            form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"))->trigger();
        } else {
            afterALostLink([&] { form.findChild<QAction*>(QStringLiteral("VozvrBl_Of"))->trigger(); });
        }
        expectTheWaitWithinTheBound(std::string(c.name) + " after a lost link", opened, tap);
        // Once the server answers, the returns read again.
        serverAnswersAgain();
    }
    SetDbReconnectPauseMs(15000);
}

} // namespace
