// The history file: a round trip of all five lists, retention at reading, the
// empty history, the modes in which it is not used, and unreadable files.
#include "core/storage/historyfile.h"

#include "core/model/records_ops.h"
#include "core/storage/codec/image_container.h"
#include "storage_fixture.h"

#include <QRandomGenerator>

namespace {

// Appends one record to each of the five history lists, dated from now - 3 to now - 0.5, so a
// 30-day retention keeps them all. The values are distinct so a swapped field shows in the round
// trip, and two strings are longer than the file keeps. Two calls give two of each record, as the
// last test uses.
void FillHistory(TDateTime now) {
    Model& m = TheModel();
    auto k = std::make_unique<AListKas>();
    k->ID = 44;
    k->IDpr = "p";
    k->ID_OB = 6;
    k->Naim_OB = "Vera";
    k->Otvets = 3;
    k->Dat = now - 2;
    k->NStol = 17;
    k->NChek = 1234;
    k->Klient = 2;
    k->Skidka = 5;
    k->Kod = "C-1";
    k->Obsluz = 1.5;
    k->Avans = 2.5;
    k->Nalich = 3.5;
    k->Sdacha = 4.5;
    k->Summa = 5.5;
    k->SumSkid = 6.5;
    k->Sum_Itg = 7.5;
    k->KolBl = 8.5;
    k->ID_Dost = 12;
    auto l = std::make_unique<AListStolB>();
    InitOrderLine(*l);
    l->ID = 501;
    l->Naim_nBl = QString::fromUtf8("Пельмени");
    l->Naim = "Dumplings";
    l->Kol = 2;
    l->Porc = 300;
    l->EdIzm = "g";
    l->Cena = 350;
    l->Otvets = 0;
    l->OtvKuh = 20;
    l->Prim = 3;   // not stored in the history
    l->BilPet = 2; // not stored in the history
    l->Modif = "sour cream";
    // 350 characters, against 299 kept: the round trip below expects the shortened text.
    l->PrimK = QString(350, 'k');
    l->NotSkid = true;
    l->PostSkid = 12;
    l->CenaKalk = 90;
    k->PLStol.push_back(std::move(l));
    m.ListKasIstr.push_back(std::move(k));

    auto u = std::make_unique<AListUdalBl>();
    u->ID = 8;
    u->DatUdl = now - 1;
    u->Stol = 4;
    u->NChet = 99;
    u->NaimBl = "Tea";
    u->Kol = 1.25;
    u->Kto = "Ivan";
    u->Prim = "guest left";
    u->Spis = 1;
    m.ListUdalBl.push_back(std::move(u));

    auto z = std::make_unique<AListZDen>();
    z->ID = 77; // not stored
    // A whole day number, one before today's, unlike the fractional times of the other records.
    z->KasDen = qint32(now) - 1;
    z->Smena = 2;
    z->VremNach = now - 1.5;
    z->VremZkr = now - 1;
    z->Chekov = 1;
    z->Gostey = 2;
    z->ChekSkid = 3;
    z->GostSkid = 4;
    z->SummSkid = 5;
    z->ChekObsl = 6;
    z->GostObsl = 7;
    z->SummObsl = 8;
    z->Summa = 9;
    z->Nalich = 10;
    z->Avans = 11;
    z->CeniK = 12;
    z->CeniB = 13;
    z->CeniO = 14;
    z->CeniKs = 15;
    z->SummaZkr = 16;
    z->ChekVnes = 17;
    z->VnesenDn = 18;
    z->ChekIzyt = 19;
    z->IzyatDn = 20;
    z->Zakril = "Manager";
    m.ListZDen.push_back(std::move(z));

    auto t = std::make_unique<AListTabelVrem>();
    t->ID_OB = 6;
    t->Naim_OB = "Vera";
    t->DatRegP = now - 3;
    t->DatPrih = now - 2.9;
    t->DatRegU = now - 2.5;
    t->DatUhod = now - 2.4;
    m.ListTabelVrem.push_back(std::move(t));

    auto v = std::make_unique<AListVozvBl>();
    // 60 characters, against 49 kept.
    v->NDOC = QString(60, 'n');
    v->DAT = now - 0.5;
    v->IDBL = 501;
    v->KOL = 1;
    v->CENA = 350;
    v->KASS = 2;
    m.ListVozvBl.push_back(std::move(v));
}

} // namespace

// Adds nothing to StorageTest; it only groups the history tests.
class HistoryFileTest : public StorageTest {};

TEST_F(HistoryFileTest, RoundTripOfEveryList) {
    FillHistory(now);
    SaveHistoryFile();
    // The save shortens the strings in memory as well as in the file: 350 becomes 299 and 60
    // becomes 49.
    EXPECT_EQ(TheModel().ListKasIstr[0]->PLStol[0]->PrimK.size(), 299);
    EXPECT_EQ(TheModel().ListVozvBl[0]->NDOC.size(), 49);
    const QByteArray saved = FileBytes("Istr.kv9");

    // Retention applies at reading, so the settings are set between the restart and the load.
    Restart();
    TheSettings().IstorZakzD = 30;
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    EXPECT_EQ(TheSettings().IstorZakzD, 30); // the retention the settings say
    Model& m = TheModel();
    ASSERT_EQ(m.ListKasIstr.size(), 1u);
    const AListKas& k = *m.ListKasIstr[0];
    // ID and IDpr are not written, so they come back as 0 and empty, as the Z-day's ID does below.
    EXPECT_EQ(k.ID, 0);
    EXPECT_TRUE(k.IDpr.isEmpty());
    EXPECT_EQ(k.ID_OB, 6);
    EXPECT_EQ(k.Naim_OB, "Vera");
    EXPECT_EQ(k.Otvets, 3);
    EXPECT_EQ(k.Dat, now - 2);
    EXPECT_EQ(k.NStol, 17);
    EXPECT_EQ(k.NChek, 1234);
    EXPECT_EQ(k.Klient, 2);
    EXPECT_EQ(k.Skidka, 5);
    EXPECT_EQ(k.Kod, "C-1");
    EXPECT_EQ((std::vector<double>{k.Obsluz, k.Avans, k.Nalich, k.Sdacha, k.Summa, k.SumSkid, k.Sum_Itg, k.KolBl}),
              (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}));
    EXPECT_EQ(k.ID_Dost, 12);
    ASSERT_EQ(k.PLStol.size(), 1u);
    const AListStolB& l = *k.PLStol[0];
    EXPECT_EQ(l.ID, 501);
    EXPECT_EQ(l.Naim_nBl, QString::fromUtf8("Пельмени"));
    // "Dumplings" is not stored; after loading, Naim holds the same text as Naim_nBl.
    EXPECT_EQ(l.Naim, l.Naim_nBl);
    EXPECT_EQ(l.Kol, 2);
    EXPECT_EQ(l.Porc, 300);
    EXPECT_EQ(l.EdIzm, "g");
    EXPECT_EQ(l.Cena, 350);
    EXPECT_EQ(l.OtvKuh, 20);
    EXPECT_EQ(l.Modif, "sour cream");
    EXPECT_EQ(l.PrimK, QString(299, 'k'));
    EXPECT_TRUE(l.NotSkid);
    EXPECT_EQ(l.PostSkid, 12);
    EXPECT_EQ(l.CenaKalk, 90);
    // Prim and BilPet were 3 and 2 before the save and come back as 0.
    EXPECT_EQ(l.Prim, 0);
    EXPECT_EQ(l.BilPet, 0);

    ASSERT_EQ(m.ListUdalBl.size(), 1u);
    const AListUdalBl& u = *m.ListUdalBl[0];
    EXPECT_EQ(u.ID, 8);
    EXPECT_EQ(u.DatUdl, now - 1);
    EXPECT_EQ(u.Stol, 4);
    EXPECT_EQ(u.NChet, 99);
    EXPECT_EQ(u.NaimBl, "Tea");
    EXPECT_EQ(u.Kol, 1.25);
    EXPECT_EQ(u.Kto, "Ivan");
    EXPECT_EQ(u.Prim, "guest left");
    EXPECT_EQ(u.Spis, 1);

    ASSERT_EQ(m.ListZDen.size(), 1u);
    const AListZDen& z = *m.ListZDen[0];
    EXPECT_EQ(z.ID, 0);
    EXPECT_EQ(z.KasDen, qint32(now) - 1);
    EXPECT_EQ(z.Smena, 2);
    EXPECT_EQ(z.VremNach, now - 1.5);
    EXPECT_EQ(z.VremZkr, now - 1);
    EXPECT_EQ((std::vector<qint32>{z.Chekov, z.Gostey, z.ChekSkid, z.GostSkid, z.ChekObsl, z.GostObsl, z.ChekVnes,
                                   z.ChekIzyt}),
              (std::vector<qint32>{1, 2, 3, 4, 6, 7, 17, 19}));
    EXPECT_EQ((std::vector<double>{z.SummSkid, z.SummObsl, z.Summa, z.Nalich, z.Avans, z.CeniK, z.CeniB, z.CeniO,
                                   z.CeniKs, z.SummaZkr, z.VnesenDn, z.IzyatDn}),
              (std::vector<double>{5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20}));
    EXPECT_EQ(z.Zakril, "Manager");

    ASSERT_EQ(m.ListTabelVrem.size(), 1u);
    const AListTabelVrem& t = *m.ListTabelVrem[0];
    EXPECT_EQ(t.ID_OB, 6);
    EXPECT_EQ(t.Naim_OB, "Vera");
    EXPECT_EQ((std::vector<double>{t.DatRegP, t.DatPrih, t.DatRegU, t.DatUhod}),
              (std::vector<double>{now - 3, now - 2.9, now - 2.5, now - 2.4}));

    ASSERT_EQ(m.ListVozvBl.size(), 1u);
    const AListVozvBl& v = *m.ListVozvBl[0];
    EXPECT_EQ(v.NDOC, QString(49, 'n'));
    EXPECT_EQ(v.DAT, now - 0.5);
    EXPECT_EQ(v.IDBL, 501);
    EXPECT_EQ(v.KOL, 1);
    EXPECT_EQ(v.CENA, 350);
    EXPECT_EQ(v.KASS, 2);

    // The loaded lists save to the very same bytes, so nothing the save writes is lost or
    // reordered in reading.
    SaveHistoryFile();
    EXPECT_EQ(FileBytes("Istr.kv9"), saved);
    // Read again while running: one copy of each record.
    LoadHistoryFile();
    // One of each of the five records: a load replaces the lists rather than adding to them.
    EXPECT_EQ(m.ListKasIstr.size() + m.ListUdalBl.size() + m.ListZDen.size() + m.ListTabelVrem.size() +
                  m.ListVozvBl.size(),
              5u);
}

// The same dish, unit and waiter names in many checks are read as one copy
// each: what is read gives the same bytes again, and a text changed in one
// check stays in that check.
TEST_F(HistoryFileTest, RepeatedNamesReadBackWholeAndApart) {
    // 40 checks of 3 lines each. Every third check (k % 3 == 0) adds "ы" to the dish names, so
    // each name appears in two spellings, and checks alternate between two waiters.
    Model& m = TheModel();
    for (int k = 0; k < 40; ++k) {
        auto check = std::make_unique<AListKas>();
        check->Dat = now - 1;
        check->NChek = k + 1;
        check->Naim_OB = k % 2 ? QString::fromUtf8("Вера") : QString::fromUtf8("Иван");
        for (int i = 0; i < 3; ++i) {
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->Naim_nBl = QString::fromUtf8(i ? "Чай" : "Пельмени") + (k % 3 ? QString() : QStringLiteral("ы"));
            line->EdIzm = QStringLiteral("g");
            line->Modif = i == 2 ? QStringLiteral("Чай") : QString(); // a modifier spelt as a dish
            check->PLStol.push_back(std::move(line));
        }
        m.ListKasIstr.push_back(std::move(check));
    }
    ASSERT_TRUE(SaveHistoryFile().ok());
    // The image built from the lists, without compression, is what the reload must give again byte
    // for byte.
    const QByteArray saved = BuildHistoryImage();
    // Emptied, so everything checked below comes only from the load.
    m.ListKasIstr.clear();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    ASSERT_EQ(m.ListKasIstr.size(), 40u);
    EXPECT_EQ(BuildHistoryImage(), saved);

    AListStolB& first = *m.ListKasIstr[1]->PLStol[1];
    first.Naim_nBl.append(QStringLiteral(" с лимоном"));
    m.ListKasIstr[1]->Naim_OB[0] = u'Б';
    EXPECT_EQ(first.Naim_nBl, QString::fromUtf8("Чай с лимоном"));
    EXPECT_EQ(m.ListKasIstr[2]->PLStol[1]->Naim_nBl, QString::fromUtf8("Чай"));
    EXPECT_EQ(m.ListKasIstr[1]->PLStol[2]->Modif, QString::fromUtf8("Чай"));
    // Check 1 had "Вера" (k odd); only its copy becomes "Бера", and check 3 keeps "Вера".
    EXPECT_EQ(m.ListKasIstr[1]->Naim_OB, QString::fromUtf8("Бера"));
    EXPECT_EQ(m.ListKasIstr[3]->Naim_OB, QString::fromUtf8("Вера"));
}

// A refund line with a negative price must save and load unchanged.
TEST_F(HistoryFileTest, TheReturnOfACouponLineLoadsBack) {
    // A dish may have a negative price (taken as typed in the menu editor);
    // the refund of its line is negative too.
    auto v = std::make_unique<AListVozvBl>();
    v->NDOC = QStringLiteral("12");
    v->DAT = now - 0.5;
    v->IDBL = 9;
    v->KOL = 1;
    // Negative, so the stored price must keep its sign.
    v->CENA = -50;
    TheModel().ListVozvBl.push_back(std::move(v));
    ASSERT_TRUE(SaveHistoryFile().ok());
    Restart();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    ASSERT_EQ(TheModel().ListVozvBl.size(), 1u);
    EXPECT_EQ(TheModel().ListVozvBl[0]->CENA, -50);
}

// The start keeps the file's checks packed; a save of the other lists (a
// removed dish, a time-sheet entry) before any reader asked for the checks
// writes every one of them again, and the checks come back whole.
TEST_F(HistoryFileTest, ASaveBeforeTheChecksAreReadKeepsThem) {
    // 300 checks, each 0.001 day later than the one before, all within the default retention.
    // NChek numbers them so their order can be checked after two reloads.
    for (int k = 0; k < 300; ++k) {
        auto check = std::make_unique<AListKas>();
        check->Dat = now - 1 + k / 1000.0;
        check->NChek = k + 1;
        check->Naim_OB = QStringLiteral("Вера");
        TheModel().ListKasIstr.push_back(std::move(check));
    }
    ASSERT_TRUE(SaveHistoryFile().ok());
    const QByteArray saved = BuildHistoryImage();

    Restart();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    // Right after the start the checks stay packed and are not yet built as records.
    ASSERT_FALSE(HistoryChecksMade());
    auto u = std::make_unique<AListUdalBl>();
    u->DatUdl = now;
    u->NaimBl = QStringLiteral("Чай");
    TheModel().ListUdalBl.push_back(std::move(u));
    // Saving only a removed dish still builds the packed checks so it can write them all again.
    ASSERT_TRUE(SaveHistoryFile().ok());
    EXPECT_TRUE(HistoryChecksMade());

    Restart();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    // All 300 checks come back in their saved order.
    ASSERT_EQ(HistoryChecks().size(), 300u);
    for (int k = 0; k < 300; ++k)
        EXPECT_EQ(HistoryChecks()[size_t(k)]->NChek, k + 1);
    ASSERT_EQ(TheModel().ListUdalBl.size(), 1u);
    // Without the added removed dish, the image equals the first save's, so the extra save changed
    // no check.
    TheModel().ListUdalBl.clear();
    EXPECT_EQ(BuildHistoryImage(), saved);
}

// An emptied history must still overwrite the file, or the next start would read the old records
// again.
TEST_F(HistoryFileTest, EmptyHistoryReplacesTheOldFile) {
    FillHistory(now);
    SaveHistoryFile();
    // The history is cleared: its image is far too small to compress, yet the
    // file must follow, or the cleared records come back at the next start.
    Restart();
    // The image of six empty lists is a fixed handful of bytes.
    const QByteArray image = BuildHistoryImage();
    EXPECT_EQ(image.toHex(), QByteArray("0706322e30397a73"
                                        "00000000"
                                        "00000000"
                                        "00000000"
                                        "00000000"
                                        "00000000"
                                        "00000000"
                                        "07"));
    SaveHistoryFile();
    // Over 99 bytes: a file of 99 bytes is read as Missing (see UnreadableFiles), so the empty
    // file must be larger to read as an empty history.
    EXPECT_GT(FileBytes("Istr.kv9").size(), 99);
    // The lists are filled again, so an empty result shows that the empty file was read and
    // replaced them.
    FillHistory(now);
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    EXPECT_TRUE(TheModel().ListKasIstr.empty());
    EXPECT_TRUE(TheModel().ListUdalBl.empty());
    EXPECT_TRUE(TheModel().ListZDen.empty());
    EXPECT_TRUE(TheModel().ListTabelVrem.empty());
    EXPECT_TRUE(TheModel().ListVozvBl.empty());

    // One small record is not treated as a short, missing file either.
    auto v = std::make_unique<AListVozvBl>();
    // Only its date is set, so that it survives retention.
    v->DAT = now;
    TheModel().ListVozvBl.push_back(std::move(v));
    SaveHistoryFile();
    Restart();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    EXPECT_EQ(TheModel().ListVozvBl.size(), 1u);
}

TEST_F(HistoryFileTest, RetentionAtReading) {
    // floor(now) is midnight today, and 0.75 of a day after it is 18:00. Reading at noon makes a
    // check paid 10 days ago at 18:00 only 9.75 days old.
    const TDateTime today18 = std::floor(now) + 0.75; // 18:00 today
    now = std::floor(now) + 0.5;                      // reading at noon
    clock.set(now);
    Model& m = TheModel();
    // With IstorZakzD 10, the three checks are 11, 9.75 and exactly 10 days old at reading. The
    // first goes and the other two stay, in their order, so the list's first entry is today18 -
    // 10.
    auto check = [&](TDateTime dat) {
        auto k = std::make_unique<AListKas>();
        k->Dat = dat;
        m.ListKasIstr.push_back(std::move(k));
    };
    check(now - 11);     // goes: older than the 10 days of IstorZakzD
    check(today18 - 10); // paid 10 days ago at 18:00: stays until 18:00
    check(now - 10);     // exactly 10 days: stays
    auto zd = [&](qint32 day) {
        auto z = std::make_unique<AListZDen>();
        z->KasDen = day;
        m.ListZDen.push_back(std::move(z));
    };
    zd(qint32(now) - 10); // a whole day 10 days back: gone after midnight
    zd(qint32(now) - 9);
    auto ts = [&](TDateTime reg) {
        auto t = std::make_unique<AListTabelVrem>();
        t->DatRegP = reg;
        m.ListTabelVrem.push_back(std::move(t));
    };
    // The time sheet follows TabelVremI, not IstorZakzD: 21 days old goes, 19 stays.
    TheSettings().TabelVremI = 20;
    ts(now - 21);
    ts(now - 19);
    auto ud = std::make_unique<AListUdalBl>();
    // Just over 10 days: dropped at reading.
    ud->DatUdl = now - 10.01;
    m.ListUdalBl.push_back(std::move(ud));
    auto vz = std::make_unique<AListVozvBl>();
    // 12 days: dropped at reading as well.
    vz->DAT = now - 12;
    m.ListVozvBl.push_back(std::move(vz));
    SaveHistoryFile();

    Restart();
    TheSettings().IstorZakzD = 10;
    // Set again after the restart, because the load applies the settings in force when it reads.
    TheSettings().TabelVremI = 20;
    LoadHistoryFile();
    // The check of now - 11 is gone; the Z-day of today - 10 goes and that of today - 9 stays.
    ASSERT_EQ(m.ListKasIstr.size(), 2u);
    EXPECT_EQ(m.ListKasIstr[0]->Dat, today18 - 10);
    ASSERT_EQ(m.ListZDen.size(), 1u);
    EXPECT_EQ(m.ListZDen[0]->KasDen, qint32(now) - 9);
    ASSERT_EQ(m.ListTabelVrem.size(), 1u);
    EXPECT_EQ(m.ListTabelVrem[0]->DatRegP, now - 19);
    EXPECT_TRUE(m.ListUdalBl.empty());
    EXPECT_TRUE(m.ListVozvBl.empty());
}

// The history keeps the days its setting says; a setting no page can give
// (below 1) keeps the default 10 days rather than dropping everything.
TEST_F(HistoryFileTest, TheHistoryKeepsTheDaysOfItsSetting) {
    // For each setting, how many of the five checks a load keeps, and what the setting holds
    // afterwards.
    struct Case {
        qint32 setting;
        qint32 kept; // of checks paid 5, 11, 30, 100 and 181 days ago
        qint32 settingAfter;
    };
    // A setting of 10 keeps only the 5-day check, 30 keeps 5 and 11 (30.5 is over), and 180 keeps
    // all but 181. A setting of 1 keeps none and stays 1. A setting of 0 or -3 is rewritten to 10
    // and keeps one.
    const Case cases[] = {{10, 1, 10}, {30, 2, 30}, {180, 4, 180}, {1, 0, 1}, {0, 1, 10}, {-3, 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Frees the checks the previous case loaded, so every case saves exactly five.
        FreeRecordList(HistoryChecks());
        for (double age : {5.0, 11.0, 30.5, 100.0, 181.0}) {
            auto k = std::make_unique<AListKas>();
            k->Dat = now - age;
            TheModel().ListKasIstr.push_back(std::move(k));
        }
        SaveHistoryFile();
        Restart();
        TheSettings().IstorZakzD = c.setting;
        ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
        EXPECT_EQ(qint32(TheModel().ListKasIstr.size()), c.kept);
        EXPECT_EQ(TheSettings().IstorZakzD, c.settingAfter);
    }
}

TEST_F(HistoryFileTest, NotUsedInNetworkModeOrWithoutHistory) {
    FillHistory(now);
    // Round 0 turns on network mode (DbMode 2), round 1 turns the history off. Resetting first
    // keeps each round to its own change.
    for (int mode : {0, 1}) {
        ResetSettings();
        if (mode == 0)
            TheSettings().DbMode = 2;
        else
            TheSettings().IstorZakz = false;
        SaveHistoryFile();
        EXPECT_FALSE(QFile::exists(Path("Istr.kv9")));
    }
    // A file saved under the default settings, so that the skip below comes from the mode and not
    // from a missing file.
    ResetSettings();
    SaveHistoryFile();
    ResetModel();
    TheSettings().DbMode = 2;
    // In network mode the file is not read at all: Skipped, and the emptied lists stay empty.
    EXPECT_EQ(LoadHistoryFile(), FileLoadResult::Skipped);
    EXPECT_TRUE(TheModel().ListKasIstr.empty());
}

TEST_F(HistoryFileTest, UnreadableFiles) {
    FillHistory(now);
    SaveHistoryFile();
    const QByteArray good = FileBytes("Istr.kv9");
    QByteArray image;
    // The container's image, to be damaged in three ways below.
    ASSERT_EQ(imagefile::Unpack(good, image), imagefile::Unpacked::Ok);

    // Corrupt: the lists keep what they held.
    QByteArray cut = imagefile::Pack(image.left(image.size() - 20), 100);
    WriteBytes("Istr.kv9", cut);
    EXPECT_EQ(LoadHistoryFile(), FileLoadResult::Corrupt);
    EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
    EXPECT_EQ(TheModel().ListVozvBl.size(), 1u);

    // Wrongly tagged: the history starts anew, the old file is set aside.
    QByteArray tagged = image;
    // A byte of the tag is changed, so the image is refused by its tag and not by its records.
    tagged[2] = '3';
    WriteBytes("Istr.kv9", imagefile::Pack(tagged, 100));
    EXPECT_EQ(LoadHistoryFile(), FileLoadResult::WrongTag);
    EXPECT_TRUE(TheModel().ListKasIstr.empty());
    EXPECT_TRUE(TheModel().ListVozvBl.empty());
    // Two copies set aside: the cut file from the Corrupt case and this one.
    EXPECT_EQ(SetAside("Istr.kv9").size(), 2);

    // Short: missing, nothing changes.
    FillHistory(now);
    // 99 bytes of a good file: read as Missing, and the lists keep the record refilled above.
    WriteBytes("Istr.kv9", good.left(99));
    EXPECT_EQ(LoadHistoryFile(), FileLoadResult::Missing);
    EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
}

// The first save writes one check. The second FillHistory makes two in memory, and the failing
// save must leave the one-check file in place.
TEST_F(HistoryFileTest, FailedSaveKeepsTheOldFile) {
    FillHistory(now);
    SaveHistoryFile();
    FillHistory(now);
    ExpectFailedSaveKeeps("Istr.kv9", SaveHistoryFile);
    SetWriteFailureHook({});
    // With the hook removed, the start-time load finds the one check of the first save.
    EXPECT_EQ(LoadHistoryFileAtStart(), FileLoadResult::Loaded);
    EXPECT_EQ(TheModel().ListKasIstr.size(), 1u);
}

// Two records of each kind, so damage can land between records of one list as well as between
// lists.
TEST_F(HistoryFileTest, DamagedFilesNeverCrashOrHalfLoad) {
    FillHistory(now);
    FillHistory(now);
    SaveHistoryFile();
    const QByteArray good = FileBytes("Istr.kv9");
    QByteArray image;
    ASSERT_EQ(imagefile::Unpack(good, image), imagefile::Unpacked::Ok);
    // A fixed seed keeps the 300 rounds of damage the same on every run.
    QRandomGenerator g(2026);
    for (int round = 0; round < 300; ++round) {
        // Damage either the container or the image inside it.
        QByteArray file;
        // Even rounds change one to four random bytes anywhere in the compressed file.
        if (round % 2 == 0) {
            file = good;
            for (int k = 0; k < 1 + round % 4; ++k)
                file[g.bounded(int(file.size()))] = char(g.bounded(256));
        } else {
            // Odd rounds change one to three bytes of the image after its first eight, then pack
            // it as a valid container, so the damage reaches the reading of the records.
            QByteArray img = image;
            for (int k = 0; k < 1 + round % 3; ++k)
                img[8 + g.bounded(int(img.size()) - 8)] = char(g.bounded(256));
            file = imagefile::Pack(img, 100);
        }
        // Copies set aside by earlier rounds are removed, so they do not pile up over 300 rounds.
        for (const QString& f : SetAside("Istr.kv9"))
            QFile::remove(Path(f));
        WriteBytes("Istr.kv9", file);
        // Empties the lists, so any record left after a Corrupt result could only come from the
        // damaged file.
        ResetModel();
        const FileLoadResult r = LoadHistoryFile();
        // Only a Corrupt result is checked, and it must leave nothing half loaded. Any other
        // result passes; the round only has to end without a crash.
        if (r == FileLoadResult::Corrupt) {
            EXPECT_TRUE(TheModel().ListKasIstr.empty() && TheModel().ListUdalBl.empty() &&
                        TheModel().ListZDen.empty() && TheModel().ListTabelVrem.empty() &&
                        TheModel().ListVozvBl.empty());
        }
    }
}
