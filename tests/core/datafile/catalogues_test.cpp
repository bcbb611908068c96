// The thirteen catalogues of the data file: round trips and reading rules.
#include "core/datafile/datafile_test_env.h"
#include "core/model/records_ops.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class Catalogues : public DataFileTest {
protected:
    // Writes the catalogues, empties the lists and reads them back.
    static QByteArray WriteAndRead() {
        // The writer is local to this call, so the returned image holds only the catalogues and no
        // other part of the data file.
        FieldWriter w;
        WriteCatalogues(w);
        const QByteArray image = w.Image();
        // The lists are emptied before reading, so anything the checks find afterwards can only
        // have come from the bytes just written.
        ResetModel();
        FieldReader r(image);
        ReadCatalogues(r);
        // Every written byte must be consumed. A reader that stops early or skips a field would
        // leave bytes over and fail here, even when the fields it did read look right.
        EXPECT_TRUE(r.AtEnd());
        return image;
    }

    // Unlike WriteAndRead, this leaves the model untouched. Tests compare its bytes with an
    // earlier image or inspect them directly.
    static QByteArray Encode() {
        FieldWriter w;
        WriteCatalogues(w);
        return w.Image();
    }

    // Static helpers can be called from the capture-less lambdas in ReadingRules, because those
    // lambdas sit inside the fixture's test body. The returned reference points into a unique_ptr
    // held by the type's list, so it stays valid while more dishes are added, until that list or
    // type is erased.
    static AListBl& AddDish(qint32 id, const QString& name, qint32 typeId = 1) {
        auto& types = TheModel().ListTip;
        AListTip* tip = nullptr;
        // The loop does not break, so if two types share typeId the dish goes to the last of them.
        for (auto& t : types)
            if (t->ID == typeId)
                tip = t.get();
        // A missing type is created and appended at the end of ListTip, with a generated name so
        // it is not empty.
        if (!tip) {
            types.push_back(std::make_unique<AListTip>());
            tip = types.back().get();
            tip->ID = typeId;
            tip->Naim_Tip = u"Тип %1"_s.arg(typeId);
        }
        auto d = std::make_unique<AListBl>();
        d->ID = id;
        d->Blud_Isp = true;
        d->Naim_Bl = name;
        d->Naim_nBl = name;
        // Porciy 100 and KolSL 5 give every dish a positive remainder. Stop-list cases therefore
        // take a dish off sale only when they set KolSL themselves.
        d->Porciy = 100;
        d->KolSL = 5;
        tip->Bludi.push_back(std::move(d));
        return *tip->Bludi.back();
    }
};

// Two records in every catalogue, with every stored field set.
void FillAll() {
    // The two types get IDs 10 and 11. Dish IDs follow 100 + 10·t + d, giving 100, 101, 110 and
    // 111. The round-trip test looks up the last one, t=1 and d=1, as ID 111.
    Model& m = TheModel();
    for (int t = 0; t < 2; ++t) {
        auto tip = std::make_unique<AListTip>();
        tip->ID = 10 + t;
        // Fractional dates and prices must survive the write and read exactly, because the
        // round-trip test compares the bytes written again.
        tip->DAT_IZM = 46100.25 + t;
        tip->Tip_Isp = t == 0;
        tip->Naim_Tip = u"Тип %1"_s.arg(t);
        tip->N_Yarl = quint8(40 + t);
        for (int d = 0; d < 2; ++d) {
            auto dish = std::make_unique<AListBl>();
            dish->ID = 100 + 10 * t + d;
            dish->DAT_IZM = 46200.5 + d;
            dish->Blud_Isp = true;
            dish->Naim_Bl = u"Блюдо %1.%2"_s.arg(t).arg(d);
            dish->Naim_nBl = dish->Naim_Bl;
            dish->Strih = u"46%1"_s.arg(d);
            dish->Porciy = 150.5;
            dish->Naim_ED = u"мл"_s;
            dish->Cena = 99.99;
            dish->CenaKalk = 45.5;
            dish->KolSL = 3 + d;
            dish->Otvets = quint8(d + 1);
            dish->OtvKuh = 20;
            // These names match files that MakeFillFotos creates. A name whose file is missing
            // would be cleared on reading, and the second Encode would then differ.
            dish->Foto = u"dish%1.jpg"_s.arg(d);
            dish->NotSkid = d == 1;
            // PostSkid 10 and 11 stay under the cap of 100 checked in ReadingRules, so they come
            // back unchanged.
            dish->PostSkid = quint8(10 + d);
            dish->ObzModif = true;
            dish->Beskon = d == 0;
            tip->Bludi.push_back(std::move(dish));
        }
        m.ListTip.push_back(std::move(tip));
    }
    // Each of the other catalogues gets two records, with i = 1 and 2. Several IDs differ from
    // positions (units 3 and 6, stations 5 and 10, languages 5 and 10), so a reader that numbered
    // records by position would be caught.
    for (int i = 1; i <= 2; ++i) {
        m.ListEdIzm.push_back(std::make_unique<AListEdIzm>(AListEdIzm{i * 3, u"ед%1"_s.arg(i)}));
        m.ListModif.push_back(std::make_unique<AListModif>(AListModif{i, u"мод %1"_s.arg(i)}));
        auto ob = std::make_unique<AListOB>();
        ob->ID = i;
        ob->Naim_OB = u"Работник %1"_s.arg(i);
        ob->Otvets = quint8(i);
        // For i = 2 the colour is 0x224466, twice the first one with no carry between its bytes.
        ob->Color = 0x112233u * quint32(i);
        ob->Parol = u"99%1"_s.arg(i);
        ob->Foto = u"ob%1.jpg"_s.arg(i);
        m.ListOB.push_back(std::move(ob));
        auto kuh = std::make_unique<AListKuh>();
        kuh->ID = 5 * i;
        kuh->Povar = u"Цех %1"_s.arg(i);
        kuh->Color = 0x445566u + quint32(i);
        kuh->Parol = u"77"_s;
        kuh->Printr = u"\\\\server\\printer%1"_s.arg(i);
        kuh->FilChk = u"ticket%1.fr3"_s.arg(i);
        m.ListKuh.push_back(std::move(kuh));
        // The discount steps go 1000 and 2000 with values 2 and 4, and the last field is false.
        m.ListNarSkid.push_back(std::make_unique<NarSkidStep>(NarSkidStep{i, 1000.0 * i, quint8(i * 2), false}));
        auto kl = std::make_unique<AListKlSkid>();
        kl->ID = i;
        kl->DatS = 45000.5;
        kl->DAT_IZM = 45001.5;
        kl->FIO = u"Клиент %1"_s.arg(i);
        kl->Adres = u"Адрес %1"_s.arg(i);
        kl->Foto = u"kl%1.jpg"_s.arg(i);
        kl->Tel = u"+7 %1"_s.arg(i);
        kl->Email = u"c%1@example.org"_s.arg(i);
        kl->Kod = u"12345%1"_s.arg(i);
        kl->Skidka = quint8(i);
        kl->Avans = 10.5 * i;
        kl->DR = 30000 + i;
        kl->Summa = 500.25 * i;
        // For i = 2 UtogSm is 450.75 · 2 = 901.5, the value the round-trip test expects.
        kl->UtogSm = 450.75 * i;
        kl->DatRas = 46000 + i;
        m.ListKlSkid.push_back(std::move(kl));
        m.ListPrimUdalBl.push_back(std::make_unique<AListPrimUdalBl>(AListPrimUdalBl{i, u"причина %1"_s.arg(i)}));
        m.ListDost.push_back(
            std::make_unique<AListDost>(AListDost{i, i + 1, u"способ %1"_s.arg(i), u"прим %1"_s.arg(i)}));
        m.ListDostKl.push_back(std::make_unique<AListDostKl>(
            AListDostKl{i + 1, u"тел %1"_s.arg(i), u"ФИО %1"_s.arg(i), u"адр %1"_s.arg(i)}));
        // For i = 1 the fifth field is i + 4 = 5, the KGost value the round-trip test reads back
        // from the first booking.
        m.ListBron.push_back(std::make_unique<AListBron>(
            AListBron{i, i + 3, 46300.75 + i, quint8(i), quint8(i + 4), u"бронь %1"_s.arg(i)}));
        auto y = std::make_unique<AListMYzik>();
        y->ID = 5 * i;
        y->Name = u"Язык %1"_s.arg(i);
        y->Flag = u"flag%1.png"_s.arg(i);
        y->Chek = u"check%1.fr3"_s.arg(i);
        m.ListMYzik.push_back(std::move(y));
        m.ListMYBl.push_back(std::make_unique<AListMYBl>(AListMYBl{5 * i, u"Блюдо %1"_s.arg(i), u"Dish %1"_s.arg(i)}));
    }
}

// This creates, in FotoDir, every picture, ticket, flag and check file that FillAll names, each
// holding four bytes. The reading rules that clear names of missing files then keep all of them.
void MakeFillFotos() {
    for (const char* name : {"dish0.jpg", "dish1.jpg", "ob1.jpg", "ob2.jpg", "ticket1.fr3", "ticket2.fr3", "kl1.jpg",
                             "kl2.jpg", "flag1.png", "flag2.png", "check1.fr3", "check2.fr3"}) {
        QFile f(ThePaths().FotoDir + u'/' + QString::fromLatin1(name));
        f.open(QIODevice::WriteOnly);
        f.write("data");
    }
}

TEST_F(Catalogues, EveryCatalogueRoundTrips) {
    // The files must exist before the round trip, since the reading rules look them up while
    // reading.
    MakeFillFotos();
    FillAll();
    const QByteArray first = WriteAndRead();
    const Model& m = TheModel();
    ASSERT_EQ(m.ListTip.size(), 2u);
    ASSERT_EQ(m.ListTip[1]->Bludi.size(), 2u);
    // This is the second dish of the second type: ID 100 + 10 + 1 = 111, PostSkid 10 + 1 = 11, and
    // Beskon false because d is 1.
    const AListBl& d = *m.ListTip[1]->Bludi[1];
    EXPECT_EQ(d.ID, 111);
    EXPECT_EQ(d.Naim_Bl, u"Блюдо 1.1"_s);
    EXPECT_EQ(d.Naim_nBl, d.Naim_Bl);
    EXPECT_EQ(d.Cena, 99.99);
    EXPECT_EQ(d.Foto, u"dish1.jpg"_s);
    EXPECT_EQ(d.PostSkid, 11);
    EXPECT_FALSE(d.Beskon);
    EXPECT_EQ(m.ListTip[1]->N_Yarl, 41);
    EXPECT_EQ(m.ListOB[1]->Naim_OB, u"Работник 2"_s);
    EXPECT_EQ(m.ListKuh[0]->FilChk, u"ticket1.fr3"_s);
    EXPECT_EQ(m.ListKlSkid[1]->Email, u"c2@example.org"_s);
    EXPECT_EQ(m.ListKlSkid[1]->UtogSm, 901.5);
    EXPECT_EQ(m.ListBron[0]->KGost, 5);
    EXPECT_EQ(m.ListMYzik[1]->Chek, u"check2.fr3"_s);
    EXPECT_EQ(m.ListMYBl[1]->Name_MY, u"Dish 2"_s);
    EXPECT_EQ(m.ListDostKl[0]->Adr, u"адр 1"_s);
    // Written again, the lists give the very same bytes: nothing was lost.
    EXPECT_EQ(Encode(), first);
}

// With nothing added, the image is 13 integers of 4 bytes, 52 bytes in all. Each empty catalogue
// is written as a count of -1, not 0.
TEST_F(Catalogues, EmptyCataloguesAreMinusOne) {
    const QByteArray image = Encode();
    ASSERT_EQ(image.size(), 13 * 4);
    FieldReader r(image);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(r.GetInteger(), -1);
}

// Each case has a name for SCOPED_TRACE, a step that fills the model before writing, and a check
// of the model after the lists have been read back.
struct ReadCase {
    const char* name;
    std::function<void()> before;
    std::function<void()> check;
};

TEST_F(Catalogues, ReadingRules) {
    const std::vector<ReadCase> cases = {
        {"a permanent discount above 100 is 100", [] { AddDish(7, u"a"_s).PostSkid = 150; },
         [] { EXPECT_EQ(FindDishById(7)->PostSkid, 100); }},
        {"a dish picture missing from the picture folder is cleared", [] { AddDish(7, u"a"_s).Foto = u"gone.jpg"_s; },
         [] { EXPECT_TRUE(FindDishById(7)->Foto.isEmpty()); }},
        {"a picture name leaving the folder is cleared", [] { AddDish(7, u"a"_s).Foto = u"..\\Posl.kv9"_s; },
         [] { EXPECT_TRUE(FindDishById(7)->Foto.isEmpty()); }},
        {"stop list mode 1 takes a used-up dish off sale",
         [] {
             // All four dishes are under the stop list. Dish 7 (0) and dish 8 (-1) go off sale.
             // Dish 9 has 0 but Beskon, so it stays on sale. Dish 10 has 0.5 and stays too, so
             // only a remainder of zero or less counts as used up.
             TheSettings().IspStopList = true;
             AddDish(7, u"a"_s).KolSL = 0;
             AddDish(8, u"b"_s).KolSL = -1;
             AListBl& c = AddDish(9, u"c"_s);
             c.KolSL = 0;
             c.Beskon = true;
             AddDish(10, u"d"_s).KolSL = 0.5;
         },
         [] {
             EXPECT_FALSE(FindDishById(7)->Blud_Isp);
             EXPECT_FALSE(FindDishById(8)->Blud_Isp);
             EXPECT_TRUE(FindDishById(9)->Blud_Isp);
             EXPECT_TRUE(FindDishById(10)->Blud_Isp);
         }},
        {"without the stop list a used-up dish stays on sale", [] { AddDish(7, u"a"_s).KolSL = 0; },
         [] { EXPECT_TRUE(FindDishById(7)->Blud_Isp); }},
        {"a dish keeps unit ID 0 and its marks are cleared",
         [] {
             // The dish's unit ID 12 and its change mark are both set, and the type's two marks as
             // well, so the check can show that reading resets all four.
             AListBl& d = AddDish(7, u"a"_s);
             d.ID_ED = 12;
             d.Blud_Izm = true;
             TheModel().ListTip[0]->Tip_Izm = true;
             TheModel().ListTip[0]->IzmPozBl = true;
         },
         [] {
             EXPECT_EQ(FindDishById(7)->ID_ED, 0);
             EXPECT_FALSE(FindDishById(7)->Blud_Izm);
             EXPECT_FALSE(TheModel().ListTip[0]->Tip_Izm);
             EXPECT_FALSE(TheModel().ListTip[0]->IzmPozBl);
         }},
        {"staff without an ID take their position plus 1",
         [] {
             // The IDs 4, 0 and -3 sit at positions 0, 1 and 2. The two that are not positive take
             // position + 1, so 0 becomes 2 and -3 becomes 3, while 4 is kept.
             for (qint32 id : {4, 0, -3}) {
                 auto ob = std::make_unique<AListOB>();
                 ob->ID = id;
                 ob->Izm = true;
                 TheModel().ListOB.push_back(std::move(ob));
             }
         },
         [] {
             ASSERT_EQ(TheModel().ListOB.size(), 3u);
             EXPECT_EQ(TheModel().ListOB[0]->ID, 4);
             EXPECT_EQ(TheModel().ListOB[1]->ID, 2);
             EXPECT_EQ(TheModel().ListOB[2]->ID, 3);
             EXPECT_FALSE(TheModel().ListOB[1]->Izm);
         }},
        {"a station's missing ticket template is cleared",
         [] {
             // The station's IDbd 5 comes back as 0. Its ticket name none.fr3 has no file in
             // FotoDir, so it is cleared.
             auto k = std::make_unique<AListKuh>();
             k->ID = 5;
             k->IDbd = 5;
             k->FilChk = u"none.fr3"_s;
             TheModel().ListKuh.push_back(std::move(k));
         },
         [] {
             EXPECT_TRUE(TheModel().ListKuh[0]->FilChk.isEmpty());
             EXPECT_EQ(TheModel().ListKuh[0]->IDbd, 0);
         }},
        {"a card holder's missing photo is cleared",
         [] {
             auto h = std::make_unique<AListKlSkid>();
             h->Foto = u"none.jpg"_s;
             h->Izm = true;
             TheModel().ListKlSkid.push_back(std::move(h));
         },
         [] {
             EXPECT_TRUE(TheModel().ListKlSkid[0]->Foto.isEmpty());
             EXPECT_FALSE(TheModel().ListKlSkid[0]->Izm);
         }},
        {"an empty removal reason is dropped",
         [] {
             // The record with a null reason is dropped entirely, not kept with an empty text. The
             // other keeps ID 2, so IDs are not renumbered.
             TheModel().ListPrimUdalBl.push_back(std::make_unique<AListPrimUdalBl>(AListPrimUdalBl{1, QString()}));
             TheModel().ListPrimUdalBl.push_back(std::make_unique<AListPrimUdalBl>(AListPrimUdalBl{2, u"x"_s}));
         },
         [] {
             ASSERT_EQ(TheModel().ListPrimUdalBl.size(), 1u);
             EXPECT_EQ(TheModel().ListPrimUdalBl[0]->ID, 2);
         }},
        {"a menu language needs its flag picture and a name",
         [] {
             // Only ru.png exists. Of the four languages, the one with a missing flag file, the
             // one with no name and the one with no flag are all dropped. The survivor still has
             // its check template cleared and IDbd reset to 0.
             MakeFoto(u"ru.png"_s);
             for (auto [name, flag] : {std::pair{u"Русский"_s, u"ru.png"_s},
                                       {u"No flag"_s, u"gone.png"_s},
                                       {QString(), u"ru.png"_s},
                                       {u"Empty flag"_s, QString()}}) {
                 auto y = std::make_unique<AListMYzik>();
                 y->Name = name;
                 y->Flag = flag;
                 y->Chek = u"missing.fr3"_s;
                 y->IDbd = 3;
                 TheModel().ListMYzik.push_back(std::move(y));
             }
         },
         [] {
             ASSERT_EQ(TheModel().ListMYzik.size(), 1u);
             EXPECT_EQ(TheModel().ListMYzik[0]->Name, u"Русский"_s);
             EXPECT_TRUE(TheModel().ListMYzik[0]->Chek.isEmpty());
             EXPECT_EQ(TheModel().ListMYzik[0]->IDbd, 0);
         }},
        {"a dish name of 200 characters is stored with 149", [] { AddDish(7, QString(200, u'щ')); },
         [] { EXPECT_EQ(FindDishById(7)->Naim_Bl, QString(149, u'щ')); }},
        {"a type name of 200 characters is stored with 99",
         [] {
             // A type name of 200 characters comes back with 99, while a dish name of the same
             // length comes back with 149. Each text field has its own limit.
             AddDish(7, u"a"_s);
             TheModel().ListTip[0]->Naim_Tip = QString(200, u'т');
         },
         [] { EXPECT_EQ(TheModel().ListTip[0]->Naim_Tip.size(), 99); }},
        {"the base-language name is stored while a menu language is chosen",
         [] {
             // With a menu language chosen, the stored name is taken from Naim_nBl. The translated
             // Naim_Bl is not written, and both fields read back as the base name.
             TheSettings().MultiYzikTek = 1;
             AListBl& d = AddDish(7, u"Borscht"_s);
             d.Naim_nBl = u"Борщ"_s;
         },
         [] {
             EXPECT_EQ(FindDishById(7)->Naim_Bl, u"Борщ"_s);
             EXPECT_EQ(FindDishById(7)->Naim_nBl, u"Борщ"_s);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from reset settings and an empty model, so a flag such as IspStopList
        // set by one case cannot leak into the next.
        ResetAll();
        c.before();
        WriteAndRead();
        c.check();
    }
}

// Saving cuts Strih from 70 to 59 characters in memory, but leaves the 200-character dish name
// whole there. The stored name is still cut to 149, as ReadingRules shows.
TEST_F(Catalogues, SaveCutsTextsInMemoryButNotTheDishName) {
    AListBl& d = AddDish(7, QString(200, u'а'));
    d.Strih = QString(70, u'1');
    SaveDataFile(false);
    EXPECT_EQ(FindDishById(7)->Naim_Bl.size(), 200);
    EXPECT_EQ(FindDishById(7)->Strih.size(), 59);
}

TEST_F(Catalogues, NewDishesGetIdsInStepsOfThreeInLocalMode) {
    // The highest existing ID is 40. The new dishes, with IDs 0 and -1, get 43 and 46 in list
    // order, and NextDishId moves on to 49.
    AddDish(40, u"old"_s);
    AListBl& a = AddDish(0, u"new 1"_s, 2);
    AListBl& b = AddDish(-1, u"new 2"_s, 2);
    // Only a carries the change mark, yet b also gets an ID. New IDs are handed out by ID ≤ 0, not
    // by the mark.
    a.Blud_Izm = true;
    SaveDataFile(false);
    EXPECT_EQ(a.ID, 43);
    EXPECT_EQ(b.ID, 46);
    EXPECT_FALSE(a.Blud_Izm);
    // After the save, the model reloads from the written file, so the new IDs must have been
    // stored as well as set in memory.
    EXPECT_EQ(TheModel().NextDishId, 49);
    ResetAll();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    ASSERT_NE(FindDishById(46), nullptr);
    EXPECT_EQ(FindDishById(46)->Naim_Bl, u"new 2"_s);
}

TEST_F(Catalogues, NetworkModeLeavesNewDishIdsToTheDatabase) {
    // DbMode 2 is network mode. Here the save hands out no ID, keeps the change mark and leaves
    // PoslChanged set.
    TheSettings().DbMode = 2;
    AListBl& a = AddDish(0, u"new"_s);
    a.Blud_Izm = true;
    TheModel().PoslChanged = true;
    SaveDataFile(false);
    EXPECT_EQ(a.ID, 0);
    EXPECT_TRUE(a.Blud_Izm);
    EXPECT_TRUE(TheModel().PoslChanged); // cleared only in local mode
}

TEST_F(Catalogues, CutShortCataloguesLeaveTheListsAlone) {
    FillAll();
    QByteArray image = Encode();
    // Dropping the last 10 bytes cuts into the final catalogues, so the reader runs out only after
    // earlier lists have already been read.
    image.chop(10);
    ResetModel();
    // This record stands in for state present before the read. It must survive the failed read,
    // and the emptied ListTip must stay empty, so a failing read changes no list at all.
    TheModel().ListModif.push_back(std::make_unique<AListModif>(AListModif{99, u"kept"_s}));
    FieldReader r(image);
    EXPECT_THROW(ReadCatalogues(r), CorruptImage);
    EXPECT_TRUE(TheModel().ListTip.empty());
    ASSERT_EQ(TheModel().ListModif.size(), 1u);
    EXPECT_EQ(TheModel().ListModif[0]->ID, 99);
}

// A large restaurant's menu and card holders are read in parts side by side:
// every record comes back in its place with the reading rules applied, and a
// damaged record in any part refuses the whole image.
TEST_F(Catalogues, ALargeMenuAndItsHoldersComeBackWholeAndInOrder) {
    MakeFoto(u"dish.jpg"_s);
    MakeFoto(u"face.jpg"_s);
    TheSettings().IspStopList = true;
    TheSettings().StopListBl = 1;
    const QString units[] = {u"шт"_s, u"порц"_s, u"л"_s};
    Model& m = TheModel();
    // 60 × 200 = 12000 dishes and 9500 holders, large enough that both big catalogues are read in
    // several parts.
    constexpr int kTypes = 60, kDishes = 200, kHolders = 9500;
    for (int t = 0; t < kTypes; ++t)
        for (int d = 0; d < kDishes; ++d) {
            const int n = t * kDishes + d;
            // The dish ID is 3·(n+1): 3 for the first dish and 36000 for n = 11999. Types are
            // numbered t + 1, and AddDish creates each on its first dish.
            AListBl& dish = AddDish(3 * (n + 1), u"Блюдо %1"_s.arg(n), t + 1);
            // The unit changes every 7 dishes and cycles through three names: n 0–6 take the
            // first, 7–13 the second, 14–20 the third, and 21 starts over.
            dish.Naim_ED = units[(n / 7) % 3];
            dish.Cena = n;
            // With the stop list on, the dishes where n % 5 is 0 are taken off sale when read. The
            // check expects Blud_Isp to equal n % 5 != 0.
            dish.KolSL = n % 5; // none left of every fifth
            // Odd dishes name a picture that exists. Even ones name gone.jpg, which has no file,
            // so their Foto is cleared on reading.
            dish.Foto = n % 2 ? u"dish.jpg"_s : u"gone.jpg"_s;
        }
    for (int k = 0; k < kHolders; ++k) {
        auto h = std::make_unique<AListKlSkid>();
        h->ID = k + 1;
        h->FIO = u"Гость %1"_s.arg(k);
        h->Kod = QString::number(100000 + k);
        h->Foto = k % 3 ? u"face.jpg"_s : u"gone.jpg"_s;
        h->Skidka = quint8(k % 15);
        m.ListKlSkid.push_back(std::move(h));
    }
    // Dish 17 of type 55 is n = 55·200 + 17 = 11017. It gets a unique marker name so its bytes can
    // be found in the image. Its name is skipped in the name check below but still compared with
    // Naim_nBl.
    m.ListTip[55]->Bludi[17]->Naim_Bl = m.ListTip[55]->Bludi[17]->Naim_nBl = u"Испорченное"_s;
    // Holder 8000 gets a marker card code so the damage loop can find its record among the
    // holders.
    m.ListKlSkid[8000]->Kod = u"Испорченная"_s;
    const QByteArray image = WriteAndRead();

    ASSERT_EQ(m.ListTip.size(), size_t(kTypes));
    for (int t = 0; t < kTypes; ++t) {
        ASSERT_EQ(m.ListTip[size_t(t)]->ID, t + 1);
        ASSERT_EQ(m.ListTip[size_t(t)]->Bludi.size(), size_t(kDishes));
        for (int d = 0; d < kDishes; ++d) {
            const int n = t * kDishes + d;
            const AListBl& dish = *m.ListTip[size_t(t)]->Bludi[size_t(d)];
            ASSERT_EQ(dish.ID, 3 * (n + 1));
            if (n != 55 * kDishes + 17) {
                ASSERT_EQ(dish.Naim_Bl, u"Блюдо %1"_s.arg(n));
            }
            ASSERT_EQ(dish.Naim_nBl, dish.Naim_Bl);
            ASSERT_EQ(dish.Naim_ED, units[(n / 7) % 3]);
            ASSERT_EQ(dish.Cena, n);
            ASSERT_EQ(dish.Blud_Isp, n % 5 != 0) << n;
            ASSERT_EQ(dish.Foto, n % 2 ? u"dish.jpg"_s : QString()) << n;
        }
    }
    ASSERT_EQ(m.ListKlSkid.size(), size_t(kHolders));
    for (int k = 0; k < kHolders; ++k) {
        const AListKlSkid& h = *m.ListKlSkid[size_t(k)];
        ASSERT_EQ(h.ID, k + 1);
        ASSERT_EQ(h.FIO, u"Гость %1"_s.arg(k));
        ASSERT_EQ(h.Skidka, k % 15);
        ASSERT_EQ(h.Foto, k % 3 ? u"face.jpg"_s : QString()) << k;
    }

    // The bytes of a text as the image holds them.
    auto at = [&image](const QString& text) {
        // The search looks for the text as its UTF-16 code units, two bytes each, in the host's
        // byte order.
        const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
        const qsizetype i = image.indexOf(bytes);
        // Requiring an index above 2 also rejects -1 (text not found), and it keeps the offsets i
        // - 3 and i - 2 used below inside the image.
        EXPECT_GT(i, 2);
        return i;
    };
    // Each entry names the record hit, the byte offset to overwrite and the value written there.
    struct Damage {
        const char* what;
        qsizetype offset;
        char value;
    } damages[] = {
        // The on-sale flag before the name of a dish in the last part.
        {"dish", at(u"Испорченное"_s) - 3, 7},
        // The discount after the card code of a holder in a later part.
        {"holder", at(u"Испорченная"_s) + quint16(image[at(u"Испорченная"_s) - 2]), char(200)},
    };
    // Each damage is applied to a fresh copy of the image, so one damaged byte is tested at a
    // time.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        QByteArray damaged = image;
        // The values 7 for the flag and 200 for the discount are ones the reader must refuse, as
        // the thrown CorruptImage shows.
        damaged[d.offset] = d.value;
        ResetModel();
        TheModel().ListModif.push_back(std::make_unique<AListModif>(AListModif{99, u"kept"_s}));
        FieldReader r(damaged);
        EXPECT_THROW(ReadCatalogues(r), CorruptImage);
        // A refused image leaves both large catalogues empty and the planted modifier in place,
        // whichever part held the damaged record.
        EXPECT_TRUE(TheModel().ListTip.empty());
        EXPECT_TRUE(TheModel().ListKlSkid.empty());
        EXPECT_EQ(TheModel().ListModif.size(), 1u);
    }
}

TEST_F(Catalogues, AHugeStoredCountIsRejected) {
    FieldWriter w;
    // The count alone claims a million types, but only one more integer follows, so the reader has
    // to refuse the image rather than build the records.
    w.PutInteger(1'000'000); // a million dish types in a few bytes
    w.PutInteger(0);
    FieldReader r(w.Image());
    EXPECT_THROW(ReadCatalogues(r), CorruptImage);
}

} // namespace
