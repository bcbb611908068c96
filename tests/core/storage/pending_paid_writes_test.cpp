// The file of paid states waiting for the server: what a restart reads back,
// one write per order, no file when nothing waits, and a damaged file kept
// aside instead of being overwritten.
#include "storage_fixture.h"

#include "core/storage/pending_paid_writes.h"

#include <tuple>

namespace {

class PendingPaidWritesTest : public StorageTest {
protected:
    // Only nal varies between calls, so a replaced write can be told apart from the first one. The
    // second line is default-built, so the round trip covers both a fully set line and an empty
    // one.
    static PendingPaidWrite Write(qint32 key, double nal) {
        PendingPaidWrite w;
        w.row = PaidOrderRow{key, 2, 46371.5208333, 17, 3, 4, 10, 340, 34, 15.3, 321.3, 21.3, nal, 200, 9};
        auto line = std::make_unique<AListStolB>();
        line->ID = 100;
        line->DAT_IZM = 46371.4;
        line->DAT_OTM = 46371.45;
        line->Kol = 2.125;
        line->Porc = 300;
        line->Cena = 150.5;
        line->Prim = 6;
        line->Otvets = 1;
        line->OtvKuh = 3;
        line->NotSkid = false;
        line->PostSkid = 5;
        line->IDModif = 7;
        line->CenaKalk = 61.25;
        line->BilPet = 2;
        line->GotBl = 2.125;
        w.lines.push_back(std::move(line));
        w.lines.push_back(std::make_unique<AListStolB>());
        return w;
    }
};

TEST_F(PendingPaidWritesTest, ARestartReadsBackEveryFieldTheWriteNeeds) {
    ASSERT_TRUE(AddPendingPaidWrite(Write(41, 500)));
    const std::vector<PendingPaidWrite> back = LoadPendingPaidWrites();
    ASSERT_EQ(back.size(), 1u);
    const PaidOrderRow& r = back[0].row;
    const PaidOrderRow e = Write(41, 500).row;
    // Integers and doubles are compared as separate tuples. The doubles are compared exactly, so
    // the file must keep every digit of values such as 46371.5208333.
    EXPECT_EQ(std::tie(r.key, r.comp, r.nchek, r.klient, r.idOb, r.skidka, r.idkl),
              std::tie(e.key, e.comp, e.nchek, e.klient, e.idOb, e.skidka, e.idkl));
    EXPECT_EQ(std::tie(r.paidAt, r.summa, r.sumSkid, r.obsluz, r.sumItogo, r.avans, r.nal, r.sdacha),
              std::tie(e.paidAt, e.summa, e.sumSkid, e.obsluz, e.sumItogo, e.avans, e.nal, e.sdacha));
    ASSERT_EQ(back[0].lines.size(), 2u);
    const AListStolB& l = *back[0].lines[0];
    EXPECT_EQ(std::tie(l.ID, l.Prim, l.Otvets, l.OtvKuh, l.NotSkid, l.PostSkid, l.IDModif),
              std::make_tuple(100, quint8(6), quint8(1), 3, false, quint8(5), 7));
    EXPECT_EQ(std::tie(l.DAT_IZM, l.DAT_OTM, l.Kol, l.Porc, l.Cena, l.CenaKalk, l.BilPet, l.GotBl),
              std::make_tuple(46371.4, 46371.45, 2.125, 300.0, 150.5, 61.25, 2.0, 2.125));
    // The file must carry no read or write permission for group or others.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(PendingPaidWritesPath()) & others);
}

TEST_F(PendingPaidWritesTest, OneWritePerOrderAndNoFileWhenNothingWaits) {
    EXPECT_TRUE(PendingPaidKeys().empty());
    ASSERT_TRUE(AddPendingPaidWrite(Write(41, 500)));
    ASSERT_TRUE(AddPendingPaidWrite(Write(42, 10)));
    ASSERT_TRUE(AddPendingPaidWrite(Write(41, 700))); // the same order again replaces it
    EXPECT_EQ(PendingPaidKeys(), (std::set<qint32>{41, 42}));
    EXPECT_TRUE(HasPendingPaidWrite(42));
    EXPECT_FALSE(HasPendingPaidWrite(43));
    std::vector<PendingPaidWrite> all = LoadPendingPaidWrites();
    ASSERT_EQ(all.size(), 2u);
    // Key 41's replacement is read back second, after 42, with the new nal of 700.
    EXPECT_DOUBLE_EQ(all[1].row.nal, 700);
    // Saving an empty list removes the file instead of writing an empty one. Saving empty again
    // when no file exists still succeeds.
    ASSERT_TRUE(SavePendingPaidWrites({}));
    EXPECT_FALSE(QFile::exists(PendingPaidWritesPath()));
    EXPECT_TRUE(SavePendingPaidWrites({}));
}

TEST_F(PendingPaidWritesTest, ADamagedFileIsSetAsideAndNotOverwritten) {
    // The images are text that is not JSON, an unknown format number, a write whose key is 0 and
    // which has no lines, and a line given as a bare number.
    const QByteArray cases[] = {
        "not json at all",
        R"({"format": 3, "writes": []})",
        R"({"format": 1, "writes": [{"key": 0}]})",
        R"({"format": 1, "writes": [{"key": 5, "lines": [7]}]})",
    };
    for (const QByteArray& image : cases) {
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(Path(f));
        WriteBytes(QStringLiteral("paid_pending.json"), image);
        EXPECT_TRUE(LoadPendingPaidWrites().empty()) << image.constData();
        // There must be exactly one copy with a corrupt- suffix, and it must be byte-identical to
        // the image, so the failed load moved the file aside without rewriting it.
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("paid_pending.json.corrupt-*")});
        ASSERT_EQ(aside.size(), 1) << image.constData();
        QFile f(Path(aside[0]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), image);
    }
}

} // namespace
