// The card dialog and the scanned card against the Firebird test server:
// the holder found by its code (a parameter) among the live rows of this
// establishment, its picture from the blob or the picture folder, the staff
// member's picture, and a scanned card put on the order.
#include "hall/entry/entry_fixture.h"

#include "core/db/db_fixture.h"
#include "support/db_outage.h"

#include <QAbstractButton>

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class CardDb : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        KAVIO_REQUIRE_DB_SERVER();
        TheSettings().ZakrDanDK = false;
        ASSERT_EQ(dbtest::ConnectFreshDatabase(dbFile), QString());

        // The 120x160 size is what HolderPictureFromTheBlobOrThePictureFolder expects back when
        // the picture is decoded from this row's blob.
        holderJpeg = jpeg({120, 160});
        // Holder 11 belongs to establishment 1 with discount 12, and it is the only row with a
        // picture name and a blob. Its advance of 99.996 is read back as 100 and shown as
        // "100.00".
        insertHolder(11, 1, "777001", "Кузнецова Ольга", "kuz.jpg", holderJpeg, 12, 99.996, false);
        // Holder 12 belongs to establishment 2, so it is found only while EdinBDDK is on.
        insertHolder(12, 2, "777002", "Орлов Иван", "", {}, 5, 0, false);
        // Holder 13 is in establishment 1 but is passed true for deleted, which gives it a
        // non-null UDAL_DT, so no look-up may return it.
        insertHolder(13, 1, "777003", "Удалённый", "", {}, 50, 0, true);
        // DialogMode 5 opens TAForm12 for a card holder; StaffPictureFromTheStaffRow switches to 0
        // for the staff mode.
        TheDialogExchange().DialogMode = 5;
    }

    void TearDown() override {
        // The database is closed before its file is removed, so the file is not held by the
        // connection. dbFile is removed only when non-empty, so a SetUp that fails before
        // connecting deletes nothing.
        CloseDatabase();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
        EntryFixture::TearDown();
    }

    // Encodes a solid-colour image as JPEG bytes in memory; the tests check only the decoded size,
    // never the pixels.
    static QByteArray jpeg(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

    // Integers and the advance are written into the statement text through SqlInt and SqlReal. The
    // six text and blob values are bound in order as :f0 to :f5: code, name, address, phone,
    // picture name and picture blob.
    static void insertHolder(qint32 id, qint32 zaved, const QString& kod, const QString& fio, const QString& foto,
                             const QByteArray& blob, int skidka, double avans, bool deleted) {
        DbQuery q(QStringLiteral("insert into KLSKID (ID, ID_ZAVED, KOD, FIO, ADRES, TEL, FOTO, FOTOB, SKIDKA, AVANS, "
                                 "UDAL_DT) values (") +
                  SqlInt(id) + ", " + SqlInt(zaved) + ", :f0, :f1, :f2, :f3, :f4, :f5, " + SqlInt(skidka) + ", " +
                  SqlReal(avans) + ", " + (deleted ? QStringLiteral("45000") : QStringLiteral("null")) + ")");
        q.setText(0, kod);
        q.setText(1, fio);
        q.setText(2, QStringLiteral("пр. Мира, 1"));
        q.setText(3, QStringLiteral("+7 911 111-11-11"));
        q.setTextIfNotEmpty(4, foto);
        // An empty blob is bound as an explicit null, so holders 12 and 13 have no FOTOB.
        if (blob.isEmpty())
            q.setNull(5);
        else
            q.setBlob(5, blob);
        q.exec();
        q.finish();
    }

    QString dbFile;
    QByteArray holderJpeg;
};

// Each case opens a fresh dialog, types the code, presses OK and checks the name, the row id, the
// discount and whether LastCardLookup reports a match. "777-002" finds holder 12, so non-digits
// are dropped before the look-up. The same code with EdinBDDK off finds nothing, because holder 12
// is in establishment 2.
TEST_F(CardDb, HolderFoundByCodeAmongLiveRowsOfThisEstablishment) {
    struct Case {
        const char* typed;
        bool oneBase; // EdinBDDK
        QString name;
        qint32 id;
        qint32 discount;
    };
    const Case cases[] = {
        {"777001", true, "Кузнецова Ольга", 11, 12},
        {"777-002", true, "Орлов Иван", 12, 5},
        {"777002", false, "", 0, 0},           // another establishment's card
        {"777003", true, "", 0, 0},            // deleted
        {"777001' or '1'='1", true, "", 0, 0}, // digits only: 77700111
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // EdinBDDK is set per case before the dialog is built, so each dialog sees the setting for
        // its own case.
        TheSettings().EdinBDDK = c.oneBase;
        // Each dialog starts with no PinCode left over from the previous case.
        TheDialogExchange().PinCode.clear();
        TAForm12 dlg(form.get());
        dlg.FormShow();
        dlg.PasswordEdit_KodDK->setText(c.typed);
        dlg.Button_OKClick();
        EXPECT_EQ(dlg.Edit_FIO->text(), c.name);
        EXPECT_EQ(TheDialogExchange().DialogId, c.id);
        EXPECT_EQ(TheDialogExchange().DialogValue2, c.discount);
        EXPECT_EQ(LastCardLookup().found, c.id > 0);
    }
    // The last case found nobody, so no advance is left behind.
    EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, 0);
    TheDialogExchange().PinCode.clear();
    TAForm12 dlg(form.get());
    // setText alone, without OK, brings the holder in here and sets the advance.
    dlg.PasswordEdit_KodDK->setText("777001");
    EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, 100); // 99.996 by the money rounding
    EXPECT_EQ(dlg.Edit_Avans->text(), "100.00");
}

// With FotoBD on, the picture comes from the blob at 120x160. With it off, the folder is searched,
// and kuz.jpg is not there yet, so the placeholder stays visible. DialogFoto carries the row's
// name either way.
TEST_F(CardDb, HolderPictureFromTheBlobOrThePictureFolder) {
    for (bool fromDb : {true, false}) {
        SCOPED_TRACE(fromDb ? "blob" : "folder");
        TheSettings().FotoBD = fromDb;
        TheDialogExchange().PinCode.clear();
        TAForm12 dlg(form.get());
        dlg.PasswordEdit_KodDK->setText("777001");
        EXPECT_EQ(TheDialogExchange().DialogFoto, "kuz.jpg");
        EXPECT_EQ(dlg.picture().size(), fromDb ? QSize(120, 160) : QSize(0, 0));
        EXPECT_EQ(dlg.Image_NotFoto_B->isHidden(), fromDb);
    }
    // FotoBD is still off from the last pass of the loop, so this 60x80 file from the folder is
    // what the dialog shows.
    writePicture("kuz.jpg", {60, 80});
    TAForm12 dlg(form.get());
    dlg.PasswordEdit_KodDK->setText("777001");
    EXPECT_EQ(dlg.picture().size(), QSize(60, 80));

    // A picture name under 5 characters means none; a broken blob shows the placeholder.
    DbExec("update KLSKID set FOTO='a.jp' where ID=11");
    TheSettings().FotoBD = true;
    TAForm12 noName(form.get());
    noName.PasswordEdit_KodDK->setText("777001");
    EXPECT_FALSE(noName.Image_NotFoto_B->isHidden());
    // The name is valid again, but five bytes do not decode as an image. The placeholder is shown
    // and the holder's other fields are still filled.
    DbExec("update KLSKID set FOTO='kuz.jpg', FOTOB=x'0102030405' where ID=11");
    TAForm12 broken(form.get());
    broken.PasswordEdit_KodDK->setText("777001");
    EXPECT_FALSE(broken.Image_NotFoto_B->isHidden());
    EXPECT_EQ(broken.Edit_FIO->text(), "Кузнецова Ольга");
}

TEST_F(CardDb, StaffPictureFromTheStaffRow) {
    // Id 21 is given both to addStaff and to the OB row inserted below, which carries FOTO and
    // FOTOB. With FotoBD on, the 90x90 picture comes from that row's blob.
    addStaff(21, "Повар Сергей", "2468");
    DbQuery q("insert into OB (ID, ID_ZAV, NAME, PASW, FOTO, FOTOB) values (21, 1, :f0, '2468', 'serg.jpg', :f1)");
    q.setText(0, "Повар Сергей");
    q.setBlob(1, jpeg({90, 90}));
    q.exec();
    q.finish();
    TheSettings().FotoBD = true;
    // DialogMode 0 makes the typed text a staff password: "2468" matches PASW and sets DialogIndex
    // to the row's id.
    TheDialogExchange().DialogMode = 0;
    TAForm12 dlg(form.get());
    dlg.PasswordEdit_KodDK->setText("2468");
    EXPECT_EQ(TheDialogExchange().DialogIndex, 21);
    EXPECT_EQ(TheDialogExchange().DialogFoto, "serg.jpg");
    EXPECT_EQ(dlg.picture().size(), QSize(90, 90));
}

TEST_F(CardDb, ScannedCardIsLookedUpInTheDatabase) {
    // With PokDanDK off, a found card does not keep a dialog open for the holder's data.
    TheSettings().PokDanDK = false;
    TheSettings().PoluSoob = 1;
    addLine("Суп");
    // The scanned code is looked up in KLSKID. The order takes the discount, the rounded advance,
    // the row id as IDKL and the code itself.
    EXPECT_TRUE(ApplyScannedCode("777001"));
    EXPECT_EQ(order().Skidka, 12);
    EXPECT_DOUBLE_EQ(order().Avans, 100);
    EXPECT_EQ(order().IDKL, 11);
    EXPECT_EQ(order().Kod, "777001");
    // An unknown code there is an unknown barcode; the list in memory is not asked.
    addHolder("888888", "Только в памяти", 40, 0);
    // The order keeps discount 12 from the previous card, and the barcode message is the only one
    // shown.
    scan("888888");
    EXPECT_EQ(order().Skidka, 12);
    EXPECT_EQ(messageTexts(), QStringList{"888888 - Штрих-код неверен"});
}

// A code typed key by key with the automatic look-up on: while the server is
// gone the dialog tells it once, not at every key, and OK asks again.
TEST_F(CardDb, TypedCodeTellsAnUnreachableDatabaseOnceAndOkAsksAgain) {
    // AutEntrDK makes each key after the third digit try a look-up. PokDanDK keeps the dialog open
    // with the holder's data.
    TheSettings().AutEntrDK = true;
    TheSettings().PokDanDK = true;
    addLine("Суп");
    // WorkMode 1 with the hall page current, together with an order that has a line, is what lets
    // the DK button open the dialog. OnlyInTheHallForAnOrderWithLines shows the refusals.
    TheSettings().WorkMode = 1;
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    auto* button = form->findChild<QAbstractButton*>(QStringLiteral("ButtonLabel_DK"));
    ASSERT_NE(button, nullptr);
    testsupport::DbOutage outage;
    // start() returns an empty string when the outage is ready. begin() below is what actually
    // stops the server, and it is called only after the handler is queued.
    ASSERT_EQ(outage.start(), QString());
    const QString told = DbErrorStaffText(DbErrorKind::Connection);
    int whileTyping = -1, afterOk = -1, afterServerBack = -1;
    QString found;
    dialogs->messages.clear();
    // The queued handler plays the user when the DK button opens the dialog, and its return value
    // is taken as the dialog's result.
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        auto& card = static_cast<TAForm12&>(d);
        card.FormShow();
        // Six key clicks trigger look-ups from the third digit on. The connection message must
        // still appear only once.
        QTest::keyClicks(card.PasswordEdit_KodDK, QStringLiteral("777001"));
        whileTyping = int(messageTexts().count(told));
        card.Button_OK->click();
        // OK always asks the server again, so a second message is expected even though typing had
        // already failed.
        afterOk = int(messageTexts().count(told));
        EXPECT_NE(card.result(), QDialog::Accepted);
        EXPECT_TRUE(outage.back());
        // Typing on after the failed OK does not ask either; OK does.
        QTest::keyClick(card.PasswordEdit_KodDK, Qt::Key_Backspace);
        QTest::keyClicks(card.PasswordEdit_KodDK, QStringLiteral("1"));
        EXPECT_TRUE(card.Edit_FIO->text().isEmpty());
        card.Button_OK->click();
        // The look-up on this OK succeeds, so the count stays at 2 and the holder's name is
        // filled.
        afterServerBack = int(messageTexts().count(told));
        found = card.Edit_FIO->text();
        return card.result();
    });
    outage.begin(testsupport::Outage::Stopped);
    button->click();
    EXPECT_EQ(whileTyping, 1);
    EXPECT_EQ(afterOk, 2);
    EXPECT_EQ(afterServerBack, 2);
    EXPECT_EQ(found, "Кузнецова Ольга");
    EXPECT_EQ(order().IDKL, 11);
}

// Stopped takes the server down before the dialog opens. Cut starts the outage inside the handler
// after FormShow, so the dialog is already open when the link goes. The preset discount 3 and code
// "old" show that nothing reaches the order.
TEST_F(CardDb, ALookUpTheDatabaseCannotAnswerIsToldAndTheOrderKeepsItsDiscount) {
    using testsupport::Outage;
    addLine("Суп");
    order().Skidka = 3;
    order().Kod = "old";
    TheSettings().WorkMode = 1;
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    auto* button = form->findChild<QAbstractButton*>(QStringLiteral("ButtonLabel_DK"));
    ASSERT_NE(button, nullptr);
    testsupport::DbOutage outage;
    for (Outage kind : {Outage::Stopped, Outage::Cut}) {
        SCOPED_TRACE(testsupport::OutageName(kind));
        // Each pass ends with outage.back(), so a new outage is prepared here.
        ASSERT_EQ(outage.start(), QString());
        dialogs->messages.clear();
        bool accepted = true;
        QString typed;
        dialogs->dialogHandlers.push_back([&](QDialog& d) {
            auto& card = static_cast<TAForm12&>(d);
            card.FormShow();
            if (kind == Outage::Cut)
                outage.begin(kind); // the link goes while the card is typed
            card.PasswordEdit_KodDK->setText("777001");
            card.Button_OK->click();
            // The dialog stays with the code typed, for another try.
            accepted = card.result() == QDialog::Accepted;
            typed = card.PasswordEdit_KodDK->text();
            // After the failed OK the dialog is still open, so Cancel is what closes it and
            // returns a rejected result to the button.
            card.Button_Cansel->click();
            return card.result();
        });
        if (kind == Outage::Stopped)
            outage.begin(kind);
        button->click();
        EXPECT_FALSE(accepted);
        EXPECT_EQ(typed, "777001");
        const QStringList texts = messageTexts();
        EXPECT_TRUE(texts.contains(DbErrorStaffText(DbErrorKind::Connection))) << texts.join(" | ").toStdString();
        // "Код карты" begins the unknown-card message (see CancelOrAnUnknownCardChangesNothing).
        // An outage must not be reported as an unknown card.
        EXPECT_TRUE(texts.filter("Код карты").isEmpty()) << "not an unknown card";
        EXPECT_EQ(order().Skidka, 3);
        EXPECT_EQ(order().Kod, "old");
        ASSERT_TRUE(outage.back());
    }
    // The server back, the same card is found.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& card = static_cast<TAForm12&>(d);
        card.FormShow();
        card.PasswordEdit_KodDK->setText("777001");
        card.Button_OK->click();
        return card.result();
    });
    button->click();
    EXPECT_EQ(order().Skidka, 12);
    EXPECT_EQ(order().IDKL, 11);
}
