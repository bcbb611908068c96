// Network mode against the test server: holders and steps entered on the
// card page become KLSKID and NARSKID rows with their own keys and change
// stamps; another workstation's refresh picks the card up and pays with it,
// the accumulated sum and the step applied once; the mailing texts go to
// RASSIL (the greetings by "update or insert", the news only once its checks
// passed).
#include "../../core/db/db_fixture.h"

#include "admin/cards/card_jobs.h"
#include "admin/cards/card_page.h"
#include "admin/mailing/mailing_dialog.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_pages.h"
#include "cashdesk/payment/bill_payment.h"
#include "core/base/paths.h"
#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/settings/local_config.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/services.h"
#include "shell/lang/lang.h"
#include "support/db_outage.h"
#include "support/question_hook.h"
#include "support/planted_names.h"
#include "support/second_workstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

using namespace dbtest;

namespace {

// The card page is built alone under a root widget on a real test database, with WorkMode 1 and
// TheDbGlobals().CompId set to 1. Scripted dialogs answer every question and record every message.
class CardNetwork : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        const QStringList table = BuiltInLangTable(0);
        // UI line n comes from built-in table 0; a number outside the table gives an empty text.
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        dialogs = std::make_unique<ScriptedDialogService>();
        Settings& s = TheSettings();
        s.WorkMode = 1;
        s.IspolZvuk = false;
        s.COb = s.COb2 = false;
        s.IspDK = true;
        s.SkidDK = true;
        TheDbGlobals().CompId = 1;
        // The root owns the page and every widget the page builds, so resetting it in TearDown
        // removes them all.
        root = std::make_unique<QWidget>();
        auto* page = new QWidget(root.get());
        page->setObjectName(QStringLiteral("TabSheet_DK"));
        BuildCardsPage(page);
        ConnectCardsHandlers(root.get());
        // The page as the fill shows it: cards in use, accumulative.
        SetTickedIn(root.get(), "CheckBox_IspDK", true);
        SetTickedIn(root.get(), "RadioBox_SkidDK2", true);
        // Runs the page's handlers once, so the ticks set just above shape the page before any
        // test clicks on it.
        RunCardsHandlers(root.get());
    }
    void TearDown() override {
        // Teardown runs in reverse of the set-up: the page goes first, then the line provider and
        // the dialogs, and last the database.
        root.reset();
        SetUiLineProvider({});
        dialogs.reset();
        DbTest::TearDown();
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        // Searches the whole tree under the root by object name; gives null when the name is
        // missing or the widget is of another type.
        return root->findChild<T*>(QString::fromLatin1(name));
    }
    void press(const char* name) {
        auto* b = w<QPushButton>(name);
        // In a void helper, ASSERT ends the helper and fails the test, so a missing or disabled
        // button is never clicked.
        ASSERT_TRUE(b && b->isEnabled()) << name;
        b->click();
    }
    // Each call adds one discount step: from `sum` onwards, `pct` percent.
    void addStep(double sum, int pct) {
        w<QDoubleSpinBox>("SpinEdit_SkidNarDK1")->setValue(sum);
        w<QSpinBox>("SpinEdit_SkidNarDK2")->setValue(pct);
        press("Button_AddNarSkidDK");
    }
    // Every holder gets the same mail address; the card code is entered as typed, and the page
    // stores only its digits.
    void addHolder(const QString& name, const QString& code) {
        w<QLineEdit>("Edit_FIOKientDK")->setText(name);
        w<QLineEdit>("Edit_KodKientDK")->setText(code);
        w<QLineEdit>("Edit_EmailKientDK")->setText(QStringLiteral("guest@example.org"));
        press("Button_AddKlientDK");
    }
    // An order on table 5 with one line, stored as the hall stores it.
    qint32 storedOrder(double price, double qty, const QString& code) {
        // CurStol counts from zero, so index 4 is the table 5 of the comment above; CurZak 0 is
        // its order slot 0.
        TheModel().CurStol = 4;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        AListStol& o = *TheModel().CurZakaz;
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        // Dish 100 is the one the first test inserts into BLUDO.
        line->ID = 100;
        line->Kol = qty;
        line->Cena = price;
        line->NotSkid = false;
        o.PLStol.push_back(std::move(line));
        // The order carries the card code, and payment finds the holder by it (the IDKL check in
        // the first test).
        o.Kod = code;
        // Each stored order takes the next bill number from NomCheta.
        o.NChek = ++TheModel().NomCheta;
        o.DAT_SOZD = o.DAT_IZM = ServerNow();
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this
        // helper returns the key.
        EXPECT_EQ(SaveOrderToDb(4, 0, false).status, SaveStatus::Saved);
        return GetOrderDbId(4, 0);
    }

    // While the next question waits, another workstation removes holder `id`
    // and this one's refresh of the changes since `since` takes that in.
    void removedElsewhereAtTheNextQuestion(qint32 id, TDateTime since) {
        // The hook runs inside the next question dialog, so the other workstation's delete and
        // this one's refresh both happen while the page waits for the answer.
        HookTheNextQuestion(dialogs, [id, since] {
            // A soft delete: UDAL_DT and DAT_IZM are both set to the server's time, so a refresh
            // of changes since `since` sees the row as removed.
            DbExec("update KLSKID set UDAL_DT=" + SqlReal(ServerNow()) + ", DAT_IZM=" + SqlReal(ServerNow()) +
                   " where ID=" + SqlInt(id));
            RefreshCardClientsSince(since);
        });
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<QWidget> root;
};

TEST_F(CardNetwork, ACardAddedHereIsPaidWithAtAnotherWorkstationOnce) {
    Sql("insert into BLUDO (ID, NAZVA) values (100, 'Стейк')");
    Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
    // Two steps, 5% from 1000 and 10% from 3000; each becomes a NARSKID row with its own key.
    addStep(1000, 5);
    addStep(3000, 10);
    ASSERT_EQ(TheModel().ListNarSkid.size(), 2u);
    EXPECT_GT(TheModel().ListNarSkid[0]->ID, 0);
    EXPECT_EQ(Count("select count(*) from NARSKID where ID_ZAVED=1 and UDAL_DT is null"), 2);
    EXPECT_EQ(One("select SKIDKA from NARSKID where SUMMA=3000", "SKIDKA"), "10");

    // The other workstation loaded its card holders before this one was added.
    LoadCardClients();
    // The change stamp of that load, from which the other workstation's refresh will read.
    const TDateTime loaded = TheDbGlobals().CardStamp;
    // The stamp lies past day 40000 of the 1899-12-30 day count the tests use, so it is a real
    // server time and not zero.
    ASSERT_GT(loaded, 40000);
    addHolder(QStringLiteral("Постоянный Гость"), QStringLiteral("4000-1234"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    const qint32 id = TheModel().ListKlSkid[0]->ID;
    ASSERT_GT(id, 0); // the key of its own insert
    // The dash is dropped: KOD holds only the code's digits.
    EXPECT_EQ(One("select KOD from KLSKID where ID=" + SqlInt(id), "KOD"), "40001234");
    EXPECT_EQ(One("select FIO from KLSKID where ID=" + SqlInt(id), "FIO"), "Постоянный Гость");
    EXPECT_EQ(One("select ID_ZAVED from KLSKID where ID=" + SqlInt(id), "ID_ZAVED"), "1");
    // Writing the holder also leaves a DATDK stamp in IZMEN row 1.
    EXPECT_FALSE(One("select DATDK from IZMEN where ID=1", "DATDK").isEmpty());

    // The other workstation: its list as it was, then its refresh.
    TheModel().ListKlSkid.clear();
    TheModel().ListNarSkid.clear();
    ASSERT_TRUE(LoadReferenceData(false, false)); // the steps, as after IZMEN.DAT
    EXPECT_EQ(TheModel().ListNarSkid.size(), 2u);
    // Only rows changed after `loaded` are read, and the new holder arrives under the same key.
    RefreshCardClientsSince(loaded);
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_EQ(TheModel().ListKlSkid[0]->ID, id);

    // Two servings at 600 give 1200, which reaches the 1000 step (5%) but not the 3000 step.
    const qint32 key = storedOrder(600, 2, QStringLiteral("40001234"));
    ASSERT_GT(key, 0);
    PayOrder(4, 0, {});
    ASSERT_EQ(TheModel().ListKas.size(), 1u) << dialogs->messages.size();
    // The paid order is tied to the holder by key through STOL.IDKL.
    EXPECT_EQ(One("select IDKL from STOL where ID=" + SqlInt(key), "IDKL"), SqlInt(id));
    DbQuery h("select SUMMA, UTOGSM, SKIDKA from KLSKID where ID=" + SqlInt(id));
    ASSERT_TRUE(h.execFirst());
    // SUMMA and UTOGSM each take the 1200 once, and SKIDKA takes the 5% of the step reached.
    EXPECT_DOUBLE_EQ(h.realField("SUMMA"), 1200);
    EXPECT_DOUBLE_EQ(h.realField("UTOGSM"), 1200);
    EXPECT_EQ(h.intField("SKIDKA"), 5);
    h.finish();
    // The next refresh reads the row back: the sum is there once.
    RefreshCardClientsSince(loaded);
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKlSkid[0]->Summa, 1200);
    EXPECT_EQ(TheModel().ListKlSkid[0]->Skidka, 5);
}

// Another workstation gives a card code to a holder of its own after this
// page loaded its list: this one's new holder or saved holder with that code
// is refused as a code in use here is, nothing is written, and the entry
// stays in the boxes to be mended.
TEST_F(CardNetwork, ACardCodeAnotherWorkstationGaveMeanwhileIsRefused) {
    // The page's own holder has code 55555.
    addHolder(QStringLiteral("Сидоров Семён"), QStringLiteral("55555"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    const qint32 own = TheModel().ListKlSkid[0]->ID;
    // A second connection to the same database file writes a holder with code 123456, which this
    // page never loaded.
    testsupport::SecondWorkstation other(dbFile);
    ASSERT_TRUE(other.write({"insert into KLSKID (ID_ZAVED, DATS, FIO, KOD) values (1, " + SqlReal(ServerNow()) +
                             ", 'Петров Пётр', '123456')"}));
    const QString refusal = UiLine(456) + QStringLiteral(" Петров Пётр.");
    struct Case {
        const char* what;
        const char* button;
        int row; // the holder clicked, -1 none
    } const cases[] = {
        {"a new holder", "Button_AddKlientDK", -1},
        {"the holder saved", "Button_RedKlientDK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->messages.clear();
        // In the save case, row 0 (Сидоров) is first shown in the boxes, as a click on it would
        // show it.
        if (c.row >= 0)
            ShowReferenceItem(c.row, w<QTreeWidget>("ListView_DK"));
        w<QLineEdit>("Edit_FIOKientDK")->setText(QStringLiteral("Иванов Иван"));
        // With the dash dropped, "123-456" becomes 123456, the code the other workstation gave.
        w<QLineEdit>("Edit_KodKientDK")->setText(QStringLiteral("123-456"));
        press(c.button);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text.trimmed(), refusal);
        EXPECT_EQ(w<QLineEdit>("Edit_FIOKientDK")->text(), QStringLiteral("Иванов Иван"));
        EXPECT_EQ(w<QLineEdit>("Edit_KodKientDK")->text(), QStringLiteral("123-456"));
        ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
        // Nothing was written: memory and the server keep Сидоров with 55555, and the only 123456
        // row is the other workstation's.
        EXPECT_EQ(TheModel().ListKlSkid[0]->Kod, QStringLiteral("55555"));
        EXPECT_EQ(TheModel().ListKlSkid[0]->FIO, QStringLiteral("Сидоров Семён"));
        EXPECT_EQ(Count("select count(*) from KLSKID"), 2);
        EXPECT_EQ(Count("select count(*) from KLSKID where KOD='123456'"), 1);
        EXPECT_EQ(One("select KOD from KLSKID where ID=" + SqlInt(own), "KOD"), "55555");
    }
    // A code nobody has is taken as before.
    w<QLineEdit>("Edit_KodKientDK")->setText(QStringLiteral("777777"));
    press("Button_AddKlientDK");
    EXPECT_EQ(TheModel().ListKlSkid.size(), 2u);
    EXPECT_EQ(Count("select count(*) from KLSKID where KOD='777777'"), 1);
}

TEST_F(CardNetwork, SavingAndDeletingAHolderReachTheOtherWorkstations) {
    addHolder(QStringLiteral("Иванов Иван"), QStringLiteral("55555"));
    const qint32 id = TheModel().ListKlSkid[0]->ID;
    // The row clicked (the settings window wires every list so).
    ShowReferenceItem(0, w<QTreeWidget>("ListView_DK"));
    w<QLineEdit>("Edit_AdresKientDK")->setText(QStringLiteral("ул. Мира, 5"));
    w<QSpinBox>("SpinEdit_SkidKientDK")->setValue(12);
    // The save updates row `id` in place, keeping the same key and a single KLSKID row.
    press("Button_RedKlientDK");
    EXPECT_EQ(TheModel().ListKlSkid[0]->ID, id);
    EXPECT_EQ(One("select ADRES from KLSKID where ID=" + SqlInt(id), "ADRES"), "ул. Мира, 5");
    EXPECT_EQ(One("select SKIDKA from KLSKID where ID=" + SqlInt(id), "SKIDKA"), "12");
    EXPECT_EQ(Count("select count(*) from KLSKID"), 1);

    // One second before now (1/86400 of a day), so the delete's change stamp falls after it.
    const TDateTime before = ServerNow() - 1.0 / 86400;
    press("Button_UdalKlientDK"); // unscripted: Yes
    EXPECT_TRUE(TheModel().ListKlSkid.empty());
    // The delete is soft: the row stays on the server with UDAL_DT set.
    EXPECT_FALSE(One("select UDAL_DT from KLSKID where ID=" + SqlInt(id), "UDAL_DT").isEmpty());
    // Another workstation still holding it drops it on its refresh.
    auto h = std::make_unique<AListKlSkid>();
    h->ID = id;
    TheModel().ListKlSkid.push_back(std::move(h));
    RefreshCardClientsSince(before);
    EXPECT_TRUE(TheModel().ListKlSkid.empty());
}

TEST_F(CardNetwork, SavingAHolderKeepsWhatAnotherWorkstationPaidAndTheStoredPhoto) {
    addHolder(QStringLiteral("Иванов Иван"), QStringLiteral("55555"));
    const qint32 id = TheModel().ListKlSkid[0]->ID;
    ASSERT_GT(id, 0);
    ShowReferenceItem(0, w<QTreeWidget>("ListView_DK"));
    // Meanwhile another workstation took a payment with the card (purchases,
    // the step's discount, the advance spent) and stored the holder's photo;
    // this workstation has neither in memory nor a file of the photo.
    Sql("update KLSKID set SUMMA=1500, UTOGSM=1400, SKIDKA=5, AVANS=20, RAS=46000, FOTO='guest.jpg', "
        "FOTOB='JPEGBYTES' where ID=" +
        SqlInt(id));
    // Only the photo's name is in memory and in the box; with no file to read, the save has to
    // keep FOTOB as stored.
    TheModel().ListKlSkid[0]->Foto = QStringLiteral("guest.jpg");
    w<QLineEdit>("Edit_FotoKientDK")->setText(QStringLiteral("guest.jpg"));
    w<QLineEdit>("Edit_TelKientDK")->setText(QStringLiteral("+7 900 000-00-00"));
    // Only the phone the user changed is written; SUMMA, UTOGSM, SKIDKA, AVANS, RAS and FOTOB keep
    // what the other workstation wrote.
    press("Button_RedKlientDK");
    DbQuery h("select TEL, SUMMA, UTOGSM, SKIDKA, AVANS, RAS, FOTOB from KLSKID where ID=" + SqlInt(id));
    ASSERT_TRUE(h.execFirst());
    EXPECT_EQ(h.textField("TEL"), "+7 900 000-00-00");
    EXPECT_DOUBLE_EQ(h.realField("SUMMA"), 1500);
    EXPECT_DOUBLE_EQ(h.realField("UTOGSM"), 1400);
    EXPECT_EQ(h.intField("SKIDKA"), 5);
    EXPECT_DOUBLE_EQ(h.realField("AVANS"), 20);
    EXPECT_EQ(h.intField("RAS"), 46000);
    EXPECT_EQ(h.blobField("FOTOB"), QByteArray("JPEGBYTES"));
    h.finish();

    // What the user does change on the page is written.
    ShowReferenceItem(0, w<QTreeWidget>("ListView_DK"));
    w<QSpinBox>("SpinEdit_SkidKientDK")->setValue(15);
    w<QDoubleSpinBox>("CalcEdit_PredoplKientDK")->setValue(250);
    w<QLineEdit>("Edit_FotoKientDK")->clear();
    // Discount 15, advance 250 and the cleared photo name are the user's own changes: all three
    // are written, FOTOB becomes null, and SUMMA keeps 1500.
    press("Button_RedKlientDK");
    EXPECT_EQ(One("select SKIDKA from KLSKID where ID=" + SqlInt(id), "SKIDKA"), "15");
    EXPECT_DOUBLE_EQ(One("select AVANS from KLSKID where ID=" + SqlInt(id), "AVANS").toDouble(), 250);
    EXPECT_EQ(Count("select count(*) from KLSKID where FOTOB is null and ID=" + SqlInt(id)), 1);
    EXPECT_DOUBLE_EQ(One("select SUMMA from KLSKID where ID=" + SqlInt(id), "SUMMA").toDouble(), 1500);
}

// A FIFO or a link planted at the holder's photo name: the page shows no
// photo, the save goes on within seconds and keeps the stored photo, and no
// file a link points to is read into the database.
TEST_F(CardNetwork, AFifoOrALinkAtThePhotosNameNeitherHangsTheSaveNorReachesTheServer) {
    addHolder(QStringLiteral("Иванов Иван"), QStringLiteral("55555"));
    const qint32 id = TheModel().ListKlSkid[0]->ID;
    ASSERT_GT(id, 0);
    // A stored photo the save must not lose.
    Sql("update KLSKID set FOTO='guest.jpg', FOTOB='JPEGBYTES' where ID=" + SqlInt(id));
    TheModel().ListKlSkid[0]->Foto = QStringLiteral("guest.jpg");
    ASSERT_TRUE(QDir().mkpath(ThePaths().FotoDir));
    // A picture and a FIFO outside the photo folder, the targets that the planted names point to.
    testsupport::OutsideTargets outside;
    ASSERT_TRUE(testsupport::MakeOutsideTargets(dir.path(), outside));
    const QString& outsidePicture = outside.picture;
    const QString& outsideFifo = outside.fifo;
    const QString name = ThePaths().FotoDirBS + "guest.jpg";
    // Each kind of planted entry is put in turn at the holder's photo name, replacing the one
    // before it.
    for (const testsupport::Planted planted : testsupport::kEveryPlanted) {
        SCOPED_TRACE(testsupport::PlantedText(planted));
        ASSERT_TRUE(testsupport::PlantAt(name, planted, outsidePicture, outsideFifo));
        QElapsedTimer elapsed;
        elapsed.start();
        ShowReferenceItem(0, w<QTreeWidget>("ListView_DK"));
        EXPECT_TRUE(w<QLabel>("Image_B")->isHidden()) << "no photo is shown";
        w<QLineEdit>("Edit_FotoKientDK")->setText(QStringLiteral("guest.jpg"));
        // A different phone for each kind, so each save can be seen to be written.
        w<QLineEdit>("Edit_TelKientDK")->setText(QStringLiteral("+7 900 000-00-0") + QChar(u'0' + int(planted)));
        press("Button_RedKlientDK");
        // Five seconds is the bound: a read blocked on the FIFO would hold the save far longer.
        EXPECT_LT(elapsed.elapsed(), 5000) << "a planted name never holds the page";
        EXPECT_EQ(One("select TEL from KLSKID where ID=" + SqlInt(id), "TEL"),
                  QStringLiteral("+7 900 000-00-0") + QChar(u'0' + int(planted)));
        // The stored bytes stay as they were; nothing the planted name points to is read into
        // FOTOB.
        EXPECT_EQ(One("select FOTOB from KLSKID where ID=" + SqlInt(id), "FOTOB"), QStringLiteral("JPEGBYTES"));
        // The outside FIFO is left in place as a FIFO.
        EXPECT_TRUE(testsupport::IsFifo(outsideFifo));
    }
    // The last planted entry is removed so that it does not outlive the test.
    QFile::remove(name);
}

TEST_F(CardNetwork, AHolderTheDatabaseCannotDeleteStaysInTheList) {
    using testsupport::Outage;
    testsupport::DbOutage outage;
    ASSERT_EQ(outage.openFreshDatabase(), QString());
    // Both kinds of outage: the server stopped and the connection cut.
    for (Outage kind : {Outage::Stopped, Outage::Cut}) {
        SCOPED_TRACE(testsupport::OutageName(kind));
        ASSERT_EQ(outage.start(), QString());
        // The list starts empty for each kind, so row 0 is the holder just added.
        FreeRecordList(TheModel().ListKlSkid);
        addHolder(QStringLiteral("Иванов Иван"), QStringLiteral("55555"));
        ASSERT_GT(TheModel().ListKlSkid[0]->ID, 0);
        ShowReferenceItem(0, w<QTreeWidget>("ListView_DK"));
        dialogs->messages.clear();
        // The outage begins before the delete, which the unscripted question confirms.
        outage.begin(kind);
        press("Button_UdalKlientDK"); // unscripted: Yes
        // The user is told the link failed, and the holder stays in the list.
        EXPECT_TRUE(testsupport::ToldNoLink(dialogs->messages));
        EXPECT_EQ(TheModel().ListKlSkid.size(), 1u);
        ASSERT_TRUE(outage.back());
        // Once the link is back, the row is still undeleted on the server.
        EXPECT_EQ(Count("select count(*) from KLSKID where UDAL_DT is null and FIO='Иванов Иван'"), 1);
        // The table is emptied so the next kind starts from nothing.
        Sql("delete from KLSKID");
    }
}

TEST_F(CardNetwork, ALaterWorkstationsMonthlyResetKeepsWhatThisMonthBrought) {
    Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
    const QDate epoch(1899, 12, 30);
    const QDate today = QDate::currentDate();
    // Five days before the first of this month, as a day count from the epoch, which is surely
    // last month.
    const double lastMonth = double(epoch.daysTo(QDate(today.year(), today.month(), 1).addDays(-5)));
    Sql("insert into KLSKID (ID, ID_ZAVED, KOD, SKIDKA, SUMMA, UTOGSM, DAT_IZM) values (1, 1, '11111', 5, 500, 500, " +
        SqlReal(lastMonth) + ")");
    Sql("insert into KLSKID (ID, ID_ZAVED, KOD, SKIDKA, SUMMA, UTOGSM, DAT_IZM) values (2, 1, '22222', 5, 800, 800, " +
        SqlReal(lastMonth) + ")");
    LoadCardClients();
    Settings& s = TheSettings();
    s.SbosAutoNarDK = true;
    s.SbosNarDK = false; // monthly
    s.SbosNarDat = lastMonth;
    // The reset is due because the last reset was last month: both holders' SUMMA and SKIDKA drop
    // to 0, and UTOGSM keeps 500.
    ASSERT_TRUE(ResetCardSumsIfDue(ServerNow())); // the first workstation this month
    EXPECT_EQ(Count("select count(*) from KLSKID where SUMMA=0 and SKIDKA=0"), 2);
    EXPECT_DOUBLE_EQ(One("select UTOGSM from KLSKID where ID=1", "UTOGSM").toDouble(), 500);
    // A payment this month, then a workstation that last reset a month ago.
    Sql("update KLSKID set SUMMA=300, DAT_IZM=" + SqlReal(ServerNow()) + " where ID=1");
    // A second workstation whose own setting still shows last month's reset.
    s.SbosNarDat = lastMonth;
    ASSERT_TRUE(ResetCardSumsIfDue(ServerNow()));
    // Its reset leaves holder 1's 300 alone, because that row changed after this month began.
    EXPECT_EQ(One("select SUMMA from KLSKID where ID=1", "SUMMA").toDouble(), 300);
    ASSERT_EQ(TheModel().ListKlSkid.size(), 2u);
    // Holder 1 is found by key, whichever position it holds in the list.
    EXPECT_DOUBLE_EQ(
        TheModel().ListKlSkid[0]->ID == 1 ? TheModel().ListKlSkid[0]->Summa : TheModel().ListKlSkid[1]->Summa, 300);
}

TEST_F(CardNetwork, GreetingsUpdateTheirRowsAndNewsIsStoredOnlyOnceItMayGo) {
    // Sets DialogMode 0, then queues a handler that fills both memos, clicks OK and returns the
    // dialog's result, as a user would.
    auto greet = [this](const QString& one, const QString& two) {
        TheDialogExchange().DialogMode = 0;
        dialogs->dialogHandlers.push_back([one, two](QDialog& d) {
            auto& f = static_cast<TAForm17&>(d);
            f.Memo1->setPlainText(one);
            f.Memo2->setPlainText(two);
            f.Button_OK->click();
            return f.result();
        });
        press("Button_PozdrDK");
    };
    greet(QStringLiteral("С днём рождения!"), QStringLiteral("Неделя прошла"));
    greet(QStringLiteral("С днём рождения, дорогой гость!"), QStringLiteral("Ждём вас"));
    // The second greeting updates the rows the first one inserted, so there are still two rows,
    // now holding the later texts.
    EXPECT_EQ(Count("select count(*) from RASSIL"), 2);
    EXPECT_EQ(One("select RAST from RASSIL where ID=1", "RAST"), "С днём рождения, дорогой гость!");
    EXPECT_EQ(One("select RAST from RASSIL where ID=2", "RAST"), "Ждём вас");

    auto news = [this](const QString& text) {
        dialogs->dialogHandlers.push_back([text](QDialog& d) {
            auto& f = static_cast<TAForm17&>(d);
            f.Memo1->setPlainText(text);
            f.Button_OK->click();
            return f.result();
        });
        press("Button_NovostDK");
    };
    // A short news text is not stored.
    news(QStringLiteral("коротко"));
    EXPECT_EQ(Count("select count(*) from RASSIL"), 2);
    const QString longNews = QString(300, u'н') + QStringLiteral(" — большая весенняя новость для гостей");
    // The internet check goes to port 1 on the loopback, gets no answer, and so the news is not
    // stored.
    ASSERT_TRUE(SetInternetCheckAddress(QStringLiteral("http://127.0.0.1:1/check.txt")));
    news(longNews);
    EXPECT_EQ(Count("select count(*) from RASSIL"), 2);
    // Sets the check address back to empty for the next run.
    ASSERT_TRUE(SetInternetCheckAddress(QString()));
    news(longNews); // nobody is due: stored, and the dialog closes
    EXPECT_EQ(Count("select count(*) from RASSIL"), 3);
    EXPECT_EQ(One("select RAST from RASSIL where ID=(select MAX(ID) from RASSIL)", "RAST"), longNews);
    // The news row's key comes after the two greeting rows.
    EXPECT_GT(One("select MAX(ID) as M from RASSIL", "M").toInt(), 2);
}

TEST_F(CardNetwork, AHolderDeletedAfterARefreshDuringTheQuestionIsTheOneAsked) {
    addHolder(QStringLiteral("Анна Первая"), QStringLiteral("11111"));
    addHolder(QStringLiteral("Борис Второй"), QStringLiteral("22222"));
    addHolder(QStringLiteral("Вера Третья"), QStringLiteral("33333"));
    ASSERT_EQ(TheModel().ListKlSkid.size(), 3u);
    const qint32 anna = TheModel().ListKlSkid[0]->ID;
    // One second before now, so Анна's removal counts as a change since this point.
    const TDateTime since = ServerNow() - 1.0 / 86400;
    // The question of the delete; meanwhile another workstation removes Анна
    // and this one's refresh takes that in.
    removedElsewhereAtTheNextQuestion(anna, since);
    // Борис is at row 1 when the delete is asked.
    ShowReferenceItem(1, w<QTreeWidget>("ListView_DK")); // Борис
    press("Button_UdalKlientDK");
    // Mid-question the refresh dropped Анна, yet the delete still removes Борис, the holder asked
    // about, and not Вера, who now sits at row 1.
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_EQ(TheModel().ListKlSkid[0]->FIO, QStringLiteral("Вера Третья"));
    EXPECT_EQ(One("select FIO from KLSKID where UDAL_DT is null", "FIO"), QStringLiteral("Вера Третья"));
}

TEST_F(CardNetwork, AHolderRemovedElsewhereWhileThePhotoQuestionIsOpenIsNotWritten) {
    QDir().mkpath(ThePaths().FotoDir);
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // A guest.jpg already sits in the photo folder, so choosing another guest.jpg brings up the
    // question whether to replace it.
    ASSERT_TRUE(picture.save(ThePaths().FotoDirBS + "guest.jpg", "JPG"));
    QTemporaryDir other;
    // A second copy elsewhere, the one the photo box points to.
    ASSERT_TRUE(picture.save(other.filePath("guest.jpg"), "JPG"));
    addHolder(QStringLiteral("Анна Первая"), QStringLiteral("11111"));
    const qint32 id = TheModel().ListKlSkid[0]->ID;
    const TDateTime since = ServerNow() - 1.0 / 86400;
    removedElsewhereAtTheNextQuestion(id, since);
    ShowReferenceItem(0, w<QTreeWidget>("ListView_DK"));
    w<QLineEdit>("Edit_TelKientDK")->setText(QStringLiteral("+7 900 000-00-00"));
    w<QLineEdit>("Edit_FotoKientDK")->setText(other.filePath("guest.jpg"));
    press("Button_RedKlientDK"); // the question whether to replace guest.jpg: Yes
    // The removal made during the question reached memory, so the save writes nothing and reports
    // that the data was not saved.
    EXPECT_TRUE(TheModel().ListKlSkid.empty());
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[1].text.trimmed(), UiLine(UiLineId::DataNotSaved).trimmed());
    // The phone typed never reached the server row.
    EXPECT_TRUE(One("select TEL from KLSKID where ID=" + SqlInt(id), "TEL").isEmpty());
}

} // namespace
