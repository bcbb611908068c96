// The pictures read from the rows and removed from a dish: a missing row differs from a row without a
// picture, and each table gives its own blob.
#include "db_fixture.h"

#include "core/db/picture_db.h"

using dbtest::DbTest;

namespace {

// Fixture seeding a dish with two pictures, a card holder, a staff row with a blob and a staff row
// without one, so the reads can tell a row with an empty picture from no row at all.
class PictureDb : public DbTest {
protected:
    void SetUpDatabase() override {
        insert("insert into BLUDO (ID, NAZVA, FOTOB, FOTOS) values (5, 'Борщ', :f0, :f1)", "small", "big");
        insert("insert into KLSKID (ID, FIO, FOTOB) values (7, 'Иванов', :f0)", "holder");
        insert("insert into OB (ID, NAME, FOTO, FOTOB) values (9, 'Мария', 'maria.jpg', :f0)", "worker");
        Sql("insert into OB (ID, NAME) values (10, 'Сергей')");
    }
    // A row with its blobs as :f0 and :f1.
    static void insert(const QString& sql, const QByteArray& a, const QByteArray& b = {}) {
        DbQuery q(sql);
        q.setBlob(0, a);
        // An empty second blob leaves :f1 unbound; only the BLUDO statement names :f1, the KLSKID
        // and OB statements name only :f0.
        if (!b.isEmpty())
            q.setBlob(1, b);
        q.exec();
        q.finish();
    }
};

TEST_F(PictureDb, RowPictureByTableAndKey) {
    struct Case {
        const char* table;
        qint32 id;
        // nullopt means no row has that key; an empty array means the row exists but its picture
        // is empty or null.
        std::optional<QByteArray> expected;
    };
    // OB 10 was inserted without FOTOB and gives an empty array. OB 11 and KLSKID 5 have no row
    // and give nullopt, because key 5 exists only in BLUDO.
    const Case cases[] = {
        {"BLUDO", 5, QByteArray("small")}, {"KLSKID", 7, QByteArray("holder")},
        {"OB", 9, QByteArray("worker")},   {"OB", 10, QByteArray()},
        {"OB", 11, std::nullopt},          {"KLSKID", 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id));
        EXPECT_EQ(ReadRowPicture(QString::fromLatin1(c.table), c.id), c.expected);
    }
}

TEST_F(PictureDb, DishBigPictureClearedPicturesAndStaffPictureRow) {
    // The big picture is the FOTOS column, bound to :f1 as "big"; the absent dish 6 reads as an
    // empty array.
    EXPECT_EQ(ReadDishBigPicture(5), QByteArray("big"));
    EXPECT_TRUE(ReadDishBigPicture(6).isEmpty());
    // After clearing, the row still exists, so ReadRowPicture gives an empty array rather than
    // nullopt.
    ClearDishPictures(5);
    EXPECT_TRUE(ReadDishBigPicture(5).isEmpty());
    EXPECT_EQ(ReadRowPicture("BLUDO", 5), QByteArray());
    // foto and blob start non-empty so the test can see each read overwrite them; key 11 has no
    // row and must leave both empty.
    QString foto = "old";
    QByteArray blob = "old";
    ReadStaffPictureRow(9, foto, blob);
    EXPECT_EQ(foto, "maria.jpg");
    EXPECT_EQ(blob, "worker");
    ReadStaffPictureRow(11, foto, blob);
    EXPECT_TRUE(foto.isEmpty());
    EXPECT_TRUE(blob.isEmpty());
}

} // namespace
