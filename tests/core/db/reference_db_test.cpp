// The catalogues loaded from the database, in full and incrementally.
#include "db_fixture.h"

#include "core/model/records_ops.h"

#include <QFileInfo>

using namespace dbtest;

namespace {

// Builds exactly size bytes: a 4-byte JPEG start marker padded with 'j', so size must be at least
// 4. Jpeg(101) and Jpeg(100) differ by one byte, and the staff checks expect the 101-byte photo
// saved and the 100-byte one not.
QByteArray Jpeg(int size) {
    QByteArray b("\xFF\xD8\xFF\xE0", 4);
    b.append(QByteArray(size - b.size(), 'j'));
    return b;
}
// Builds exactly size bytes from the 8-byte PNG signature padded with 'p'; size must be at least
// 8.
QByteArray Png(int size) {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    b.append(QByteArray(size - b.size(), 'p'));
    return b;
}

class ReferenceDb : public DbTest {
protected:
    // Runs one statement with its single blob bound as the first parameter, :f0.
    static void Blob(const QString& sql, const QByteArray& blob) {
        DbQuery q(sql);
        q.setBlob(0, blob);
        q.exec();
    }

    // A small restaurant: two establishments, stations, units, modifiers,
    // staff, reasons, steps, reservations, deliveries, the hall, mailings,
    // a menu language and the menu.
    static void Fill() {
        // The full-load test reads establishment 1's fields into the settings and expects the rows
        // of establishment 2 left out of the per-establishment lists.
        Sql("insert into ZAVED (ID, ZAVED, PREDPR, INN, ADR, DOLZ1, FIO1, DOLZ2, FIO2, DOLZ3, FIO3) values "
            "(1, 'Кафе Уют', 'ООО Уют', '7701', 'ул. Ленина, 1', 'Шеф', 'Иванов', 'Зам', 'Петров', 'Бух', 'Сидорова')");
        Sql("insert into ZAVED (ID, ZAVED) values (2, 'Бар')");
        // Station 5 carries a ticket template in FCHEK and the time 45000.5 in DCHEK. The load is
        // expected to write it to kuh5.fr3 in the picture folder, with a modification time within
        // one second of 45000.5.
        Blob("insert into KUH (ID, ID_ZAV, NAME, COL, PASW, PRINTER, NCHEK, FCHEK, DCHEK, POZ) values "
             "(5, 1, 'Горячий цех', 255, '11', 'Kitchen', 'kuh5.fr3', :f0, 45000.5, 2)",
             QByteArray("ticket template"));
        Sql("insert into KUH (ID, ID_ZAV, NAME, POZ) values (6, 1, 'Бар', 1)");
        Sql("insert into KUH (ID, ID_ZAV, NAME, POZ) values (7, 2, 'Чужая', 1)");
        // Rows with UDAL_DT set are expected absent after the load: station 8, modifier 3, and
        // later dish 103.
        Sql("insert into KUH (ID, ID_ZAV, NAME, POZ, UDAL_DT) values (8, 1, 'Старая', 3, 45000)");
        // Two units share the name 'шт' (IDs 7 and 3). The test expects two units sorted by name,
        // кг then шт, with шт keeping ID 3, the unit dish 100 refers to.
        Sql("insert into EDIZM (IDED, NAME) values (7, 'шт')");
        Sql("insert into EDIZM (IDED, NAME) values (3, 'шт')");
        Sql("insert into EDIZM (IDED, NAME) values (4, 'кг')");
        Sql("insert into MODIFT (ID, MODIF, POZ) values (1, 'острый', 2)");
        Sql("insert into MODIFT (ID, MODIF, POZ) values (2, 'без лука', 1)");
        Sql("insert into MODIFT (ID, MODIF, POZ, UDAL_DT) values (3, 'старый', 3, 45000)");
        // OTV 2 is expected to map to RoleWaiter and a null OTV to RoleKitchen. Staff 12, with OTV
        // 4, and staff 13 of establishment 2 are not expected in the staff list.
        Blob("insert into OB (ID, ID_ZAV, NAME, OTV, COL, PASW, FOTO, FOTOB, POZ) values "
             "(10, 1, 'Анна', 2, 255, '123', 'anna.jpg', :f0, 1)",
             Jpeg(101));
        Blob("insert into OB (ID, ID_ZAV, NAME, FOTO, FOTOB, POZ) values (11, 1, 'Борис', 'boris.jpg', :f0, 2)",
             Jpeg(100));
        Sql("insert into OB (ID, ID_ZAV, NAME, OTV, POZ) values (12, 1, 'Админ', 4, 3)");
        Sql("insert into OB (ID, ID_ZAV, NAME, POZ) values (13, 2, 'Чужой', 1)");
        // Two 'брак' reasons (IDs 5 and 2) are expected to collapse into one entry with ID 2. The
        // row without PRIM is dropped, which leaves two reasons.
        Sql("insert into UDALBL (ID, PRIM) values (5, 'брак')");
        Sql("insert into UDALBL (ID, PRIM) values (2, 'брак')");
        Sql("insert into UDALBL (ID, PRIM) values (9, 'отказ')");
        Sql("insert into UDALBL (ID) values (1)");
        // Only establishment 1's steps are expected, ordered by SUMMA: 1000 at 5 percent, then
        // 5000 at 10 percent.
        Sql("insert into NARSKID (ID, ID_ZAVED, SUMMA, SKIDKA) values (1, 1, 5000, 10)");
        Sql("insert into NARSKID (ID, ID_ZAVED, SUMMA, SKIDKA) values (2, 1, 1000, 5)");
        Sql("insert into NARSKID (ID, ID_ZAVED, SUMMA, SKIDKA) values (3, 2, 100, 1)");
        // Reservation 2 belongs to establishment 2, so a single reservation is expected.
        Sql("insert into BRON (ID, ID_ZAV, STOL, DAT, PRODLZ, KGOST, PRIM) values (1, 1, 3, 45640.75, 2, 4, 'юбилей')");
        Sql("insert into BRON (ID, ID_ZAV, STOL, DAT) values (2, 2, 3, 45640.75)");
        Sql("insert into DOSTKL (ID, TEL, FIO) values (1, '555', 'Клиент')");
        Sql("insert into DOST (ID, ID_KL, SPDOST, PRIM) values (4, 1, 'курьер', 'домофон 12')");
        Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK, ID_DOST) values (30, 1, 0, 0, 4)");
        Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK) values (31, 2, 1, 0)");
        Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK, DAT_OPL, ID_DOST) values (32, 1, 2, 0, 45640, 4)");
        // Three hall rows. STOL 0 has LEFTT -5 and width 10, and the checks expect left 0 and
        // width 30. STOL 2 sits at LEFTT 5000, past the 1024-wide screen set in SetUpDatabase, and
        // is expected back at left 0 with TOP 700 kept. The checks read these two through
        // ListStolK[0] and [2].
        Sql("insert into NAZNOB (ID_ZAV, STOL, LEFTT, TOP, WIDTH, HEIGHT) values (1, 0, -5, 20, 10, 40)");
        Sql("insert into NAZNOB (ID_ZAV, STOL, LEFTT, TOP, WIDTH, HEIGHT) values (1, 301, 1, 1, 50, 50)");
        Sql("insert into NAZNOB (ID_ZAV, STOL, LEFTT, TOP, WIDTH, HEIGHT) values (1, 2, 5000, 700, 60, 70)");
        // Mailing texts are taken by ID, per the checks: 1 is the birthday text, 2 the one a week
        // ahead and 5 the general text.
        Sql("insert into RASSIL (ID, RAST) values (1, 'С днём рождения!')");
        Sql("insert into RASSIL (ID, RAST) values (2, 'Через неделю')");
        Sql("insert into RASSIL (ID, RAST) values (5, 'Новости недели')");
        // Language 20 has a PNG flag and, through the following update, a receipt template; both
        // are expected as files in the picture folder. Language 21 belongs to establishment 2 and
        // is not expected.
        Blob("insert into MYZIK (ID, ID_ZAV, NAME, NFLAG, FLAG, NCHEK, DCHEK) values (20, 1, 'English', 'en.png', :f0, "
             "'en.fr3', 45001)",
             Png(200));
        Blob("update MYZIK set FCHEK=:f0 where ID=20", QByteArray("receipt template"));
        Sql("insert into MYZIK (ID, ID_ZAV, NAME) values (21, 2, 'Deutsch')");
        // A translation of dish 100, expected paired with the dish's own name 'Борщ'.
        Sql("insert into MYBLUDO (ID_MY, ID_BL, NAZVA) values (20, 100, 'Borscht')");
        // Groups are expected ordered by POZ, so Напитки (10) comes before Супы (20). Group 3 has
        // no VKL and group 4 belongs to establishment 2; neither is expected.
        Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL, YARL, DAT_IZM) values (1, 1, 20, 'Супы', 1, 4, 45600)");
        Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL, DAT_IZM) values (2, 1, 10, 'Напитки', 1, 45600)");
        Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA) values (3, 1, 0, 'Скрытый')");
        Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA) values (4, 2, 1, 'Чужой')");
        // Dish 100 exercises rounding and limits: PORC 300.0004 reads as 300, CENA 150.506 as
        // 150.51 and CENAZAKUP 70.126 as 70.13. POSTSKID 120 is expected capped at 100, and a null
        // BESKON reads as false.
        Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, SHTRIH, PORC, EDIZM, CENA, CENAZAKUP, KOLSLR, OTV, OTVKUH, "
            "NOTSKID, POSTSKID, OBZMODIF, BESKON, VKL, DAT_IZM) values (100, 1, 20, 'Борщ', '4600', 300.0004, 3, "
            "150.506, 70.126, 5, 0, 5, 1, 120, 1, null, 1, 45600)");
        // KOLSLR 0 with the stop list on leaves this dish unavailable; its POZ 10 places it before
        // Борщ at 20.
        Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL, KOLSLR, DAT_IZM) values (102, 1, 10, 'Солянка', 200, 1, 0, 45600)");
        Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL, DAT_IZM) values (101, 2, 1, 'Чай', 50, 1, 45600)");
        Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, UDAL_DT) values (103, 1, 5, 'Старое', 45000)");
        // Holder 2 belongs to establishment 2 yet is expected in the list, because one card base
        // is shared.
        Sql("insert into KLSKID (ID, ID_ZAVED, DATS, DAT_IZM, FIO, ADRES, EMAIL, TEL, KOD, SKIDKA, DR, AVANS, SUMMA, "
            "UTOGSM, RAS) values (1, 1, 45000, 45600, 'Смирнов', 'дом', 'a@b.c', '123', '0042', 7, 30000, 12.5, 900, "
            "100, 45590)");
        Sql("insert into KLSKID (ID, ID_ZAVED, FIO, DAT_IZM) values (2, 2, 'Другой', 45600)");
    }

    // The screen size feeds the hall clamp and the photo hook names each dish foto<ID>_S.jpg. The
    // two ListBlF slots point at dish 100, which exists, and dish 999, which does not; the full
    // load is expected to refill the first and blank the second.
    void SetUpDatabase() override {
        Fill();
        RefHooks().screenSize = [] { return QSize(1024, 768); };
        RefHooks().dishPhoto = [](const AListBl& d, qint64, const QString&) {
            return QStringLiteral("foto%1_S.jpg").arg(d.ID);
        };
        TheModel().ListBlF[0]->ID = 100;
        TheModel().ListBlF[1]->ID = 999;
        TheModel().ListBlF[1]->Naim = QStringLiteral("gone");
    }
};

// Collects one QString member from each record through a pointer to member, in list order.
template <class T>
QStringList Names(const OwnedList<T>& list, QString T::*field) {
    QStringList out;
    for (const auto& r : list)
        out << (*r).*field;
    return out;
}

TEST_F(ReferenceDb, AFullLoadFillsEveryCatalogueOfTheEstablishment) {
    TheSettings().IspBronStol = true;
    TheSettings().IspDostavka = true;
    TheSettings().IspStopList = true;
    // A stale delivery client and a modifier that came from the file are put in beforehand, so the
    // checks show the load replaces these lists.
    TheModel().ListDostKl.push_back(std::make_unique<AListDostKl>());
    auto junk = std::make_unique<AListModif>();
    junk->Modif = QStringLiteral("из файла");
    TheModel().ListModif.push_back(std::move(junk));
    // The -1 start values show the hooks were called. The staff combo is filled once per load,
    // which gives 2 for the two loads below.
    int establishments = -1, steps = -1, staffFills = 0;
    RefHooks().establishmentsLoaded = [&](int n) { establishments = n; };
    RefHooks().discountStepsLoaded = [&](int n) { steps = n; };
    RefHooks().fillStaffCombo = [&] { ++staffFills; };

    ASSERT_TRUE(LoadReferenceData(true, true));
    ASSERT_TRUE(LoadReferenceData(true, true)); // a second load replaces, never adds
    const Model& m = TheModel();
    const Settings& s = TheSettings();

    EXPECT_EQ(Names(m.ListZav, &AListZav::ZAVED), QStringList({"Кафе Уют", "Бар"}));
    EXPECT_EQ(establishments, 2);
    EXPECT_EQ(s.Name_Zavd, "Кафе Уют");
    EXPECT_EQ(s.Name_Firm, "ООО Уют");
    EXPECT_EQ(s.INN_Zavd, "7701");
    EXPECT_EQ(s.Adr_Zavd, "ул. Ленина, 1");
    EXPECT_EQ(s.Dolz3 + s.FIO3, "БухСидорова");

    // Stations are expected ordered by POZ: Бар (1) before Горячий цех (2).
    EXPECT_EQ(Names(m.ListKuh, &AListKuh::Povar), QStringList({"Бар", "Горячий цех"}));
    const AListKuh& kuh = *m.ListKuh[1];
    EXPECT_EQ(kuh.IDbd, 5);
    EXPECT_EQ(kuh.Color, 255u);
    EXPECT_EQ(kuh.Parol, "11");
    EXPECT_EQ(kuh.Printr, "Kitchen");
    EXPECT_EQ(kuh.FilChk, "kuh5.fr3");
    QFile ticket(ThePaths().FotoDirBS + "kuh5.fr3");
    ASSERT_TRUE(ticket.open(QIODevice::ReadOnly));
    EXPECT_EQ(ticket.readAll(), "ticket template");
    // The file time is compared as a day count, with a tolerance of 1/86400 of a day, which is one
    // second.
    EXPECT_NEAR(ToDateTime(QFileInfo(ticket).lastModified()), 45000.5, 1.0 / 86400);

    ASSERT_EQ(m.ListEdIzm.size(), 2u);
    EXPECT_EQ(m.ListEdIzm[0]->Naim_ED, "кг");
    EXPECT_EQ(m.ListEdIzm[1]->Naim_ED, "шт");
    EXPECT_EQ(m.ListEdIzm[1]->ID_ED, 3);

    EXPECT_EQ(Names(m.ListModif, &AListModif::Modif), QStringList({"без лука", "острый"}));

    EXPECT_EQ(Names(m.ListOB, &AListOB::Naim_OB), QStringList({"Анна", "Борис"}));
    EXPECT_EQ(m.ListOB[0]->Otvets, RoleWaiter);
    EXPECT_EQ(m.ListOB[1]->Otvets, RoleKitchen); // OTV NULL
    EXPECT_EQ(m.ListOB[0]->Foto, "anna.jpg");    // 101 bytes: saved
    EXPECT_TRUE(QFileInfo::exists(ThePaths().FotoDirBS + "anna.jpg"));
    EXPECT_EQ(m.ListOB[1]->Foto, ""); // 100 bytes: no picture
    EXPECT_EQ(staffFills, 2);

    ASSERT_EQ(m.ListPrimUdalBl.size(), 2u);
    EXPECT_EQ(m.ListPrimUdalBl[0]->Prim, "брак");
    EXPECT_EQ(m.ListPrimUdalBl[0]->ID, 2);

    ASSERT_EQ(m.ListNarSkid.size(), 2u); // no duplicates after two loads
    EXPECT_EQ(m.ListNarSkid[0]->SUMMA, 1000);
    EXPECT_EQ(m.ListNarSkid[1]->SKIDKA, 10);
    EXPECT_EQ(steps, 2);

    EXPECT_EQ(m.ListBlF[0]->Naim, "Борщ");
    EXPECT_EQ(m.ListBlF[0]->EdIzm, "шт");
    // The favourite slot for dish 100 takes its name, its unit from EDIZM 3 and its rounded price.
    EXPECT_EQ(m.ListBlF[0]->Cena, 150.51);
    EXPECT_EQ(m.ListBlF[0]->PostSkid, 100);
    EXPECT_EQ(m.ListBlF[1]->ID, 0); // its dish is gone: an empty line
    EXPECT_EQ(m.ListBlF[1]->Naim, "");

    ASSERT_EQ(m.ListBron.size(), 1u);
    EXPECT_EQ(m.ListBron[0]->Stol, 3);
    EXPECT_EQ(m.ListBron[0]->DatVrem, 45640.75);
    EXPECT_EQ(m.ListBron[0]->Prodolz, 2);
    EXPECT_EQ(m.ListBron[0]->KGost, 4);
    EXPECT_EQ(m.ListBron[0]->Prim, "юбилей");

    ASSERT_EQ(m.ListDost.size(), 2u); // the open orders of every establishment
    EXPECT_EQ(m.ListDost[0]->ID + m.ListDost[1]->ID, 4);
    EXPECT_TRUE(m.ListDostKl.empty());

    // Hall row STOL 0: LEFTT -5 becomes 0 and width 10 becomes 30, while top and height are kept.
    EXPECT_EQ(m.ListStolK[0]->Left, 0);
    EXPECT_EQ(m.ListStolK[0]->Top, 20);
    EXPECT_EQ(m.ListStolK[0]->Width, 30);
    EXPECT_EQ(m.ListStolK[0]->Height, 40);
    EXPECT_EQ(m.ListStolK[2]->Left, 0); // beyond the screen
    EXPECT_EQ(m.ListStolK[2]->Top, 700);

    // The bad hall row did not stop the steps after it.
    EXPECT_EQ(s.RassilTekst, "Новости недели");
    EXPECT_EQ(s.RassilTekstDR, "С днём рождения!");
    EXPECT_EQ(s.RassilTekstDR7, "Через неделю");
    ASSERT_EQ(m.ListMYzik.size(), 1u);
    EXPECT_EQ(m.ListMYzik[0]->Name, "English");
    EXPECT_EQ(m.ListMYzik[0]->IDbd, 20);
    EXPECT_EQ(m.ListMYzik[0]->Flag, "en.png");
    EXPECT_EQ(m.ListMYzik[0]->Chek, "en.fr3");
    EXPECT_TRUE(QFileInfo::exists(ThePaths().FotoDirBS + "en.png"));
    EXPECT_TRUE(QFileInfo::exists(ThePaths().FotoDirBS + "en.fr3"));
    ASSERT_EQ(m.ListMYBl.size(), 1u);
    EXPECT_EQ(m.ListMYBl[0]->Name_Bl, "Борщ");
    EXPECT_EQ(m.ListMYBl[0]->Name_MY, "Borscht");

    ASSERT_EQ(m.ListTip.size(), 2u);
    EXPECT_EQ(m.ListTip[0]->Naim_Tip, "Напитки");
    const AListTip& soups = *m.ListTip[1];
    EXPECT_EQ(soups.N_Yarl, 4);
    EXPECT_TRUE(soups.Tip_Isp);
    ASSERT_EQ(soups.Bludi.size(), 2u);
    const AListBl& solyanka = *soups.Bludi[0];
    EXPECT_EQ(solyanka.Naim_Bl, "Солянка");
    EXPECT_FALSE(solyanka.Blud_Isp); // stop list: nothing left
    EXPECT_TRUE(solyanka.Blud_Izm);
    const AListBl& borsch = *soups.Bludi[1];
    EXPECT_EQ(borsch.ID, 100);
    EXPECT_EQ(borsch.Naim_nBl, "Борщ");
    EXPECT_EQ(borsch.Strih, "4600");
    EXPECT_EQ(borsch.Porciy, 300);
    EXPECT_EQ(borsch.Naim_ED, "шт");
    EXPECT_EQ(borsch.ID_ED, 3);
    EXPECT_EQ(borsch.Cena, 150.51);
    EXPECT_EQ(borsch.CenaKalk, 70.13);
    EXPECT_EQ(borsch.KolSL, 5);
    EXPECT_EQ(borsch.OtvKuh, 5);
    EXPECT_TRUE(borsch.NotSkid);
    EXPECT_EQ(borsch.PostSkid, 100);
    EXPECT_TRUE(borsch.ObzModif);
    EXPECT_FALSE(borsch.Beskon);
    EXPECT_TRUE(borsch.Blud_Isp);
    EXPECT_EQ(borsch.Foto, "foto100_S.jpg");
    // Checks only that the menu stamp was set to a day count past 40000.
    EXPECT_GT(TheDbGlobals().MenuStamp, 40000);

    ASSERT_EQ(m.ListKlSkid.size(), 2u); // one card base for all establishments
    const AListKlSkid& h = *m.ListKlSkid[0];
    EXPECT_EQ(h.FIO, "Смирнов");
    EXPECT_EQ(h.Kod, "0042");
    EXPECT_EQ(h.Skidka, 7);
    EXPECT_EQ(h.DR, 30000);
    EXPECT_EQ(h.Avans, 12.5);
    EXPECT_EQ(h.Summa, 900);
    EXPECT_EQ(h.UtogSm, 100);
    EXPECT_EQ(h.DatRas, 45590);
    EXPECT_EQ(h.DatS, 45000);
    EXPECT_GT(TheDbGlobals().CardStamp, 40000);
    EXPECT_GT(TheDbGlobals().RefStamp, 40000);
}

// Names that carry a drive, a parent step, a backslash, a subfolder or an absolute path are
// cleared on the record, and no file is written in either the program folder or the picture
// folder. PictureFileName passes a bare name through and gives "" for every case listed, including
// the empty one.
TEST_F(ReferenceDb, NamesFromRowsNeverLeaveThePictureFolder) {
    Blob("update KUH set NCHEK='..\\evil.fr3' where ID=5", {});
    Sql("update OB set FOTO='C:\\Windows\\anna.jpg' where ID=10");
    Sql("update MYZIK set NFLAG='sub/en.png', NCHEK='/tmp/en.fr3' where ID=20");
    ASSERT_TRUE(LoadReferenceData(false, false));
    EXPECT_EQ(TheModel().ListKuh[1]->FilChk, "");
    EXPECT_EQ(TheModel().ListOB[0]->Foto, "");
    EXPECT_EQ(TheModel().ListMYzik[0]->Flag, "");
    EXPECT_EQ(TheModel().ListMYzik[0]->Chek, "");
    EXPECT_FALSE(QFileInfo::exists(ThePaths().ExeDirBS + "evil.fr3"));
    EXPECT_TRUE(QDir(ThePaths().FotoDir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(PictureFileName("a.jpg"), "a.jpg");
    for (const char* bad : {"..", "../a.jpg", "a\\b.jpg", "c:a.jpg", "/a.jpg", ""})
        EXPECT_EQ(PictureFileName(bad), "") << bad;
}

// Renaming MODIF makes the modifier read fail. The load then reports false, ListModif keeps entry
// 77 from the file, and staff, languages and menu still load.
TEST_F(ReferenceDb, AFailedCatalogueKeepsWhatItHadAndTheOthersStillLoad) {
    auto kept = std::make_unique<AListModif>();
    kept->ID = 77;
    kept->Modif = QStringLiteral("из файла");
    TheModel().ListModif.push_back(std::move(kept));
    Sql("alter table MODIFT alter column MODIF to MODIF_OLD");
    EXPECT_FALSE(LoadReferenceData(true, true));
    ASSERT_EQ(TheModel().ListModif.size(), 1u);
    EXPECT_EQ(TheModel().ListModif[0]->ID, 77);
    EXPECT_EQ(TheModel().ListOB.size(), 2u);
    EXPECT_EQ(TheModel().ListMYzik.size(), 1u);
    EXPECT_EQ(TheModel().ListTip.size(), 2u);
}

// With establishment 9 the filter becomes ID_ZAV=9 and the load reports failure. The staff list
// from the file is kept and the menu stays empty, while the establishment list still loads both
// rows.
TEST_F(ReferenceDb, AnUnknownEstablishmentKeepsTheCataloguesOfTheFile) {
    TheSettings().CurZavedId = 9;
    auto ob = std::make_unique<AListOB>();
    ob->Naim_OB = QStringLiteral("из файла");
    TheModel().ListOB.push_back(std::move(ob));
    EXPECT_FALSE(LoadReferenceData(true, true));
    EXPECT_EQ(TheDbGlobals().ZavedFilterSql, "ID_ZAV=9");
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "из файла");
    EXPECT_TRUE(TheModel().ListTip.empty());
    EXPECT_EQ(TheModel().ListZav.size(), 2u);
}

// Every change is stamped 45700.5, after since. Group 5 is added at POZ 15, group 2 is deleted,
// group 1 is renamed and dish 102 is deleted. Dishes 104 (POZ 15) and 105 (POZ 30) fall around
// Борщ at 20, which gives Уха, Борщ красный, Щи. Dish 107 sits in establishment 2's group and is
// not expected.
TEST_F(ReferenceDb, MenuChangesAreAppliedInPlaceInTheirListOrder) {
    TheSettings().IspStopList = false;
    LoadMenu();
    ASSERT_EQ(TheModel().ListTip.size(), 2u);
    // ListBlVid holds a raw pointer to Чай in group 2, which the refresh deletes; the check below
    // expects the list emptied.
    TheModel().ListBlVid.push_back(TheModel().ListTip[0]->Bludi[0].get());
    const TDateTime since = 45700;
    Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL, DAT_IZM) values (5, 1, 15, 'Салаты', 1, 45700.5)");
    Sql("update TIP set UDAL_DT=45700.5 where ID=2");
    Sql("update TIP set NAZVA='Первое', DAT_IZM=45700.5 where ID=1");
    Sql("update BLUDO set NAZVA='Борщ красный', CENA=160, DAT_IZM=45700.5 where ID=100");
    Sql("update BLUDO set UDAL_DT=45700.5 where ID=102");
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL, DAT_IZM) values (104, 1, 15, 'Уха', 180, 1, 45700.5)");
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL, DAT_IZM) values (105, 1, 30, 'Щи', 90, 1, 45700.5)");
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, VKL, DAT_IZM) values (106, 5, 1, 'Оливье', 1, 45700.5)");
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, VKL, DAT_IZM) values (107, 4, 1, 'Чужое', 1, 45700.5)");
    const TDateTime before = TheDbGlobals().MenuStamp;

    RefreshMenuSince(since);
    const auto& tips = TheModel().ListTip;
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0]->Naim_Tip, "Салаты"); // POZ 15 comes before POZ 20
    EXPECT_EQ(tips[1]->Naim_Tip, "Первое");
    ASSERT_EQ(tips[0]->Bludi.size(), 1u);
    QStringList soups;
    for (const auto& d : tips[1]->Bludi)
        soups << d->Naim_Bl;
    EXPECT_EQ(soups, QStringList({"Уха", "Борщ красный", "Щи"}));
    EXPECT_EQ(tips[1]->Bludi[1]->Cena, 160);
    EXPECT_TRUE(TheModel().ListBlVid.empty()); // the shown dishes are rebuilt by the screen
    EXPECT_GE(TheDbGlobals().MenuStamp, before);
}

// A menu refresh that a failing read cuts short keeps its stamp, so the
// same changes are read again, and never leaves the shown dishes pointing at
// dishes it already freed.
TEST_F(ReferenceDb, AMenuRefreshCutShortIsReadAgainAndFreesNothingStillShown) {
    TheSettings().IspStopList = false;
    LoadMenu();
    ASSERT_EQ(TheModel().ListTip.size(), 2u);
    TheModel().ListBlVid.push_back(TheModel().ListTip[0]->Bludi[0].get()); // Чай, of the drinks
    const TDateTime stamp = 45700;
    // Setting the stamp by hand lets the test see that the failed refresh leaves it unchanged.
    TheDbGlobals().MenuStamp = stamp;
    Sql("update TIP set UDAL_DT=45700.5 where ID=2");
    Sql("update BLUDO set CENA=160, DAT_IZM=45700.5 where ID=100");
    // Renaming SHTRIH makes the refresh's dish read throw DbError.
    Sql("alter table BLUDO alter column SHTRIH to SHTRIH_OLD");

    EXPECT_THROW(RefreshMenuSince(stamp), DbError);
    EXPECT_DOUBLE_EQ(TheDbGlobals().MenuStamp, stamp);
    EXPECT_TRUE(TheModel().ListBlVid.empty());

    // Once the column is back, a refresh from the kept stamp applies both changes again: group 2
    // is gone and dish 100 costs 160.
    Sql("alter table BLUDO alter column SHTRIH_OLD to SHTRIH");
    RefreshMenuSince(TheDbGlobals().MenuStamp);
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    ASSERT_EQ(TheModel().ListTip[0]->Bludi.size(), 2u);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[1]->Cena, 160);
    EXPECT_GT(TheDbGlobals().MenuStamp, stamp);
}

// With EdinBDDK false only establishment 1's holders load: one of the two. The refresh from 45700
// updates holder 1, adds holder 3 and skips holder 4 of establishment 2. A later UDAL_DT with
// since 45700.9 removes holder 1.
TEST_F(ReferenceDb, CardHolderChangesAreApplied) {
    TheSettings().EdinBDDK = false;
    LoadCardClients();
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    Sql("update KLSKID set FIO='Смирнова', SKIDKA=15, DAT_IZM=45700.5 where ID=1");
    Sql("insert into KLSKID (ID, ID_ZAVED, FIO, KOD, DAT_IZM) values (3, 1, 'Новый', '77', 45700.5)");
    Sql("insert into KLSKID (ID, ID_ZAVED, FIO, DAT_IZM) values (4, 2, 'Чужой', 45700.5)");
    RefreshCardClientsSince(45700);
    ASSERT_EQ(TheModel().ListKlSkid.size(), 2u);
    EXPECT_EQ(TheModel().ListKlSkid[0]->FIO, "Смирнова");
    EXPECT_EQ(TheModel().ListKlSkid[0]->Skidka, 15);
    EXPECT_EQ(TheModel().ListKlSkid[1]->Kod, "77");
    Sql("update KLSKID set UDAL_DT=45701 where ID=1");
    RefreshCardClientsSince(45700.9);
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    EXPECT_EQ(TheModel().ListKlSkid[0]->ID, 3);
}

} // namespace
