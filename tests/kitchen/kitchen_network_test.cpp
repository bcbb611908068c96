// The kitchen screen in network mode on the test server: the refresh places
// the panels, the cook ticks dishes ready (with the station password), the
// hall's changes show with their sounds through the sound sink.
#include "kitchen_fixture.h"
#include "support/refresh_pass.h"

#include "core/db/db_fixture.h"
#include "core/db/kitchen_db.h"
#include "core/db/network_start.h"
#include "core/sync/sync_tick.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/program_texts.h"
#include "support/recording_sound_sink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

using namespace kitchentest;

namespace {

class KitchenNetwork : public dbtest::DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        InstallSyncTick(nullptr);
        SetUiLineProvider(KitchenUiLine);
        page = std::make_unique<QWidget>();
        page->resize(650, 700);
        InstallKitchenScreen(page.get());
        Settings& s = TheSettings();
        s.WorkMode = 2;
        s.OtmKuh = true;
        s.ZvukKuh = false;
        // The four sound files in the program folder.
        for (int n = 1; n <= 4; ++n) {
            QFile f(QDir(dir.path()).filePath(QStringLiteral("sound%1.wav").arg(n)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("RIFF\0\0\0\0WAVE", 12);
        }
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (7, 1, 'Анна', 2)");
        Sql("insert into BLUDO (ID, NAZVA, PORC) values (100, 'Борщ', 300)");
        Sql("insert into BLUDO (ID, NAZVA, PORC) values (101, 'Чай', 200)");
        auto station = std::make_unique<AListKuh>();
        station->ID = 5;
        station->Povar = QStringLiteral("Гриль");
        station->Parol = QStringLiteral("123");
        TheModel().ListKuh.push_back(std::move(station));
    }
    void TearDown() override {
        StopSoundWorker();
        FreeKitchenList();
        ResetKitchenScreen();
        page.reset();
        DbTest::TearDown();
    }

    // An open order of table `nom` with borsch (station 5) and tea.
    qint32 storeOrder(qint32 nom) {
        const TDateTime now = ServerNow();
        DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, NOM, ZAK, KLIENT, ID_OB, DAT_SOZD, DAT_IZM) values "
                                 "(1, :f0, 0, 2, 7, :f1, :f1) returning ID"));
        q.setInt(0, nom);
        q.setReal(1, now);
        q.exec();
        const qint32 key = q.intField(QStringLiteral("ID"));
        q.finish();
        Sql(QStringLiteral("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, OTVKUH, DAT_IZM) values "
                           "(%1, 0, 100, 2, 300, 5, %2)")
                .arg(key)
                .arg(SqlReal(now)));
        Sql(QStringLiteral(
                "insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, DAT_IZM) values (%1, 1, 101, 1, 200, %2)")
                .arg(key)
                .arg(SqlReal(now)));
        return key;
    }
    QStringList soundsPlayed() {
        FlushSounds();
        QStringList names;
        for (const QString& e : sink.events())
            if (e.startsWith(QStringLiteral("start ")))
                names << QFileInfo(e.mid(6)).fileName();
        return names;
    }
    static QTableWidget* listOf(qint32 nom) {
        AListKuhn* k = FindKitchenOrder(nom, 0, 1);
        KitchenPanel* p = k ? PanelOfOrder(*k) : nullptr;
        return p ? p->List : nullptr;
    }

    static int shownPanelsOn() {
        int n = 0;
        for (const KitchenPanel* p : KitchenPanels())
            n += p && !p->isHidden();
        return n;
    }

    std::unique_ptr<QWidget> page;
    RecordingSoundSink sink;
    ScriptedDialogService dialogs;
};

TEST_F(KitchenNetwork, TickedDishesAreStoredAndStayTicked) {
    const qint32 key = storeOrder(2);
    testsupport::RunRefreshPass();
    QTableWidget* list = listOf(2);
    ASSERT_TRUE(list);
    EXPECT_EQ(soundsPlayed(), QStringList{QStringLiteral("sound1.wav")});
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("Чай"));

    // Tea has no station: ticking it marks it ready in the database.
    list->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from STOLB where ID_STOL=%1 and POZ=1 and DAT_OTM>9999 and GOTBL=1")
                        .arg(key)),
              1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from STOL where ID=%1 and DAT_IZM>%2")
                        .arg(key)
                        .arg(SqlReal(ServerNow() - 0.01))),
              1);
    // Unticking a ready dish puts the tick back.
    list->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Checked);

    // The station's password guards the borsch: a wrong one undoes the tick.
    TheSettings().SpisKuh = true;
    TheSettings().IspCvKuhPar = true;
    dialogs.inputs.push_back(QStringLiteral("999"));
    list->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from STOLB where ID_STOL=%1 and DAT_OTM>9999").arg(key)), 1);
    dialogs.inputs.push_back(QStringLiteral("123"));
    list->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from STOLB where ID_STOL=%1 and DAT_OTM>9999").arg(key)), 2);

    // The next refresh keeps both marks.
    testsupport::RunRefreshPass();
    list = listOf(2);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Checked);
}

// The hall moved (or paid) the order before the kitchen's next pass, and the
// cook ticks a dish on its panel: no mark lands on an order that left the
// open ones, the cook is told, and the old table's panel goes at once.
TEST_F(KitchenNetwork, ATickOnAnOrderThatLeftMeanwhileIsToldAndItsPanelGoes) {
    struct Case {
        const char* what;
        const char* left; // what the hall wrote, for the order's key and the time
    };
    qint32 nom = 1;
    for (const Case& c : {Case{"moved to another table", "update STOL set UDAL_DT=%2, DAT_IZM=%2 where ID=%1"},
                          Case{"paid", "update STOL set DAT_OPL=%2, DAT_IZM=%2 where ID=%1"}}) {
        SCOPED_TRACE(c.what);
        const qint32 key = storeOrder(++nom);
        testsupport::RunRefreshPass();
        QTableWidget* list = listOf(nom);
        ASSERT_TRUE(list);
        if (QString::fromLatin1(c.what).startsWith("moved"))
            Sql(QStringLiteral("delete from STOLB where ID_STOL=%1").arg(key));
        Sql(QString::fromLatin1(c.left).arg(key).arg(SqlReal(ServerNow())));
        dialogs.messages.clear();
        list->item(1, 0)->setCheckState(Qt::Checked);
        QStringList told;
        for (const MessageRequest& m : dialogs.messages)
            told << m.text.trimmed(); // the kitchen's boxes set their text off
        EXPECT_EQ(told, QStringList{ProgramText(ProgramTextId::KitchenOrderGone).arg(nom + 1)});
        EXPECT_EQ(Count(QStringLiteral("select count(*) from STOLB where ID_STOL=%1 and DAT_OTM>9999").arg(key)), 0);
        EXPECT_EQ(FindKitchenOrder(nom, 0, 1), nullptr);
        EXPECT_EQ(shownPanelsOn(), 0);
    }
}

// With IschZakBl a ticked dish leaves the panel, and stays away.
TEST_F(KitchenNetwork, ATickedDishLeavesThePanelWhenAskedTo) {
    TheSettings().IschZakBl = true;
    storeOrder(4);
    testsupport::RunRefreshPass();
    QTableWidget* list = listOf(4);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), 2);
    list->item(1, 0)->setCheckState(Qt::Checked);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("Борщ"));
    testsupport::RunRefreshPass();
    EXPECT_EQ(listOf(4)->rowCount(), 1);
}

TEST_F(KitchenNetwork, HallChangesShowOnThePanelWithTheirSounds) {
    const qint32 key = storeOrder(3);
    testsupport::RunRefreshPass();
    ASSERT_TRUE(listOf(3));
    soundsPlayed();
    sink.finish();

    // The hall cancels the tea and reduces the borsch.
    const TDateTime now = ServerNow();
    Sql(QStringLiteral("delete from STOLB where ID_STOL=%1 and POZ=1").arg(key));
    Sql(QStringLiteral("update STOLB set KOLR=1, DAT_IZM=%2 where ID_STOL=%1").arg(key).arg(SqlReal(now)));
    Sql(QStringLiteral("update STOL set DAT_IZM=%2 where ID=%1").arg(key).arg(SqlReal(now)));
    const int before = int(sink.events().size());
    testsupport::RunRefreshPass();
    QTableWidget* list = listOf(3);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), 2);
    const KitchenColumns cols = KitchenColumnLayout();
    EXPECT_EQ(list->item(0, cols.note)->text(), QStringLiteral("Уменьшено 1 "));
    EXPECT_EQ(list->item(1, cols.note)->text(), QStringLiteral("Отменён"));
    EXPECT_EQ(list->item(1, cols.quantity)->text(), QStringLiteral("0"));
    EXPECT_EQ(PanelOfOrder(*FindKitchenOrder(3, 0, 1))->image(), KitchenImageReduced);
    FlushSounds();
    EXPECT_TRUE(sink.events().mid(before).contains(QStringLiteral("start ") +
                                                   QDir(dir.path()).filePath(QStringLiteral("sound3.wav"))));

    // Paid: the panel goes and sound 4 plays.
    Sql(QStringLiteral("update STOL set DAT_OPL=%2 where ID=%1").arg(key).arg(SqlReal(ServerNow())));
    testsupport::RunRefreshPass();
    EXPECT_EQ(FindKitchenOrder(3, 0, 1), nullptr);
    EXPECT_EQ(shownPanelsOn(), 0);
    EXPECT_EQ(soundsPlayed().last(), QStringLiteral("sound4.wav"));
}

// An order that waited for a place gets the first one the cook frees, on the
// next pass, though nothing new came from the hall.
TEST_F(KitchenNetwork, AWaitingOrderTakesAFreedPlaceOnAQuietPass) {
    Settings& s = TheSettings();
    s.ShirPanK = 300;
    s.KolRad = 2;
    s.OcheredKuh = true;
    s.SdvZak = false; // the panels stay where they are
    s.ZakrZakSoob = false;
    for (qint32 nom = 1; nom <= 5; ++nom)
        storeOrder(nom);
    testsupport::RunRefreshPass();
    ASSERT_EQ(shownPanelsOn(), 4); // two columns of two rows
    AListKuhn* waiting = FindKitchenOrder(5, 0, 1);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(PanelOfOrder(*waiting), nullptr);

    KitchenPanel* done = PanelOfOrder(*FindKitchenOrder(2, 0, 1));
    ASSERT_TRUE(done && done->CloseButton);
    done->CloseButton->click();
    ASSERT_EQ(shownPanelsOn(), 3);
    testsupport::RunRefreshPass();
    EXPECT_EQ(shownPanelsOn(), 4);
    waiting = FindKitchenOrder(5, 0, 1);
    ASSERT_TRUE(waiting);
    const KitchenPanel* placed = PanelOfOrder(*waiting);
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->isHidden());
    EXPECT_EQ(listOf(5)->rowCount(), 2);
}

// A pass that changes one order rebuilds that order's panel alone: the panel
// of an order the hall left alone keeps its rows (the same items) and the
// place its list was scrolled to, though it comes later in the list.
TEST_F(KitchenNetwork, APassRebuildsOnlyThePanelsOfChangedOrders) {
    const qint32 changed = storeOrder(2);
    const qint32 untouched = storeOrder(3);
    for (int poz = 2; poz < 12; ++poz)
        Sql(QStringLiteral(
                "insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, DAT_IZM) values (%1, %2, 101, 1, 200, %3)")
                .arg(untouched)
                .arg(poz)
                .arg(SqlReal(ServerNow())));
    testsupport::RunRefreshPass();
    QTableWidget* first = listOf(2);
    QTableWidget* second = listOf(3);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->rowCount(), 12);
    // The hall adds to the first order's borsch, twice.
    const auto more = [&](int quantity) {
        const TDateTime now = ServerNow();
        Sql(QStringLiteral("update STOLB set KOLR=%2, DAT_IZM=%3 where ID_STOL=%1 and POZ=0")
                .arg(changed)
                .arg(quantity)
                .arg(SqlReal(now)));
        Sql(QStringLiteral("update STOL set DAT_IZM=%2 where ID=%1").arg(changed).arg(SqlReal(now)));
        testsupport::RunRefreshPass();
    };
    more(3); // every panel after it takes the refresh's form of its rows
    const QTableWidgetItem* kept = second->item(5, 1);
    page->show();
    QCoreApplication::processEvents();
    second->verticalScrollBar()->setValue(second->verticalScrollBar()->maximum());
    const int scrolled = second->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    more(4);
    const KitchenColumns cols = KitchenColumnLayout();
    ASSERT_EQ(listOf(2), first);
    EXPECT_EQ(first->item(0, cols.quantity)->text(), QStringLiteral("4"));
    EXPECT_EQ(PanelOfOrder(*FindKitchenOrder(2, 0, 1))->image(), KitchenImageQuantity);
    EXPECT_EQ(second->item(5, 1), kept);
    EXPECT_EQ(second->rowCount(), 12);
    EXPECT_EQ(second->verticalScrollBar()->value(), scrolled);
}

} // namespace
