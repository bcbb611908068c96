// The state file: a full round trip, the stored bytes of an order, the rules of
// reading (check number, shift retention, HranKas, IstorZakz), and that a
// failed save or an unreadable file never loses the state.
#include "support/model_changes.h"
#include "core/storage/statefile.h"

#include "core/model/records_ops.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "storage_fixture.h"
#include "support/fake_refresh_timer.h"
#include "core/settings/work_modes.h"
#include "core/storage/background_save.h"

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>

#include <QFileInfo>

namespace {

// Builds an order line with every stored field set to a value that differs from its default, so a
// round trip shows any field that is lost. The index i shifts ID, both names, Kol and BilPet so
// that lines can be told apart: Line(1) has ID 1001, Kol 2.5 and BilPet 1.5, which are the values
// RoundTripOfEveryField expects back.
std::unique_ptr<AListStolB> Line(int i) {
    auto l = std::make_unique<AListStolB>();
    InitOrderLine(*l);
    l->ID = 1000 + i;
    // Naim is deliberately different from Naim_nBl. After a load, the round trip expects Naim to
    // equal Naim_nBl, so the shown name is rebuilt from the stored one rather than kept.
    l->Naim = "shown " + QString::number(i);
    l->Naim_nBl = QString::fromUtf8("Борщ ") + QString::number(i);
    l->Kol = 1.5 + i;
    l->Porc = 250;
    l->EdIzm = QString::fromUtf8("г");
    l->Cena = 120.25;
    l->Otvets = 1;
    l->OtvKuh = 15;
    l->Prim = 5;
    l->Modif = "no salt";
    l->PrimK = "to go";
    l->NotSkid = false;
    l->PostSkid = 7;
    l->BilPet = 0.5 + i;
    l->CenaKalk = 40.75;
    return l;
}

// Builds a shift check paid at `paid` with `lines` order lines. The argument n changes only NChek,
// to 40 + n, so checks can be told apart: n = 2 gives 42, which is the one
// ShiftChecksKeptDroppedAndAged expects to survive.
std::unique_ptr<AListKas> ShiftCheck(TDateTime paid, int lines, int n = 1) {
    auto k = std::make_unique<AListKas>();
    // ID and IDpr are set to non-default values because the round trip expects them back as 0 and
    // empty. They are not kept in the file.
    k->ID = 555;
    k->IDpr = "x";
    k->ID_OB = 3;
    k->Naim_OB = "Anna";
    k->Otvets = 2;
    k->Dat = paid;
    k->NStol = 12;
    k->NChek = 40 + n;
    k->Klient = 4;
    k->Skidka = 10;
    k->Kod = "0012345";
    k->Obsluz = 1;
    k->Avans = 2;
    k->Nalich = 3;
    k->Sdacha = 4;
    k->Summa = 5;
    k->SumSkid = 6;
    k->Sum_Itg = 7;
    k->KolBl = 8;
    k->ID_Dost = 9;
    for (int i = 0; i < lines; ++i)
        k->PLStol.push_back(Line(i));
    return k;
}

// Sets every field of an order and appends `lines` lines. ID_OB and IDKL are made non-zero because
// a load returns them as 0, which shows the state file does not carry them.
void FillOrder(AListStol& o, int lines) {
    o.Naim_OB = "Boris";
    o.Otvets = 2;
    o.BPChek = true;
    o.NChek = 77;
    o.Skidka = 15;
    o.Klient = 3;
    o.Kod = "778899";
    o.Obsluz = 10.5;
    o.Avans = 100;
    o.Nalich = 500;
    o.Sdacha = 20;
    o.IzmObsl = true;
    o.ID_Dost = 4;
    o.ID_OB = 9;
    o.IDKL = 8;
    for (int i = 0; i < lines; ++i)
        o.PLStol.push_back(Line(i));
}

// Gives a reference into the model by table and order index. The tests use tables 0 to 300 and
// orders 0 to 9, matching the image layout's last table index of 300 and 10 orders per table.
AListStol& Order(int table, int order) { return *TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)]; }

} // namespace

// Both SetUp and Restart set IstorZakzD to 10, because a restart resets the settings. The aging
// test relies on a ten-day limit.
class StateFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        TheSettings().IstorZakzD = 10;
    }
    // Sets the changed mark first, because SaveStateFile writes nothing while StolChanged is
    // false, as SaveConditions checks.
    void Save() {
        TheModel().StolChanged = true;
        SaveStateFile();
    }
    // Everything back to a fresh start but the files.
    void Restart() override {
        StorageTest::Restart();
        TheSettings().IstorZakzD = 10;
    }
};

TEST_F(StateFileTest, RoundTripOfEveryField) {
    TheModel().NomCheta = 321;
    TheModel().ListStolK[0]->Prim = "by the window";
    // A 400-character table note. Saving cuts it to 299 characters in the file and also in the
    // model.
    TheModel().ListStolK[300]->Prim = QString(400, 'p');
    FillOrder(Order(0, 0), 2);
    FillOrder(Order(300, 9), 1);
    // The check is one day old, well inside the ten-day limit, so it is still there after the
    // restart.
    TheModel().ListKas.push_back(ShiftCheck(now - 1, 2));
    Save();
    EXPECT_EQ(TheModel().ListStolK[300]->Prim.size(), 299); // cut in memory too
    EXPECT_FALSE(TheModel().StolChanged);
    const QByteArray saved = FileBytes("Stol.kv9");
    // A file of exactly 49 bytes loads as Missing in UnreadableFilesLoadNothingAndAreSetAside, so
    // a real save must be larger than that.
    ASSERT_GT(saved.size(), 49);

    Restart();
    std::vector<qint32> buttons;
    // Records each table whose button the load refreshes. Only tables 0 and 300 hold a note or
    // lines here, and they are expected in index order.
    GetStorageHooks().UpdateTableButton = [&](qint32 t) { buttons.push_back(t); };
    ASSERT_EQ(LoadStateFile(), FileLoadResult::Loaded);
    EXPECT_EQ(buttons, (std::vector<qint32>{0, 300}));
    EXPECT_EQ(TheModel().NomCheta, 321);
    EXPECT_EQ(TheModel().ListStolK[0]->Prim, "by the window");
    EXPECT_EQ(TheModel().ListStolK[300]->Prim, QString(299, 'p'));

    const AListStol& o = Order(0, 0);
    EXPECT_EQ(o.Naim_OB, "Boris");
    EXPECT_EQ(o.Otvets, 2);
    EXPECT_TRUE(o.BPChek);
    // BPChekR was never set before saving. The load sets it to match BPChek.
    EXPECT_TRUE(o.BPChekR);
    EXPECT_EQ(o.NChek, 77);
    EXPECT_EQ(o.Skidka, 15);
    EXPECT_EQ(o.Klient, 3);
    EXPECT_EQ(o.Kod, "778899");
    EXPECT_EQ(o.Obsluz, 10.5);
    EXPECT_EQ(o.Avans, 100);
    EXPECT_EQ(o.Nalich, 500);
    EXPECT_EQ(o.Sdacha, 20);
    EXPECT_TRUE(o.IzmObsl);
    EXPECT_EQ(o.ID_Dost, 4);
    // ID_OB and IDKL were 9 and 8 before saving, and they come back as 0.
    EXPECT_EQ(o.ID_OB, 0);
    EXPECT_EQ(o.IDKL, 0);
    ASSERT_EQ(o.PLStol.size(), 2u);
    const AListStolB& l = *o.PLStol[1];
    EXPECT_EQ(l.ID, 1001);
    EXPECT_EQ(l.Naim_nBl, QString::fromUtf8("Борщ 1"));
    EXPECT_EQ(l.Naim, l.Naim_nBl);
    EXPECT_EQ(l.Kol, 2.5);
    EXPECT_EQ(l.Porc, 250);
    EXPECT_EQ(l.EdIzm, QString::fromUtf8("г"));
    EXPECT_EQ(l.Cena, 120.25);
    EXPECT_EQ(l.Otvets, 1);
    EXPECT_EQ(l.OtvKuh, 15);
    EXPECT_EQ(l.Prim, 5);
    EXPECT_EQ(l.Modif, "no salt");
    EXPECT_EQ(l.PrimK, "to go");
    EXPECT_FALSE(l.NotSkid);
    EXPECT_EQ(l.PostSkid, 7);
    EXPECT_EQ(l.BilPet, 1.5); // printed quantity survives a restart
    EXPECT_EQ(l.CenaKalk, 40.75);
    EXPECT_EQ(Order(300, 9).PLStol.size(), 1u);
    // An order the test never touched reads back with Klient 1, the value a fresh order holds.
    EXPECT_EQ(Order(5, 5).Klient, 1);

    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    const AListKas& k = *TheModel().ListKas[0];
    // The shift check had ID 555 and IDpr "x". Neither is stored, so both come back as their
    // defaults.
    EXPECT_EQ(k.ID, 0);
    EXPECT_TRUE(k.IDpr.isEmpty());
    EXPECT_EQ(k.ID_OB, 3);
    EXPECT_EQ(k.Naim_OB, "Anna");
    EXPECT_EQ(k.Otvets, 2);
    EXPECT_EQ(k.Dat, now - 1);
    EXPECT_EQ(k.NStol, 12);
    EXPECT_EQ(k.NChek, 41);
    EXPECT_EQ(k.Klient, 4);
    EXPECT_EQ(k.Skidka, 10);
    EXPECT_EQ(k.Kod, "0012345");
    EXPECT_EQ((std::vector<double>{k.Obsluz, k.Avans, k.Nalich, k.Sdacha, k.Summa, k.SumSkid, k.Sum_Itg, k.KolBl}),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(k.ID_Dost, 9);
    ASSERT_EQ(k.PLStol.size(), 2u);
    const AListStolB& sl = *k.PLStol[0];
    EXPECT_EQ(sl.Naim_nBl, QString::fromUtf8("Борщ 0"));
    EXPECT_EQ(sl.Modif, "no salt");
    EXPECT_EQ(sl.CenaKalk, 40.75);
    EXPECT_EQ(sl.PostSkid, 7);
    // The shift form stores no note state, free note or printed quantity.
    EXPECT_EQ(sl.Prim, 0);
    EXPECT_TRUE(sl.PrimK.isEmpty());
    EXPECT_EQ(sl.BilPet, 0);

    // Saving what was read gives the same file.
    Save();
    // Saving the state just read gives the identical bytes. The encoding is deterministic, and
    // everything the file keeps survives a read.
    EXPECT_EQ(FileBytes("Stol.kv9"), saved);
}

// Checks the exact bytes of the state image before it is packed into its container. Integers are
// little-endian. A text field is a 16-bit byte count followed by that many bytes, so the empty
// Kod, unit, Modif and PrimK are each the word 0 alone.
TEST_F(StateFileTest, ImageLayout) {
    TheModel().NomCheta = 5;
    AListStol& o = Order(0, 0);
    o.Naim_OB = "Al";
    o.Klient = 2;
    o.PLStol.push_back(Line(0));
    o.PLStol[0]->Naim_nBl = "T";
    o.PLStol[0]->EdIzm.clear();
    o.PLStol[0]->Modif.clear();
    o.PLStol[0]->PrimK.clear();
    // An order with no lines is written with check number 0. BuildStateImage also sets that 0 in
    // the model, as checked just after.
    Order(0, 1).NChek = 99; // no lines: stored as 0, and 0 in memory
    const QByteArray img = BuildStateImage();
    EXPECT_EQ(Order(0, 1).NChek, 0);
    const QByteArray head = QByteArray::fromHex("0706322e30397a73"
                                                "05000000"
                                                "2c010000" // tag, NomCheta, last table index 300
                                                "0000"
                                                "0a000000" // table 0: empty note, 10 orders
                                                "0800"
                                                "41006c00"
                                                "0000"
                                                "0000" // Naim_OB "Al"
                                                "00"
                                                "00"
                                                "00000000"
                                                "00"
                                                "02"
                                                "0000" // Otvets, BPChek, NChek, Skidka, Klient, Kod
                                                "0000000000000000"
                                                "0000000000000000"
                                                "0000000000000000"
                                                "0000000000000000"
                                                "00"
                                                "00000000"
                                                "01000000" // IzmObsl, ID_Dost, 1 line
                                                "e8030000"
                                                "0400"
                                                "5400"
                                                "0000" // ID 1000, "T"
                                                "000000000000f83f"
                                                "0000000000406f40"
                                                "0000"
                                                "0000000000105e40" // Kol 1.5, Porc 250, unit, Cena
                                                "01"
                                                "0f000000"
                                                "05"
                                                "0000"
                                                "0000"
                                                "00"
                                                "07" // Otvets, OtvKuh, Prim, Modif, PrimK, NotSkid, PostSkid
                                                "000000000000e03f"
                                                "0000000000604440"); // BilPet 0.5, CenaKalk 40.75
    // The comparison is made on hex text, so a mismatch prints as readable digits.
    EXPECT_EQ(img.left(head.size()).toHex(), head.toHex());
    // Closing: reserved 0, no shift records, byte 7.
    EXPECT_EQ(img.right(9).toHex(), QByteArray("00000000"
                                               "00000000"
                                               "07"));
}

// Kod's offset of 40 follows from ImageLayout: 8 tag bytes, 4 for NomCheta and 4 for the last
// table index give 16. The table note word and the order count add 6, giving 22. Naim_OB "Al"
// takes 2 + 8 bytes, giving 32. Otvets 1, BPChek 1, NChek 4, Skidka 1 and Klient 1 then give 40.
TEST_F(StateFileTest, AnOrdersCreationTimeRidesInItsCardCodeFieldUnseenByOlderReaders) {
    // Kod is the field at byte 40 of an image whose first order has the
    // worker "Al" (see ImageLayout).
    constexpr qsizetype kKodAt = 40;
    struct Case {
        const char* kod;
        qsizetype plainSize; // the Kod field as an older program writes it
        quint16 word;        // its word with the time: text, NUL and filler (or the NUL alone), and 8 bytes
    } const cases[] = {{"", 2, 2 + 8}, {"12", 2 + 8, 8 + 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kod);
        Restart();
        AListStol& o = Order(0, 0);
        o.Naim_OB = "Al";
        o.Kod = QString::fromLatin1(c.kod);
        o.PLStol.push_back(Line(0));
        Order(3, 2).PLStol.push_back(Line(1));
        const QByteArray plain = BuildStateImage();
        o.DAT_SOZD = 46000.75;
        const QByteArray onlyFirst = BuildStateImage();

        // The field's word covers the time; a reader of the text stops at
        // its NUL and goes on 2 + n bytes further, at the same next field.
        const quint16 n = qFromLittleEndian<quint16>(onlyFirst.constData() + kKodAt);
        EXPECT_EQ(n, c.word);
        const qsizetype units = 2 * qsizetype(strlen(c.kod));
        EXPECT_EQ(onlyFirst.mid(kKodAt + 2, units), plain.mid(kKodAt + 2, units)); // the code itself
        EXPECT_EQ(onlyFirst.mid(kKodAt + 2 + n), plain.mid(kKodAt + c.plainSize));
        double stored = 0;
        // The time is the last 8 bytes the word covers. Copying the little-endian bits into a
        // double avoids reading through a cast pointer.
        const quint64 bits = qFromLittleEndian<quint64>(onlyFirst.constData() + kKodAt + 2 + n - 8);
        std::memcpy(&stored, &bits, sizeof stored);
        EXPECT_DOUBLE_EQ(stored, 46000.75);

        // Written and read back in this program, each order keeps its own time.
        o.DAT_SOZD = 46000.75;
        // A second order gets a different time, which shows that each order reads back its own
        // time rather than one shared value.
        Order(3, 2).DAT_SOZD = 46001.5;
        Save();
        Restart();
        ASSERT_EQ(LoadStateFile(), FileLoadResult::Loaded);
        EXPECT_EQ(Order(0, 0).Kod, QString::fromLatin1(c.kod));
        EXPECT_DOUBLE_EQ(Order(0, 0).DAT_SOZD, 46000.75);
        EXPECT_DOUBLE_EQ(Order(3, 2).DAT_SOZD, 46001.5);
        // An order given no time is written without one and reads back as 0.
        EXPECT_DOUBLE_EQ(Order(0, 1).DAT_SOZD, 0); // none written, none read
        ASSERT_EQ(Order(0, 0).PLStol.size(), 1u);
    }
}

// Each case saves `stored`, then loads over `current`. For example, 300 over 5 keeps 300, 3 over 5
// keeps 5, and with NNomChetaB set 300 over 5 keeps 5. 1200000 is taken and then found out of
// range, giving 0, and negative values give 0.
TEST_F(StateFileTest, CheckNumberRules) {
    struct Case {
        qint32 stored, current;
        bool fixed;
        qint32 expected;
    } cases[] = {
        {1200000, 5, false, 0}, // taken, then out of range
        {300, 5, false, 300},   {3, 5, false, 5}, {300, 5, true, 5}, {-4, -7, false, 0},
    };
    for (const Case& k : cases) {
        // A restart before the save makes each case start from a clean model, so only NomCheta
        // differs between cases.
        Restart();
        TheModel().NomCheta = k.stored;
        Save();
        Restart();
        TheModel().NomCheta = k.current;
        TheSettings().NNomChetaB = k.fixed;
        LoadStateFile();
        EXPECT_EQ(TheModel().NomCheta, k.expected) << k.stored << " " << k.current;
    }
}

TEST_F(StateFileTest, ShiftChecksKeptDroppedAndAged) {
    // HranKas off: none stored.
    TheSettings().HranKas = false;
    TheModel().ListKas.push_back(ShiftCheck(now - 1, 1));
    Save();
    Restart();
    LoadStateFile();
    EXPECT_TRUE(TheModel().ListKas.empty());

    // IstorZakz off: what is read is discarded.
    Restart();
    TheModel().ListKas.push_back(ShiftCheck(now - 1, 1));
    Save();
    Restart();
    // The file does hold the check here. With IstorZakz off, the load reads it and then discards
    // it.
    TheSettings().IstorZakz = false;
    LoadStateFile();
    EXPECT_TRUE(TheModel().ListKas.empty());

    // 11 days old goes and the file is rewritten without it; exactly 10 stays.
    Restart();
    // Checks 11 and 10 days old get NChek 41 and 42. Only 42 may stay, because the limit is
    // IstorZakzD = 10 days inclusive.
    TheModel().ListKas.push_back(ShiftCheck(now - 11, 1, 1));
    TheModel().ListKas.push_back(ShiftCheck(now - 10, 1, 2));
    Save();
    Restart();
    int writes = 0;
    // The hook only counts writes and returns true so each write goes ahead. One count shows the
    // load rewrote the file once after dropping the old check.
    SetWriteFailureHook([&](const QString&) {
        ++writes;
        return true;
    });
    LoadStateFile();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(TheModel().ListKas[0]->NChek, 42);
    EXPECT_EQ(writes, 1);
    // The rewrite done during the load leaves no changed mark behind.
    EXPECT_FALSE(TheModel().StolChanged);
    // Nothing old: not rewritten.
    Restart();
    // The rewritten file holds nothing older than ten days, so this load writes nothing and the
    // count stays at 1.
    LoadStateFile();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(TheModel().ListKas.size(), 1u);
}

// Loading the same file twice in a row must replace lines and shift checks, not append them: still
// 3 lines and 1 check.
TEST_F(StateFileTest, ReadingAgainNeverDoubles) {
    FillOrder(Order(7, 2), 3);
    TheModel().ListKas.push_back(ShiftCheck(now, 2));
    Save();
    LoadStateFile();
    LoadStateFile();
    EXPECT_EQ(Order(7, 2).PLStol.size(), 3u);
    EXPECT_EQ(TheModel().ListKas.size(), 1u);
}

TEST_F(StateFileTest, SaveConditions) {
    int focus = 0;
    GetStorageHooks().FocusOrderInput = [&] { ++focus; };
    // With the changed mark false, no file is written at all.
    TheModel().StolChanged = false;
    SaveStateFile();
    EXPECT_FALSE(QFile::exists(Path("Stol.kv9")));

    // In network mode, a save goes ahead only while the refresh timer is active. A stopped timer
    // leaves the file absent and keeps the changed mark for later.
    TheSettings().DbMode = 2; // network mode: only while the refresh timer runs
    TheModel().StolChanged = true;
    SaveStateFile();
    EXPECT_FALSE(QFile::exists(Path("Stol.kv9")));
    EXPECT_TRUE(TheModel().StolChanged);
    FakeRefreshTimer timer;
    timer.active = true;
    SaveStateFile();
    EXPECT_TRUE(QFile::exists(Path("Stol.kv9")));
    EXPECT_FALSE(TheModel().StolChanged);
    // The focus hook runs once, only for the save that actually wrote.
    EXPECT_EQ(focus, 1);

    // Reading in network mode holds the refresh timer for its length; then
    // the timer runs by its rule.
    struct Case {
        // For each work mode and AvtoDobav setting, the timer calls the load must make and whether
        // the timer runs afterwards. It is stopped first and then either restarted or stopped
        // again.
        quint8 workMode;
        bool avtoDobav;
        QStringList calls;
        bool running;
    } cases[] = {
        {quint8(WorkMode::Hall), true, {QStringLiteral("stop"), QStringLiteral("start")}, true},
        {quint8(WorkMode::Hall), false, {QStringLiteral("stop"), QStringLiteral("stop")}, false},
        {quint8(WorkMode::BackOffice), true, {QStringLiteral("stop"), QStringLiteral("stop")}, false},
    };
    for (const Case& c : cases) {
        TheSettings().WorkMode = c.workMode;
        TheSettings().AvtoDobav = c.avtoDobav;
        // The timer is made active and its call log cleared, so each case sees only the calls from
        // its own load.
        timer.active = true;
        timer.calls().clear();
        LoadStateFile();
        EXPECT_EQ(timer.calls(), c.calls) << int(c.workMode) << " " << c.avtoDobav;
        EXPECT_EQ(timer.active, c.running);
        // The pause the load holds on the refresh must be released once the load returns.
        EXPECT_FALSE(RefreshPaused());
    }
}

TEST_F(StateFileTest, FailedSaveKeepsTheOldFileAndTheChangedMark) {
    FillOrder(Order(1, 0), 1);
    Save();
    const QByteArray before = FileBytes("Stol.kv9");
    FillOrder(Order(2, 0), 2);
    TheModel().StolChanged = true;
    // After the failed save the failure hook is still in place, since it is cleared only further
    // down. The first timer save below therefore fails as well.
    ExpectFailedSaveKeeps("Stol.kv9", SaveStateFile);
    EXPECT_TRUE(TheModel().StolChanged);
    // The timer's save swallows the error and the next one succeeds.
    SaveStateFileOnTimer();
    // The timer's save raises nothing, but it keeps the changed mark so a later save retries.
    EXPECT_TRUE(TheModel().StolChanged);
    SetWriteFailureHook({});
    SaveStateFileOnTimer();
    EXPECT_FALSE(TheModel().StolChanged);
    // The successful save writes the second order, so the file differs from the earlier bytes.
    EXPECT_NE(FileBytes("Stol.kv9"), before);
}

TEST_F(StateFileTest, UnreadableFilesLoadNothingAndAreSetAside) {
    FillOrder(Order(3, 0), 2);
    Save();
    const QByteArray good = FileBytes("Stol.kv9");
    QByteArray image;
    // Unpacks the good file so the cases below can damage the image itself and repack it.
    ASSERT_EQ(imagefile::Unpack(good, image), imagefile::Unpacked::Ok);

    struct Case {
        const char* name;
        QByteArray file;
        FileLoadResult result;
    } cases[] = {
        {"short", good.left(49), FileLoadResult::Missing},
        {"torn container", good.left(good.size() / 2), FileLoadResult::Corrupt},
        {"image cut in a field", imagefile::Pack(image.left(image.size() / 2), 50), FileLoadResult::Corrupt},
        {"count past the image",
         [&] {
             QByteArray img = image;
             // Bytes 12 and 13 are the low bytes of the last table index (8 tag bytes plus 4 for
             // NomCheta). 0x012c becomes 0xffff, giving 65535, a count the image cannot hold.
             img[12] = char(0xff); // last table index 300 -> huge
             img[13] = char(0xff);
             return imagefile::Pack(img, 50);
         }(),
         FileLoadResult::Corrupt},
        {"wrong tag",
         [&] {
             QByteArray img = image;
             // Byte 7 is the last byte of the leading tag. Changing it gives a file that decodes
             // but carries the wrong tag.
             img[7] = 't';
             return imagefile::Pack(img, 50);
         }(),
         FileLoadResult::WrongTag},
    };
    for (const Case& k : cases) {
        // The folder is emptied for each case, so SetAside finds only the copy made by this case.
        for (const QString& f : Entries())
            QFile::remove(Path(f));
        Restart();
        // State placed in memory before the load, so the test can see that an unreadable file
        // leaves it as it was.
        TheModel().ListStolK[4]->Prim = "kept";
        TheModel().NomCheta = 2000000;
        WriteBytes("Stol.kv9", k.file);
        EXPECT_EQ(LoadStateFile(), k.result) << k.name;
        EXPECT_TRUE(Order(3, 0).PLStol.empty()) << k.name;
        EXPECT_EQ(TheModel().ListStolK[4]->Prim, "kept") << k.name;
        const QStringList aside = SetAside("Stol.kv9");
        // A file too short to be a state file counts as Missing. It is not set aside and nothing
        // in memory changes.
        if (k.result == FileLoadResult::Missing) {
            EXPECT_TRUE(aside.isEmpty()) << k.name;
            EXPECT_EQ(TheModel().NomCheta, 2000000) << k.name;
        } else {
            ASSERT_EQ(aside.size(), 1) << k.name;
            EXPECT_EQ(FileBytes(aside[0]), k.file) << k.name;
            // A wrongly tagged file still runs the checks after decoding.
            EXPECT_EQ(TheModel().NomCheta, k.result == FileLoadResult::WrongTag ? 0 : 2000000) << k.name;
        }
    }
}

TEST_F(StateFileTest, StartAndCloseSteps) {
    // With no file present, the start step reports Missing and does not fail.
    EXPECT_EQ(LoadStateFileAtStart(), FileLoadResult::Missing);
    TheModel().StolChanged = false;
    FillOrder(Order(0, 0), 1);
    SaveStateFileAtClose(); // marks the state changed itself
    EXPECT_TRUE(QFile::exists(Path("Stol.kv9")));
    SetWriteFailureHook([](const QString&) { return false; });
    // With every write failing, the close step still throws nothing.
    EXPECT_NO_THROW(SaveStateFileAtClose());
    Restart();
    EXPECT_EQ(LoadStateFileAtStart(), FileLoadResult::Loaded);
    EXPECT_EQ(Order(0, 0).PLStol.size(), 1u);
}

// In network mode with the refresh timer stopped, SaveStateFile saves nothing, but the close step
// writes the file anyway.
TEST_F(StateFileTest, CloseWritesTheFileInNetworkModeToo) {
    // The timers stop before the close writes the file; the table note and
    // a line's note text are kept by this file alone.
    TheSettings().DbMode = 2;
    FakeRefreshTimer timer; // stopped
    TheModel().ListStolK[4]->Prim = QStringLiteral("аллергия на орехи");
    FillOrder(Order(4, 0), 1);
    Order(4, 0).PLStol[0]->PrimK = QStringLiteral("без соли");
    TheModel().StolChanged = false;
    // The mark is false here, so the plain save has nothing to save. The close step marks the
    // state changed itself and saves.
    EXPECT_EQ(SaveStateFile().status, SaveStatus::NothingToSave);
    EXPECT_EQ(SaveStateFileAtClose().status, SaveStatus::Saved);
    Restart();
    TheSettings().DbMode = 2;
    EXPECT_EQ(LoadStateFileAtStart(), FileLoadResult::Loaded);
    EXPECT_EQ(TheModel().ListStolK[4]->Prim, QStringLiteral("аллергия на орехи"));
    ASSERT_EQ(Order(4, 0).PLStol.size(), 1u);
    EXPECT_EQ(Order(4, 0).PLStol[0]->PrimK, QStringLiteral("без соли"));
}

// The last byte of the image is not checked. Changing it to 0x42, or removing it entirely below,
// still loads the order's line.
TEST_F(StateFileTest, ClosingByteIsNotTested) {
    FillOrder(Order(2, 1), 1);
    QByteArray image = BuildStateImage();
    image[image.size() - 1] = char(0x42);
    WriteBytes("Stol.kv9", imagefile::Pack(image, 50));
    Restart();
    EXPECT_EQ(LoadStateFile(), FileLoadResult::Loaded);
    EXPECT_EQ(Order(2, 1).PLStol.size(), 1u);
    // Nothing at all after the last record loads as well.
    image.chop(1);
    WriteBytes("Stol.kv9", imagefile::Pack(image, 50));
    Restart();
    EXPECT_EQ(LoadStateFile(), FileLoadResult::Loaded);
}

TEST_F(StateFileTest, ShiftChecksThatAgreeAreAllKeptAtStart) {
    // Three cash operations of one millisecond agree in every field; only a
    // re-read while they are in memory may drop what the file repeats.
    TheSettings().HranKas = true;
    // Four checks share the same time. Three agree in every field, and a fourth differs only in
    // Nalich.
    for (int i = 0; i < 3; ++i)
        TheModel().ListKas.push_back(ShiftCheck(now, 1));
    auto other = ShiftCheck(now, 1);
    other->Nalich = 300; // agrees with the others in all but the cash given
    TheModel().ListKas.push_back(std::move(other));
    Save();

    struct Case {
        const char* name;
        std::function<void()> before;
        size_t expected;
    } cases[] = {
        {"start", [] {}, 4},
        {"read_again", [] {}, 4},
        {"read_again_with_one_gone_from_memory", [] { TheModel().ListKas.erase(TheModel().ListKas.begin()); }, 4},
    };
    Restart();
    TheSettings().HranKas = true;
    for (const Case& k : cases) {
        k.before();
        LoadStateFile();
        EXPECT_EQ(TheModel().ListKas.size(), k.expected) << k.name;
    }
    // Exactly one check with a Nalich of 300 is present, so the check that differs in cash alone
    // is neither merged away nor doubled.
    const auto withCash = std::count_if(TheModel().ListKas.begin(), TheModel().ListKas.end(),
                                        [](const auto& c) { return c->Nalich == 300; });
    EXPECT_EQ(withCash, 1);
}

namespace {
// Catches the storage log's warnings while it lives.
class StorageLogCatcher {
public:
    // Keeps the previous message handler so the destructor can put it back. This must happen even
    // when a test fails partway.
    StorageLogCatcher() { previous = qInstallMessageHandler(&StorageLogCatcher::Handle); }
    ~StorageLogCatcher() { qInstallMessageHandler(previous); }
    // The list is static because Handle is a static function installed as a plain handler, so it
    // has no object to write into.
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }

private:
    // Keeps only warnings of the "kavio.storage" category. Every other message is dropped and not
    // passed on while the catcher is installed.
    static void Handle(QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
        if (type == QtWarningMsg && ctx.category && QByteArray(ctx.category) == "kavio.storage")
            Lines() << text;
    }
    QtMessageHandler previous;
};
} // namespace

TEST_F(StateFileTest, FailedSaveAtCloseIsShownAndLogged) {
    // The same failure is checked once with a foreground save and once with a background save.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        SetBackgroundSaving(background);
        QStringList shown;
        GetStorageHooks().ShowProblem = [&](const QString& t) { shown << t; };
        StorageLogCatcher catcher;
        StorageLogCatcher::Lines().clear();
        FillOrder(Order(0, 0), 1);
        SetWriteFailureHook([](const QString&) { return false; });
        const SaveResult r = SaveStateFileAtClose();
        // The hook is cleared right after the call, which is before any background write could
        // finish. The failure still shows, because the hook in force when the save began is the
        // one used.
        SetWriteFailureHook({});
        SetBackgroundSaving(false);
        EXPECT_EQ(r.status, SaveStatus::Failed);
        // The reason names the file, and the problem shown to the user is exactly
        // StateNotSavedText of that reason. The same text also appears in the storage log.
        EXPECT_TRUE(r.reason.contains("Stol.kv9")) << r.reason.toStdString();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], StateNotSavedText(r.reason));
        EXPECT_TRUE(StorageLogCatcher::Lines().contains(shown[0]))
            << StorageLogCatcher::Lines().join('|').toStdString();
        EXPECT_FALSE(QFile::exists(Path("Stol.kv9")));
        // A save that works says nothing.
        EXPECT_EQ(SaveStateFileAtClose().status, SaveStatus::Saved);
        EXPECT_EQ(shown.size(), 1);
        // The file is removed so the next pass starts again from no file.
        QFile::remove(Path("Stol.kv9"));
    }
}

class StateFileInBackground : public StateFileTest {
protected:
    void SetUp() override {
        StateFileTest::SetUp();
        SetBackgroundSaving(true);
    }
    // Background saving is turned off before the base teardown, so later tests run in the
    // foreground.
    void TearDown() override {
        SetBackgroundSaving(false);
        StateFileTest::TearDown();
    }
};

TEST_F(StateFileInBackground, WritesWhatTheHallHeldWhenTheSaveWasAsked) {
    FillOrder(Order(3, 1), 2);
    SetBackgroundSaving(false);
    Save();
    // The bytes of a foreground save of the same hall, used as the expected result of the
    // background save.
    const QByteArray direct = FileBytes("Stol.kv9");
    QFile::remove(Path("Stol.kv9"));
    SetBackgroundSaving(true);
    TheModel().StolChanged = true;
    // The background save reports Writing and clears the changed mark at once, before the write
    // has finished.
    EXPECT_EQ(SaveStateFile().status, SaveStatus::Writing);
    EXPECT_FALSE(TheModel().StolChanged);
    // The hall may change at once: the image was taken before.
    Order(3, 1).PLStol.push_back(Line(5));
    EXPECT_EQ(StateFileSaver().Wait().status, SaveStatus::Saved);
    // The line added after the request is not in the file, so the saved image is the one taken
    // when the save was asked for.
    EXPECT_EQ(FileBytes("Stol.kv9"), direct);
}

TEST_F(StateFileInBackground, FailureMarksTheStateChangedAgainAndLoadWaits) {
    FillOrder(Order(3, 1), 2);
    SetWriteFailureHook([](const QString&) { return false; });
    TheModel().StolChanged = true;
    EXPECT_EQ(SaveStateFile().status, SaveStatus::Writing);
    SetWriteFailureHook({}); // the hook of the moment the save began counts
    // Processes events for up to 200 × 5 ms, about one second, until the background failure has
    // set the changed mark again.
    for (int i = 0; i < 200 && !TheModel().StolChanged; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(TheModel().StolChanged);
    EXPECT_FALSE(QFile::exists(Path("Stol.kv9")));
    // The next save works, and a load right after it reads it whole.
    EXPECT_EQ(SaveStateFile().status, SaveStatus::Writing);
    Restart();
    EXPECT_EQ(LoadStateFile(), FileLoadResult::Loaded);
    EXPECT_EQ(Order(3, 1).PLStol.size(), 2u);
}

namespace {

// A busy hall: three orders of three lines at every table, every stored field
// set, some with their creation time, and a kept shift of checks.
void FillBusyHall(TDateTime now) {
    // Every fourth table gets a note. Each table gets three orders of three lines, and order 1 of
    // each gets a creation time. Twenty shift checks with NChek 40 to 59 are kept.
    Model& m = TheModel();
    for (size_t t = 0; t < m.ListStolK.size(); ++t) {
        m.ListStolK[t]->Prim = t % 4 == 0 ? QString::fromUtf8("у окна %1").arg(t) : QString();
        for (int o = 0; o < 3; ++o) {
            FillOrder(Order(int(t), o), 3);
            if (o == 1)
                Order(int(t), o).DAT_SOZD = now - 0.1;
        }
    }
    TheSettings().HranKas = true;
    for (int k = 0; k < 20; ++k)
        m.ListKas.push_back(ShiftCheck(now - 1, 2, k));
}

// Reports a container that fails to unpack, and still returns whatever image Unpack produced.
QByteArray StateImageOnDisk(const QByteArray& bytes) {
    QByteArray image;
    EXPECT_EQ(imagefile::Unpack(bytes, image), imagefile::Unpacked::Ok);
    return image;
}

} // namespace

TEST_F(StateFileInBackground, EverySaveWritesTheHallAsItStandsThen) {
    FillBusyHall(now);
    testsupport::ForEachChange(
        {
            {"nothing yet", [] {}, [] {}},
            {"an order edited",
             [] {
                 AListStol& o = Order(5, 0);
                 o.Naim_OB = "Vera";
                 o.Kod = "4455";
                 o.Obsluz = 12.5;
                 o.DAT_SOZD = 46371.25;
             },
             [] {}},
            {"a line removed", [] { Order(6, 2).PLStol.erase(Order(6, 2).PLStol.begin() + 1); }, [] {}},
            {"a line's quantity and name changed",
             [] {
                 Order(7, 0).PLStol[2]->Kol = 4;
                 // Changes the first character of the text in place rather than assigning a new
                 // string.
                 Order(7, 0).PLStol[2]->Naim_nBl[0] = u'Щ';
             },
             [] {}},
            {"every line of an order removed", [] { Order(9, 1).PLStol.clear(); },
             [] { EXPECT_EQ(Order(9, 1).NChek, 0); }},
            {"a note past its limit", [] { Order(12, 0).PLStol[0]->PrimK = QString(400, u'n'); },
             [] { EXPECT_EQ(Order(12, 0).PLStol[0]->PrimK.size(), 299); }},
            {"a table note changed", [] { TheModel().ListStolK[300]->Prim = "terrace"; }, [] {}},
            {"a line added to an empty order", [] { Order(1, 7).PLStol.push_back(Line(9)); }, [] {}},
            {"a shift check added and one removed",
             [] {
                 auto& shift = TheModel().ListKas;
                 shift.erase(shift.begin() + 3);
                 // Adds a check with four lines and NChek 139, after removing the fourth check.
                 shift.push_back(ShiftCheck(46371.4, 4, 99));
             },
             [] {}},
            {"a shift check's line changed", [] { TheModel().ListKas[0]->PLStol[1]->Cena = 1.25; }, [] {}},
            {"the shift no longer kept", [] { TheSettings().HranKas = false; }, [] {}},
        },
        [] {
            TheModel().StolChanged = true;
            // Each change is saved in the background and waited for before the comparison.
            ASSERT_EQ(SaveStateFile().status, SaveStatus::Writing);
            ASSERT_EQ(StateFileSaver().Wait().status, SaveStatus::Saved);
        },
        [this] {
            // The bytes of the whole hall encoded straight from the model.
            EXPECT_EQ(StateImageOnDisk(FileBytes("Stol.kv9")), BuildStateImage());
        });
}

TEST_F(StateFileInBackground, TheHallMayChangeInEveryWayWhileItsCopyIsWritten) {
    FillBusyHall(now);
    // The image as it stands when the save is asked for. The file must equal it even after every
    // change below.
    const QByteArray asked = BuildStateImage();
    TheModel().StolChanged = true;
    ASSERT_EQ(SaveStateFile().status, SaveStatus::Writing);
    // Changes a text in place, frees lines, extends a code, replaces a note, empties the shift and
    // changes NomCheta. None of this may reach the copy being written.
    Order(0, 0).PLStol[0]->Naim_nBl[1] = u'X'; // a text changed where it lies
    Order(0, 1).PLStol.clear();                // lines freed
    Order(2, 2).Kod.append("7");
    TheModel().ListStolK[4]->Prim = "moved";
    TheModel().ListKas.clear();
    TheModel().NomCheta = 9999;
    ASSERT_EQ(StateFileSaver().Wait().status, SaveStatus::Saved);
    EXPECT_EQ(StateImageOnDisk(FileBytes("Stol.kv9")), asked);
}
