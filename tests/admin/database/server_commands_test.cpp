// The Database page's commands on the server against the real Firebird
// server: the connection test on a connection of its own, and the clearing
// of old orders into the archive and their restoring.
#include "database_page_fixture.h"

#include "cashdesk/cash/closed_checks.h"
#include "core/db/order_archive.h"
#include "shell/lang/program_texts.h"

#include <QDate>
#include <QDateEdit>
#include <QSqlDatabase>

namespace {

class ServerCommands : public DatabasePageTest {
protected:
    // Types the test server's connection into the page, with `path` and
    // `password` in place of the real ones when given.
    void typeServer(const QString& path, const QString& password) {
        click("RadioBox_Seti");
        edit("Edit_IPServer")->setText(dbtest::Env("KAVIO_FB_HOST"));
        w<QSpinBox>("SpinEdit_Portt")->setValue(dbtest::Env("KAVIO_FB_PORT").toInt());
        edit("Edit_FileBD")->setText(path);
        edit("Edit_DbUser")->setText(dbtest::Env("KAVIO_FB_USER"));
        edit("Edit_DbPassword")->setText(password);
    }
    void expectLiveConnectionUntouched() {
        EXPECT_TRUE(IsDatabaseOpen());
        EXPECT_EQ(KavioDb().databaseName(), dbFile);
        EXPECT_EQ(Count("select count(*) from ZAVED"), 1);
    }
};

struct ProbeCase {
    bool rightPath;
    bool rightPassword;
    const char* message;
};

class ConnectionProbe : public ServerCommands, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ConnectionProbe, TellsTheResultAndLeavesTheLiveConnection) {
    const ProbeCase& c = GetParam();
    typeServer(c.rightPath ? dbFile : dbFile + ".missing",
               c.rightPassword ? dbtest::Env("KAVIO_FB_PASSWORD") : QStringLiteral("wrong"));
    click("Button_ProvSoed");
    EXPECT_EQ(messageTexts(), QStringList{QString::fromLatin1(c.message)});
    expectLiveConnectionUntouched();
    // The password is never part of what is shown.
    for (const MessageRequest& r : dialogs->messages)
        EXPECT_FALSE(r.text.contains(dbtest::Env("KAVIO_FB_PASSWORD")));
    // The temporary connection is gone again.
    for (const QString& name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith("kavio_probe")) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(GoodAndBad, ConnectionProbe,
                         ::testing::Values(ProbeCase{true, true, "line 334"}, ProbeCase{false, true, "line 335"},
                                           ProbeCase{true, false, "line 335"}));

class OrderArchive : public ServerCommands {
protected:
    // An order at `time` (paid, deleted, open or a debtor's) with `lines`
    // lines in STOLB or STOLBARH.
    qint32 order(const char* kind, qint32 day, int lines, qint32 zav = 1) {
        const QString k = QString::fromLatin1(kind);
        const QString t = SqlInt(day) + QStringLiteral(".5");
        const QString none = QStringLiteral("null");
        const bool paid = k == "paid" || k == "debtor";
        DbQuery q("insert into STOL (ID_ZAV, NOM, ZAK, SUMMA, DAT_SOZD, DAT_OPL, UDAL_DT, ID_DOLZN) values (" +
                  SqlInt(zav) + ", 1, 0, 99.5, " + t + ", " + (paid ? t : none) + ", " + (k == "deleted" ? t : none) +
                  ", " + (k == "debtor" ? QStringLiteral("7") : none) + ") returning ID");
        q.exec();
        const qint32 key = q.intField("ID");
        q.finish();
        const QString table = paid ? QStringLiteral("STOLBARH") : QStringLiteral("STOLB");
        for (int i = 0; i < lines; ++i)
            Sql("insert into " + table + " (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (" + SqlInt(key) + ", " +
                SqlInt(i) + ", 100, 2, 49.75, " + t + ")");
        return key;
    }
    // Every row of the order tables as text, to compare before and after.
    QStringList rows() {
        QStringList out;
        const std::pair<const char*, int> reads[] = {
            {"select ID, ID_ZAV, NOM, SUMMA, DAT_SOZD, DAT_OPL, UDAL_DT, ID_DOLZN from STOL order by ID", 8},
            {"select 'B', ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM from STOLB order by ID_STOL, POZ", 7},
            {"select 'A', ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM from STOLBARH order by ID_STOL, POZ", 7}};
        for (auto [sql, columns] : reads) {
            DbQuery q(QString::fromLatin1(sql));
            q.exec();
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < columns; ++c)
                    cells << q.textAt(c);
                out << cells.join(u'|');
            }
        }
        return out;
    }
    void setClearingDate(qint32 day) { w<QDateEdit>("DateEdit_ClearBD")->setDate(QDate(1899, 12, 30).addDays(day)); }
};

TEST_F(OrderArchive, ClearingThenRestoringBringsEveryRowBackAndNeverTouchesOpenOrders) {
    const qint32 today = qint32(ServerNow());
    const qint32 old = today - 400, recent = today - 10;
    order("paid", old, 3);
    order("deleted", old, 2);
    const qint32 open = order("open", old, 2);
    order("debtor", old, 1);
    order("paid", old, 1, 2); // another establishment
    order("paid", recent, 2);
    for (int i = 0; i < kArchiveBatch + 5; ++i) // more than one batch
        order("paid", old + 1, 1);
    const QStringList before = rows();

    setClearingDate(today - 100);
    ASSERT_TRUE(enabled("Button_ClearBD"));
    dialogs->answers.push_back(MsgAnswer::Yes);
    click("Button_ClearBD");
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_TRUE(dialogs->messages[1].text.contains(QString::number(kArchiveBatch + 7)))
        << dialogs->messages[1].text.toStdString();
    EXPECT_EQ(Count("select count(*) from ARH_STOL"), kArchiveBatch + 7);
    EXPECT_EQ(Count("select count(*) from ARH_STOLB"), kArchiveBatch + 10);
    // Left: the open order, the debtor's, the other establishment's and the recent one.
    EXPECT_EQ(Count("select count(*) from STOL"), 4);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(open)), 2);

    // A report over the archived period says so.
    dialogs->messages.clear();
    LoadHistoryForPeriodFromDb(0, 0, 1, 0, 0, 0, QString(), old, old + 2);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.contains("архив"));

    setClearingDate(today - 1000);
    dialogs->messages.clear();
    dialogs->answers.push_back(MsgAnswer::Yes);
    click("Button_Vostanov");
    EXPECT_EQ(Count("select count(*) from ARH_STOL"), 0);
    EXPECT_EQ(Count("select count(*) from ARH_STOLB"), 0);
    EXPECT_EQ(rows(), before);
}

TEST_F(OrderArchive, RestoringFromADateLeavesOlderOrdersArchived) {
    const qint32 today = qint32(ServerNow());
    order("paid", today - 400, 1);
    order("paid", today - 300, 1);
    ArchiveOrdersBefore(today - 100, 1);
    setClearingDate(today - 350);
    dialogs->answers.push_back(MsgAnswer::Yes);
    click("Button_Vostanov");
    EXPECT_EQ(Count("select count(*) from STOL"), 1);
    EXPECT_EQ(Count("select count(*) from ARH_STOL"), 1);
    // Answering No moves nothing.
    setClearingDate(today - 500);
    dialogs->answers.push_back(MsgAnswer::No);
    click("Button_Vostanov");
    EXPECT_EQ(Count("select count(*) from ARH_STOL"), 1);
}

} // namespace

namespace {

// A clearing or a restoring that the server refuses says the program's own
// message in the UI language, never the server's raw text; nothing moves.
TEST_F(OrderArchive, ARefusedClearingOrRestoringSaysSoInTheUiLanguage) {
    TheSettings().LangIndex = 1; // English
    // Both refusals are a key stored already: told as such, not as another
    // workstation's change.
    const QString staffText = ProgramTextIn(QStringLiteral("en"), ProgramTextId::DbDuplicate);
    // The question, then the outcome.
    auto expectStaffText = [&] {
        ASSERT_EQ(messageTexts().size(), 2);
        EXPECT_EQ(messageTexts()[1], staffText);
        EXPECT_FALSE(messageTexts()[1].contains(QStringLiteral("PRIMARY")));
    };
    const qint32 today = qint32(ServerNow());
    const qint32 key = order("paid", today - 200, 2);
    // The archive holds an order of that key already: the clearing is refused.
    Sql("insert into ARH_STOL (ID, ID_ZAV, NOM) values (" + SqlInt(key) + ", 1, 9)");
    const QStringList before = rows();
    setClearingDate(today - 100);
    dialogs->answers.push_back(MsgAnswer::Yes);
    click("Button_ClearBD");
    expectStaffText();
    EXPECT_EQ(rows(), before);
    // The order is archived; another order takes its key meanwhile: the restoring is refused.
    Sql("delete from ARH_STOL where ID=" + SqlInt(key));
    dialogs->messages.clear();
    dialogs->answers.push_back(MsgAnswer::Yes);
    click("Button_ClearBD");
    ASSERT_EQ(Count("select count(*) from ARH_STOL where ID=" + SqlInt(key)), 1);
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK) values (" + SqlInt(key) + ", 1, 5, 0)");
    dialogs->messages.clear();
    setClearingDate(today - 1000);
    dialogs->answers.push_back(MsgAnswer::Yes);
    click("Button_Vostanov");
    expectStaffText();
    EXPECT_EQ(Count("select count(*) from ARH_STOL where ID=" + SqlInt(key)), 1);
}

} // namespace
