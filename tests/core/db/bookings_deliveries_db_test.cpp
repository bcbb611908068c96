// Reservation, delivery and menu-language rows written on the real server.
#include "db_fixture.h"

#include "core/db/delivery_db.h"
#include "core/db/menu_language_db.h"
#include "core/db/reservation_db.h"

#include <QFileInfo>

using namespace dbtest;

namespace {

// Fixture for these tests: the server-backed DbTest, plus one helper that moves a key generator as
// another client would and one that puts files on disk.
class BookingsDb : public DbTest {
protected:
    // Another workstation's insert moves the generator between ours.
    static void OtherWorkstationUses(const char* generator) {
        // GEN_ID with a step of 7 moves the named generator forward by 7 in a separate statement.
        // The next insert's key must therefore exceed the previous key by more than 7, as each
        // test checks.
        Sql(QStringLiteral("select GEN_ID(%1, 7) from RDB$DATABASE").arg(QLatin1String(generator)));
    }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // ASSERT_TRUE in a void helper only returns from the helper. The test goes on, marked
        // failed, without the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Checks that each row keeps the key its own insert returned even after the generator moved. Also
// checks the stored values and the change stamp, and that a delete removes only its own row.
TEST_F(BookingsDb, AReservationRowGetsTheKeyItsInsertReturnedAndStampsTheChange) {
    AListBron first;
    first.Stol = 279;
    first.DatVrem = 46000.75;
    first.Prodolz = 3;
    first.KGost = 4;
    first.Prim = QStringLiteral("юбилей");
    const qint32 a = InsertReservationRow(first);
    OtherWorkstationUses("GEN_BRON_ID");
    AListBron second;
    second.Stol = 0;
    second.DatVrem = 46001;
    second.Prodolz = 1;
    const qint32 b = InsertReservationRow(second);

    EXPECT_GT(a, 0);
    // a, then 7 keys taken elsewhere, then b's own step, so b is at least a + 8.
    EXPECT_GT(b, a + 7); // the other workstation's keys are not ours
    EXPECT_EQ(One(QStringLiteral("select STOL from BRON where ID=%1").arg(a), "STOL"), "279");
    // first never sets an establishment, so ID_ZAV 1 is written by the insert itself.
    EXPECT_EQ(One(QStringLiteral("select ID_ZAV from BRON where ID=%1").arg(a), "ID_ZAV"), "1");
    EXPECT_EQ(One(QStringLiteral("select DAT from BRON where ID=%1").arg(a), "DAT").toDouble(), 46000.75);
    EXPECT_EQ(One(QStringLiteral("select PRIM from BRON where ID=%1").arg(a), "PRIM"), "юбилей");
    // No guests and no note are stored as NULL.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from BRON where ID=%1 and KGOST is null and PRIM is null").arg(b)),
              1);
    // An empty DAT would mean the IZMEN row was not stamped by the insert.
    EXPECT_NE(One("select DAT from IZMEN where ID=1", "DAT"), "");

    // Only the row with key a goes; b remains as the single row in BRON.
    DeleteReservationRow(a);
    EXPECT_EQ(Count("select count(*) from BRON"), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from BRON where ID=%1").arg(b)), 1);
}

TEST_F(BookingsDb, CustomersAreFoundByTheExactPhoneUpdatedAndLinkedThroughTheirDelivery) {
    // Nothing has been inserted yet, so the lookup gives an empty optional rather than a row.
    EXPECT_FALSE(FindDeliveryCustomer(QStringLiteral("5551234")).has_value());
    const qint32 first =
        InsertDeliveryCustomer(46000.5, QStringLiteral("5551234"), QStringLiteral("Иванов"), QString());
    OtherWorkstationUses("GEN_DOSTKL_ID");
    // This phone starts with the first one's digits. The lookup below must still return only the
    // exact match.
    const qint32 other = InsertDeliveryCustomer(46000.5, QStringLiteral("55512345"), QString(), QString());
    EXPECT_GT(other, first + 7);

    auto found = FindDeliveryCustomer(QStringLiteral("5551234"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->ID, first);
    EXPECT_EQ(found->FIO, "Иванов");
    // An address passed as QString() is stored as NULL and read back as an empty string, as the
    // next line checks.
    EXPECT_EQ(found->ADR, "");
    EXPECT_EQ(Count(QStringLiteral("select count(*) from DOSTKL where ID=%1 and ADR is null").arg(first)), 1);

    // The update replaces the name, the address and the date, all of which are checked through a
    // fresh lookup.
    UpdateDeliveryCustomer(first, 46001.5, QStringLiteral("Иванов И."), QStringLiteral("ул. Мира, 5"));
    found = FindDeliveryCustomer(QStringLiteral("5551234"));
    EXPECT_EQ(found->FIO, "Иванов И.");
    EXPECT_EQ(found->ADR, "ул. Мира, 5");
    EXPECT_EQ(One(QStringLiteral("select DAT from DOSTKL where ID=%1").arg(first), "DAT").toDouble(), 46001.5);

    // The note is passed as QString(), so d1's PRIM must be NULL.
    const qint32 d1 = InsertDeliveryRow(first, QStringLiteral("курьер"), QString());
    OtherWorkstationUses("GEN_DOST_ID");
    const qint32 d2 = InsertDeliveryRow(first, QString(), QStringLiteral("домофон 12"));
    EXPECT_GT(d2, d1 + 7);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from DOST where ID=%1 and PRIM is null").arg(d1)), 1);

    // Order 40 is created directly; no order 41 exists.
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK) values (40, 1, 3, 0)");
    // The result is the count of orders changed: 1 for the existing order, 0 for the missing one.
    EXPECT_EQ(LinkOrderToDelivery(40, d2), 1);
    EXPECT_EQ(LinkOrderToDelivery(41, d2), 0);
    EXPECT_EQ(One("select ID_DOST from STOL where ID=40", "ID_DOST"), QString::number(d2));

    const auto info = LoadDeliveryInfo(d2);
    ASSERT_TRUE(info.has_value());
    // One comparison covers all five fields. The phone, name and address come from the updated
    // customer, and the third argument of d2's insert (empty) is the field between the two bars.
    EXPECT_EQ(info->TEL + "|" + info->FIO + "|" + info->ADR + "|" + info->SPDOST + "|" + info->PRIM,
              "5551234|Иванов И.|ул. Мира, 5||домофон 12");
    // A delivery key with no row gives an empty optional.
    EXPECT_FALSE(LoadDeliveryInfo(d2 + 100).has_value());
}

TEST_F(BookingsDb, AMenuLanguageReachesAnotherWorkstationWithItsFlagAndTemplate) {
    // The photo folder may not exist yet; WriteFile cannot create it.
    QDir().mkpath(ThePaths().FotoDir);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, 'f');
    WriteFile(ThePaths().FotoDirBS + "en.png", png);
    WriteFile(ThePaths().FotoDirBS + "en.fr3", "english check");
    Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
    // With one row already in MYZIK, the saved language's key cannot be the first one.
    Sql("insert into MYZIK (ID_ZAV, NAME) values (1, 'Old')"); // moves the generator

    AListMYzik y;
    y.ID = 5;
    y.Name = QStringLiteral("English");
    y.Flag = QStringLiteral("en.png");
    y.Chek = QStringLiteral("en.fr3");
    // Izm marks the record as changed. Saving must clear it and give the local ID the server key.
    y.Izm = true;
    SaveMenuLanguageRow(y);
    EXPECT_GT(y.IDbd, 1);
    EXPECT_EQ(y.ID, y.IDbd);
    EXPECT_FALSE(y.Izm);
    EXPECT_NE(One("select DAT from IZMEN where ID=1", "DAT"), "");

    y.Name = QStringLiteral("English (UK)");
    // Now that IDbd is set, the save updates the row: MYZIK keeps the old row plus this one.
    SaveMenuLanguageRow(y); // the row is updated, not doubled
    EXPECT_EQ(Count("select count(*) from MYZIK"), 2);

    // Another workstation: no files of its own yet.
    QFile::remove(ThePaths().FotoDirBS + "en.png");
    QFile::remove(ThePaths().FotoDirBS + "en.fr3");
    LoadReferenceData(false, false);
    ASSERT_EQ(TheModel().ListMYzik.size(), 2u);
    // Index 1: the older row "Old" is at index 0.
    const AListMYzik& loaded = *TheModel().ListMYzik[1];
    EXPECT_EQ(loaded.Name, "English (UK)");
    EXPECT_EQ(loaded.Flag, "en.png");
    EXPECT_EQ(loaded.Chek, "en.fr3");
    QFile flag(ThePaths().FotoDirBS + "en.png");
    ASSERT_TRUE(flag.open(QIODevice::ReadOnly));
    // Byte-for-byte comparison, so no conversion of the binary flag file is allowed.
    EXPECT_EQ(flag.readAll(), png);
    QFile chek(ThePaths().FotoDirBS + "en.fr3");
    ASSERT_TRUE(chek.open(QIODevice::ReadOnly));
    EXPECT_EQ(chek.readAll(), "english check");

    // After the delete and a reload, only the older row is left in the model.
    DeleteMenuLanguageRow(y);
    LoadReferenceData(false, false);
    ASSERT_EQ(TheModel().ListMYzik.size(), 1u);
    EXPECT_EQ(TheModel().ListMYzik[0]->Name, "Old");
}

} // namespace
