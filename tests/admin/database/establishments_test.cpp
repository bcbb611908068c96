// The establishment list of the Database page against the real Firebird
// server: add, edit, switch and the step-wise delete, each through its button
// (or the list's double click) and the real dialogs.
#include "database_page_fixture.h"
#include "support/refresh_pass.h"

#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/storage/datafile.h"
#include "core/sync/sync_tick.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class Establishments : public DatabasePageTest {
protected:
    void SetUpEstablishments() override {
        Sql("insert into ZAVED (ID, PREDPR, ZAVED, INN, ADR) values (2, 'ООО Лето', 'Бар Лето', '7702', "
            "'ул. Лесная, 1')");
        Sql("alter sequence GEN_ZAVED_ID restart with 10");
        TheSettings().VestiLog = true;
    }

    qint64 ordersOf(qint32 zav) {
        return Count("select count(*) from STOL where (ID_DOLZN is null) and ID_ZAV=" + SqlInt(zav));
    }
    // `n` orders of establishment `zav`, every other one paid with a paid
    // line, the rest open with an open line.
    void addOrders(qint32 zav, int n) {
        for (int i = 0; i < n; ++i) {
            const bool paid = i % 2 == 1;
            DbQuery q("insert into STOL (ID_ZAV, NOM, ZAK, DAT_OPL) values (" + SqlInt(zav) + ", " + SqlInt(i) +
                      ", 0, " + (paid ? QStringLiteral("45000") : QStringLiteral("null")) + ") returning ID");
            q.exec();
            const qint32 key = q.intField("ID");
            q.finish();
            Sql(QStringLiteral("insert into %1 (ID_STOL, POZ, ID_BL, KOLR) values (%2, 0, 100, 1)")
                    .arg(paid ? "STOLBARH" : "STOLB")
                    .arg(key));
        }
    }

    // Answers the progress dialog: waits while the batches run, noting the
    // shown value and the orders left after each; with `cancelAfterFirst`
    // its cancel button is pressed once the first batch is shown.
    void runProgress(QList<QPair<int, qint64>>& seen, qint32 zav, bool cancelAfterFirst = false) {
        dialogs->dialogHandlers.push_back([&seen, zav, cancelAfterFirst, this](QDialog& d) {
            bool finished = false;
            QObject here; // the connections end with this answer
            QObject::connect(&d, &QDialog::finished, &here, [&finished] { finished = true; });
            auto* bar = d.findChild<QProgressBar*>();
            QObject::connect(bar, &QProgressBar::valueChanged, &here, [&](int v) {
                if (v <= 0)
                    return;
                seen.append({v, ordersOf(zav)});
                if (cancelAfterFirst && seen.size() == 1)
                    d.findChild<QPushButton*>()->click(); // while the first batch is shown
            });
            QElapsedTimer t;
            t.start();
            while (!finished && t.elapsed() < 30000)
                QTest::qWait(5);
            return d.result();
        });
    }
};

TEST_F(Establishments, AddTakesTheKeyOfItsOwnInsertAndBecomesCurrent) {
    // Another workstation adds an establishment right after ours, so the
    // generator's current value is no longer our key.
    Sql("create trigger T_NEIGHBOUR for ZAVED after insert as begin if (new.ZAVED <> 'Соседнее') then in "
        "autonomous transaction do insert into ZAVED (ZAVED) values ('Соседнее'); end");
    // The signatories now on the Main page go with the new row.
    TheSettings().Dolz1 = QStringLiteral("Директор");
    TheSettings().FIO1 = QStringLiteral("Иванов И. И.");
    type(" ООО Зима ", "Кафе Зима", "", "пр. Мира, 7");
    click("Button_DB_Dobav");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << messageTexts().join('|').toStdString();
    const qint32 ours = One("select ID from ZAVED where ZAVED='Кафе Зима'", "ID").toInt();
    const qint32 neighbour = One("select ID from ZAVED where ZAVED='Соседнее'", "ID").toInt();
    ASSERT_GT(ours, 0);
    EXPECT_GT(neighbour, ours);
    EXPECT_EQ(TheSettings().CurZavedId, ours);
    EXPECT_EQ(TheSettings().Name_Zavd, "Кафе Зима");
    EXPECT_EQ(TheSettings().Name_Firm, "ООО Зима");
    EXPECT_EQ(edit("Edit_Name_Zavd")->text(), "Кафе Зима");
    // The row carries the signatories of the Main page; empty texts are NULL.
    EXPECT_EQ(One("select DOLZ1 from ZAVED where ID=" + SqlInt(ours), "DOLZ1"), "Директор");
    EXPECT_EQ(Count("select count(*) from ZAVED where INN is null and DOLZ2 is null and ID=" + SqlInt(ours)), 1);
    EXPECT_EQ(list()->topLevelItemCount(), 4);
    ASSERT_NE(list()->currentItem(), nullptr);
    EXPECT_EQ(list()->currentItem()->text(1), "Кафе Зима");
}

struct RefusedCase {
    const char* button;
    const char* firm;
    const char* name;
    const char* inn;
    const char* adr;
    const char* message;
};

class RefusedEdits : public Establishments, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedEdits, SayWhyAndChangeNothing) {
    const RefusedCase& c = GetParam();
    pick(1);
    type(c.firm, c.name, c.inn, c.adr);
    click(c.button);
    EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(Count("select count(*) from ZAVED"), 2);
    EXPECT_EQ(One("select ZAVED from ZAVED where ID=2", "ZAVED"), "Бар Лето");
    EXPECT_EQ(TheSettings().CurZavedId, 1);
}

INSTANTIATE_TEST_SUITE_P(AddAndEdit, RefusedEdits,
                         ::testing::Values(RefusedCase{"Button_DB_Dobav", "", "Кафе", "", "", "line 351"},
                                           RefusedCase{"Button_DB_Dobav", "ООО", " '' ", "", "", "line 352"},
                                           RefusedCase{"Button_DB_Dobav", "ИП", "Кафе Ромашка", "7701",
                                                       "ул. Садовая, 12", "line 148 line 115"},
                                           RefusedCase{"Button_DB_Korrk", "  ", "Бар", "", "", "line 351"},
                                           RefusedCase{"Button_DB_Korrk", "ООО", "", "", "", "line 352"},
                                           // another establishment's name, number and address
                                           RefusedCase{"Button_DB_Korrk", "ООО Лето", "Кафе Ромашка", "7701",
                                                       "ул. Садовая, 12", "line 148 line 115"}));

// A command the server refuses says so in the UI language.
TEST_F(Establishments, ARefusedAddIsToldInTheUiLanguage) {
    TheSettings().LangIndex = 1;
    Sql("alter table ZAVED alter column ADR to ADR_OLD");
    type("ООО Зима", "Кафе Зима", "", "пр. Мира, 7");
    click("Button_DB_Dobav");
    EXPECT_EQ(messageTexts(), QStringList{ProgramTextIn(QStringLiteral("en"), ProgramTextId::DbFailed)});
    EXPECT_EQ(TheSettings().CurZavedId, 1);
}

// A row stored under the key the server gives next (a database filled in by
// another tool that left the key counter behind): the add says the record is
// there already, in the UI language, and nothing changes.
TEST_F(Establishments, AnAddWhoseKeyIsStoredAlreadySaysSoInTheUiLanguage) {
    const struct {
        int lang;
        const char* text;
    } cases[] = {{0, "Такая запись уже есть в базе данных."}, {1, "This record is already in the database."}};
    for (const auto& c : cases) {
        TheSettings().LangIndex = c.lang;
        const qint32 next = One("select gen_id(GEN_ZAVED_ID, 0) + 1 as N from RDB$DATABASE", "N").toInt();
        Sql("insert into ZAVED (ID, PREDPR, ZAVED) values (" + SqlInt(next) + ", 'ООО Осень', 'Кафе Осень')");
        dialogs->messages.clear();
        type("ООО Зима", "Кафе Зима", "", "пр. Мира, 7");
        click("Button_DB_Dobav");
        EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.text)}) << c.lang;
        EXPECT_EQ(Count("select count(*) from ZAVED where ZAVED='Кафе Зима'"), 0);
        EXPECT_EQ(TheSettings().CurZavedId, 1);
        EXPECT_EQ(edit("Edit_ZAVED")->text(), "Кафе Зима"); // the typed entry stays for another try
    }
}

TEST_F(Establishments, EditOfTheFirmAloneIsStoredAndTheCurrentOneReachesTheMainPage) {
    pick(0);
    edit("Edit_PREDPR")->setText("АО Ромашка");
    click("Button_DB_Korrk");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << messageTexts().join('|').toStdString();
    EXPECT_EQ(One("select PREDPR from ZAVED where ID=1", "PREDPR"), "АО Ромашка");
    EXPECT_EQ(TheSettings().Name_Firm, "АО Ромашка");
    EXPECT_EQ(edit("Edit_Name_Firm")->text(), "АО Ромашка");

    // Another establishment's change leaves the current one's settings alone.
    pick(1);
    edit("Edit_ADR")->setText("ул. Лесная, 3");
    click("Button_DB_Korrk");
    EXPECT_EQ(One("select ADR from ZAVED where ID=2", "ADR"), "ул. Лесная, 3");
    EXPECT_EQ(TheSettings().Adr_Zavd, "ул. Садовая, 12");
    EXPECT_EQ(list()->topLevelItem(1)->text(3), "ул. Лесная, 3");
}

class SwitchWays : public Establishments, public ::testing::WithParamInterface<bool> {};

TEST_P(SwitchWays, MakesTheEstablishmentCurrentLogsEvent20AndLoadsItsData) {
    Sql("insert into OB (ID, ID_ZAV, NAME, POZ) values (21, 2, 'Вера', 1)");
    pick(1);
    if (GetParam())
        click("Button_DB_Smen");
    else
        emit list()->itemDoubleClicked(list()->topLevelItem(1), 0);
    EXPECT_EQ(TheSettings().CurZavedId, 2);
    EXPECT_EQ(TheDbGlobals().ZavedFilterSql, "ID_ZAV=2");
    EXPECT_EQ(TheSettings().Name_Zavd, "Бар Лето");
    EXPECT_EQ(edit("Edit_Name_Zavd")->text(), "Бар Лето");
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "Вера");
    EXPECT_EQ(messageTexts(), QStringList{"line 533: Бар Лето"});
    EXPECT_EQ(Count("select count(*) from LOG where DEYSTV=20 and NTAB=12 and IDIZM=2 and PRIM='Бар Лето'"), 1);
}

INSTANTIATE_TEST_SUITE_P(ButtonAndDoubleClick, SwitchWays, ::testing::Bool());

// A switch whose data could not be read says so, not that they were loaded.
TEST_F(Establishments, ASwitchWhoseDataCannotBeReadSaysSo) {
    Sql("insert into OB (ID, ID_ZAV, NAME, POZ) values (21, 2, 'Вера', 1)");
    Sql("alter table OB alter column PASW to PASW_OLD");
    pick(1);
    click("Button_DB_Smen");
    EXPECT_EQ(TheSettings().CurZavedId, 2);
    EXPECT_EQ(TheSettings().Name_Zavd, "Бар Лето"); // what could be read is in
    EXPECT_EQ(messageTexts(), QStringList{ProgramText(ProgramTextId::DbFailed)});

    Sql("alter table OB alter column PASW_OLD to PASW");
    dialogs->messages.clear();
    pick(1);
    click("Button_DB_Smen");
    EXPECT_EQ(messageTexts(), QStringList{"line 533: Бар Лето"});
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "Вера");
}

// The hall of a workstation that changes establishment, with the orders it
// holds: one stored, one taken here and not written yet.
class HallSwitch : public Establishments {
protected:
    void SetUpEstablishments() override {
        Establishments::SetUpEstablishments();
        TheSettings().IspDanBO = false;
        TheSettings().Klient = false;
        TheSettings().AvtoDobav = true;
    }
    // An open order of establishment `zav` at table `table`, place 1, as its
    // hall stored it: its key.
    qint32 storedOrder(qint32 zav, qint32 table, qint32 dish) {
        DbQuery q("insert into STOL (ID_ZAV, COMP, NOM, ZAK, DAT_SOZD, DAT_IZM) values (" + SqlInt(zav) + ", 2, " +
                  SqlInt(table) + ", 0, " + SqlReal(ServerNow()) + ", " + SqlReal(ServerNow()) + ") returning ID");
        q.exec();
        const qint32 key = q.intField("ID");
        q.finish();
        Sql("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA) values (" + SqlInt(key) + ", 0, " + SqlInt(dish) +
            ", 1, 100)");
        return key;
    }
    static AListStol& order(int table) { return *TheModel().ListStolK[size_t(table)]->PLStol[0]; }
    // The hall holds at `table` an order with one line of `dish`.
    static void hold(int table, qint32 key, qint32 dish) {
        AListStol& o = order(table);
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = dish;
        line->Kol = 1;
        line->Cena = 100;
        line->DAT_IZM = ServerNow();
        o.PLStol.push_back(std::move(line));
        o.IDZAK = key;
        o.DAT_IZM = ServerNow();
        o.ZapBD = key > 0;
    }
};

TEST_F(HallSwitch, TheHallShowsOnlyTheChosenEstablishmentsOrdersAndNoneMovesOver) {
    const qint32 mine = storedOrder(1, 3, 100);
    const qint32 theirs = storedOrder(2, 3, 101);
    hold(3, mine, 100);
    hold(4, 0, 100); // taken here in the first establishment, not written yet
    pick(1);
    click("Button_DB_Smen");
    EXPECT_EQ(messageTexts(), QStringList{"line 533: Бар Лето"});
    ASSERT_EQ(TheSettings().CurZavedId, 2);
    // The order not written yet went to the server under its own establishment.
    EXPECT_EQ(Count("select count(*) from STOL where ID_ZAV=1 and NOM=4 and DAT_OPL is null"), 1);
    // The hall holds the chosen establishment's order, and none of the first.
    EXPECT_EQ(order(3).IDZAK, theirs);
    ASSERT_EQ(order(3).PLStol.size(), 1u);
    EXPECT_EQ(order(3).PLStol[0]->ID, 101);
    EXPECT_TRUE(order(4).PLStol.empty());
    EXPECT_EQ(order(4).IDZAK, 0);

    // A dish added there and the hall's next refresh: it goes to that order
    // only, and the first establishment keeps its two orders as they were.
    hold(3, theirs, 100);
    order(3).ZapBD = false;
    TheSettings().WorkMode = 1;
    testsupport::RunRefreshPass();
    EXPECT_EQ(Count("select count(*) from STOL where ID_ZAV=2"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(theirs)), 2);
    EXPECT_EQ(Count("select count(*) from STOL where ID_ZAV=1"), 2);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(mine)), 1);

    // And back: the first establishment's orders return to the hall.
    dialogs->messages.clear();
    pick(0);
    click("Button_DB_Smen");
    ASSERT_EQ(TheSettings().CurZavedId, 1);
    EXPECT_EQ(order(3).IDZAK, mine);
    ASSERT_EQ(order(4).PLStol.size(), 1u);
    EXPECT_GT(order(4).IDZAK, 0);
    EXPECT_EQ(Count("select count(*) from STOL"), 3);
}

TEST_F(HallSwitch, AnOrderThatCannotBeWrittenKeepsTheEstablishment) {
    hold(4, 0, 100);
    Sql("create exception E_NO_ORDERS 'no orders now'");
    Sql("create trigger T_NO_ORDERS for STOL before insert as begin exception E_NO_ORDERS; end");
    pick(1);
    click("Button_DB_Smen");
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith(ProgramText(ProgramTextId::EstablishmentNotSwitched).section('%', 0, 0)))
        << messageTexts()[0].toStdString();
    EXPECT_EQ(TheSettings().CurZavedId, 1);
    EXPECT_EQ(TheDbGlobals().ZavedFilterSql, "ID_ZAV=1");
    ASSERT_EQ(order(4).PLStol.size(), 1u);
    EXPECT_FALSE(order(4).ZapBD);
    EXPECT_EQ(Count("select count(*) from LOG where DEYSTV=20"), 0);
}

TEST_F(Establishments, DeleteRunsBatchesOfTenAndKeepsTheDebtorOrder) {
    addOrders(2, 25);
    addOrders(1, 2);
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK, ID_DOLZN) values (500, 2, 9, 0, 5)");
    Sql("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR) values (500, 0, 100, 1)");
    Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA) values (30, 2, 1, 'Супы')");
    QList<QPair<int, qint64>> seen;
    runProgress(seen, 2);
    dialogs->answers.push_back(MsgAnswer::Yes);
    pick(1);
    click("Button_DB_Udal");
    ASSERT_EQ(dialogs->dialogs, QStringList{"ProgressDialog"});
    // 25 orders: 4 percent each; batches of 10, 10 and 5, then the tick that
    // finds nothing completes the progress.
    const QList<QPair<int, qint64>> expected = {{40, 15}, {80, 5}, {100, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Count("select count(*) from ZAVED where ID=2"), 0);
    EXPECT_EQ(Count("select count(*) from STOL where ID_ZAV=2"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=500"), 1);
    EXPECT_EQ(ordersOf(1), 2);
    EXPECT_EQ(Count("select count(*) from STOLB b join STOL s on s.ID=b.ID_STOL where s.ID_ZAV=1") +
                  Count("select count(*) from STOLBARH b join STOL s on s.ID=b.ID_STOL where s.ID_ZAV=1"),
              2);
    EXPECT_EQ(Count("select count(*) from TIP where ID=30 and UDAL_DT is not null"), 1);
    ASSERT_EQ(TheModel().ListZav.size(), 1u);
    EXPECT_EQ(TheSettings().CurZavedId, 1);
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_TRUE(QFile::exists(DataFilePath()));
    ASSERT_NE(form->Timer6, nullptr);
    EXPECT_FALSE(form->Timer6->isActive());
    EXPECT_EQ(form->Timer6->interval(), 500);
}

TEST_F(Establishments, CancelStopsAfterTheRunningBatchAndKeepsTheRest) {
    addOrders(2, 25);
    Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA) values (30, 2, 1, 'Супы')");
    QList<QPair<int, qint64>> seen;
    runProgress(seen, 2, true);
    dialogs->answers.push_back(MsgAnswer::Yes);
    pick(1);
    click("Button_DB_Udal");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], (QPair<int, qint64>{40, 15}));
    EXPECT_EQ(ordersOf(2), 15);
    EXPECT_EQ(Count("select count(*) from ZAVED where ID=2"), 1);
    EXPECT_EQ(Count("select count(*) from TIP where ID=30 and UDAL_DT is null"), 1);
    EXPECT_EQ(TheModel().ListZav.size(), 2u);
    EXPECT_FALSE(form->Timer6->isActive());
}

TEST_F(Establishments, DeleteWithoutOrdersAsksAndDeletesAtOnce) {
    dialogs->answers.push_back(MsgAnswer::Yes);
    pick(1);
    click("Button_DB_Udal");
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), "line 353");
    EXPECT_EQ(Count("select count(*) from ZAVED"), 1);
    EXPECT_EQ(TheModel().ListZav.size(), 1u);
}

TEST_F(Establishments, NoAnswerOrTheCurrentOneDeletesNothing) {
    dialogs->answers.push_back(MsgAnswer::No);
    pick(1);
    click("Button_DB_Udal");
    pick(0);
    click("Button_DB_Udal");
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), "line 353");
    EXPECT_TRUE(dialogs->messages[1].text.contains("Текущее заведение удалить нельзя"));
    EXPECT_EQ(Count("select count(*) from ZAVED"), 2);
}

TEST_F(Establishments, CommandsFollowTheModeInForceNotTheRadios) {
    // A workstation in local mode whose page already shows the server.
    TheSettings().DbMode = 0;
    click("RadioBox_Seti");
    type("ООО Зима", "Кафе Зима", "", "");
    click("Button_DB_Dobav");
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.contains("сервер"));
    EXPECT_EQ(Count("select count(*) from ZAVED"), 2);
}

// The page's own messages come in every language the program's texts have
// (a language without texts of its own takes the Russian or the English
// ones), and never in English alone.
TEST_F(Establishments, ItsMessagesAreInTheUiLanguage) {
    struct Language {
        int index;
        const char* code; // whose texts it shows
    } languages[] = {{0, "ru"}, {1, "en"}, {4, "uk"}, {3, "be"}, {6, "pl"}, {8, "bg"}, {9, "ru"}, {7, "en"}};
    const qint32 day = qint32(ServerNow()) - 100;
    const QString date = QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
    struct Message {
        const char* what;
        std::function<void()> act;
        std::function<QString(const QString&)> text; // by the language's code
    } messages[] = {
        {"the current one is not deleted",
         [this] {
             pick(0);
             click("Button_DB_Udal");
         },
         [this](const QString& code) {
             return ProgramTextIn(code, ProgramTextId::EstablishmentCurrent)
                 .arg(w<QAbstractButton>("Button_DB_Smen")->text().trimmed());
         }},
        {"an old-orders clearing is asked",
         [this, day] {
             w<QDateEdit>("DateEdit_ClearBD")->setDate(QDate(1899, 12, 30).addDays(day));
             dialogs->answers.push_back(MsgAnswer::No);
             click("Button_ClearBD");
         },
         [date](const QString& code) { return ProgramTextIn(code, ProgramTextId::DbArchiveAsk).arg(date); }},
        {"a workstation in local mode",
         [this] {
             TheSettings().DbMode = 0;
             click("RadioBox_Seti");
             click("Button_DB_Dobav");
             TheSettings().DbMode = 2;
         },
         [](const QString& code) { return ProgramTextIn(code, ProgramTextId::EstablishmentsNeedServer); }},
    };
    for (const Language& l : languages) {
        TheSettings().LangIndex = quint8(l.index);
        for (const Message& m : messages) {
            SCOPED_TRACE(std::string(m.what) + " in " + l.code);
            dialogs->messages.clear();
            m.act();
            ASSERT_FALSE(dialogs->messages.isEmpty());
            EXPECT_EQ(dialogs->messages[0].text.trimmed(), m.text(QLatin1String(l.code)));
        }
    }
    EXPECT_EQ(Count("select count(*) from ZAVED"), 2);
}

// In an English interface the refusal to delete the current establishment
// names the button that makes another one current as it reads.
TEST_F(Establishments, TheCurrentOneRefusedNamesTheChangeButtonAsItReads) {
    TheSettings().LangIndex = 1;
    const QStringList english = BuiltInLangTable(1);
    TheLangState().Memo1 = english;
    SetUiLineProvider([english](int n) { return n >= 0 && n < english.size() ? english[n] : QString(); });
    ApplyCaptionPass(form.get());
    ASSERT_EQ(w<QAbstractButton>("Button_DB_Smen")->text().trimmed(), "Change");
    pick(0);
    click("Button_DB_Udal");
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), "The current establishment cannot be deleted. Make another "
                                                   "establishment the current one first (the Change button).");
    EXPECT_EQ(Count("select count(*) from ZAVED"), 2);
}

} // namespace
