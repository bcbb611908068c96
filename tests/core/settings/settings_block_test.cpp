// The settings block: a golden data file with a non-default value in every
// setting, its round trip, and the rules the reader applies.
#include "core/datafile/datafile_test_env.h"
#include "core/model/records_ops.h"
#include "core/storage/settings_block.h"

#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kGoldenPath = QStringLiteral(KAVIO_SOURCE_DIR "/tests/fixtures/datafile/golden_Posl.kv9");

// Gives every setting a value that differs from its default and from every
// other setting, and stays as it is when read back.
void FillDistinct(Settings& s) {
    // i counts descriptors from 1, so every setting gets an offset of its own; for example the
    // third descriptor, if it is a quint8, becomes its default plus 1 + 3 % 50, which is 4 more.
    int i = 0;
    for (const SettingField& f : SettingsBlockFields()) {
        ++i;
        // The descriptor's member is a pointer to a Settings field or an accessor returning a
        // span, and each branch is picked at compile time from that pointer's exact type.
        std::visit(
            [&](auto m) {
                using M = decltype(m);
                if constexpr (std::is_same_v<M, bool Settings::*>) {
                    // Flags can only differ from their default by flipping.
                    s.*m = !(s.*m);
                } else if constexpr (std::is_same_v<M, quint8 Settings::*>) {
                    s.*m = quint8(s.*m + 1 + i % 50);
                } else if constexpr (std::is_same_v<M, quint16 Settings::*>) {
                    s.*m = quint16(s.*m + 100 + i);
                } else if constexpr (std::is_same_v<M, qint32 Settings::*>) {
                    s.*m = s.*m + 1000 + i;
                } else if constexpr (std::is_same_v<M, TColor Settings::*>) {
                    // The mask keeps the colour within 24 bits; with i = 2 the default is XORed
                    // with 0x020406.
                    s.*m = (s.*m ^ (0x010203u * quint32(i))) & 0xFFFFFF;
                } else if constexpr (std::is_same_v<M, double Settings::*>) {
                    s.*m = s.*m + 0.125 + i;
                } else if constexpr (std::is_same_v<M, QString Settings::*>) {
                    // The text is cut to one less than the field's count, so "v12" in a field of
                    // count 3 becomes "v1".
                    s.*m = QStringLiteral("v%1").arg(i).left(f.count - 1);
                } else if constexpr (std::is_same_v<M, TFon Settings::*>) {
                    // Every one of the seven font fields moves: height runs from -12 to -18, size
                    // from 11 to 17, style from 1 to 15 and pitch from 0 to 2.
                    TFon& fon = s.*m;
                    fon.Ch = quint8(i);
                    fon.Co = 0x102030u + quint32(i);
                    fon.He = -(12 + i % 7);
                    fon.Na = QStringLiteral("Font %1").arg(i);
                    fon.Pi = quint8(i % 3);
                    fon.Si = 11 + i % 7;
                    fon.St = quint8(i % 15 + 1);
                } else if constexpr (std::is_same_v<M, std::span<quint16> (*)(Settings&)>) {
                    // j adds the element's index, so neighbouring elements of one array also
                    // differ.
                    int j = 0;
                    for (quint16& v : m(s))
                        v = quint16(v + 7 + i + j++);
                } else if constexpr (std::is_same_v<M, std::span<qint32> (*)(Settings&)>) {
                    int j = 0;
                    for (qint32& v : m(s))
                        v = v + 9 + i + j++;
                }
            },
            f.member);
    }
    // Values whose reading rules would change them get stable ones.
    s.KonRab = 0.99;
    // NachRab and KonRab get fixed values; KonRab 0 would read back as 1.0.
    s.NachRab = 0.3;
    // Left 120 and top 130 stay within the reader's limits of 1200 and 800, which larger values
    // would reset to 0.
    s.MainLeft = 120;
    s.MainTop = 130;
    s.MainHeight = 700;
    s.MainWidth = 1000;
    // The keyboard values sit above the reader's 350 by 700 minimum and inside a 1920 by 1080
    // screen, so the read keeps them.
    s.EkranKlTop = 40;
    s.EkranKlLeft = 60;
    s.EkranKlHeight = 420;
    s.EkranKlWidth = 760;
    // With 3, tables 0 to 3 of the five that FillModelPart fills are kept, and table 4 is reset on
    // the save; GoldenFileLoadsBackEveryValue checks both.
    s.KolStolik = 3;
    s.MultiYzikTek = 1; // the one menu language of the catalogues
    // A value outside ASCII checks how the block stores text.
    s.Name_Zavd = u"Кафе «Ёлка»"_s;
    s.ParolA = QString(35, u'7'); // cut to 29 on the save
}

// The model's part of the block: a few tables, function keys, the counter.
void FillModelPart() {
    // NomCheta, the function keys and the tables live in TheModel() but are written with the
    // settings block.
    Model& m = TheModel();
    m.NomCheta = 4321;
    // Function key i gets ID 100 + i, so key 11 holds 111. No dish has these IDs, so the loaded
    // file empties them, while a block round trip keeps them.
    for (int i = 0; i < FunctionKeyCount; ++i)
        m.ListBlF[size_t(i)]->ID = 100 + i;
    // Tables 0 to 4 get values that differ by index; table 3's width becomes 63.
    for (int t = 0; t <= 4; ++t) {
        AListStolK& k = *m.ListStolK[size_t(t)];
        k.NameStol = QStringLiteral("Стол %1").arg(t + 1);
        k.Left = 10 * t;
        k.Top = 20 * t;
        k.Width = 60 + t;
        k.Height = 70 + t;
        k.Color = 0x00AA00u + quint32(t);
        k.Naim_OB = QStringLiteral("Официант %1").arg(t);
        k.Skidka = quint8(t);
    }
}

// One small record in every catalogue.
void FillCatalogues() {
    // One record per catalogue makes every catalogue of the file non-empty in the golden image.
    Model& m = TheModel();
    auto tip = std::make_unique<AListTip>();
    tip->ID = 5;
    tip->DAT_IZM = 46000.5;
    tip->Tip_Isp = true;
    tip->Naim_Tip = u"Супы"_s;
    tip->N_Yarl = 12;
    auto dish = std::make_unique<AListBl>();
    dish->ID = 9;
    dish->Blud_Isp = true;
    dish->Naim_Bl = u"Борщ"_s;
    dish->Naim_nBl = u"Борщ"_s;
    dish->Strih = u"2000000000011"_s;
    dish->Porciy = 250;
    dish->Naim_ED = u"г"_s;
    dish->Cena = 320.5;
    dish->CenaKalk = 110.25;
    dish->KolSL = 14;
    dish->Otvets = 0;
    dish->OtvKuh = 15;
    dish->PostSkid = 5;
    tip->Bludi.push_back(std::move(dish));
    m.ListTip.push_back(std::move(tip));
    m.ListEdIzm.push_back(std::make_unique<AListEdIzm>(AListEdIzm{3, u"г"_s}));
    m.ListModif.push_back(std::make_unique<AListModif>(AListModif{4, u"без лука"_s}));
    auto ob = std::make_unique<AListOB>();
    ob->ID = 2;
    ob->Naim_OB = u"Анна"_s;
    ob->Otvets = 2;
    ob->Color = 0x0000FF;
    ob->Parol = u"1234"_s;
    m.ListOB.push_back(std::move(ob));
    auto kuh = std::make_unique<AListKuh>();
    kuh->ID = 15;
    kuh->Povar = u"Горячий цех"_s;
    kuh->Printr = u"Kitchen"_s;
    m.ListKuh.push_back(std::move(kuh));
    // A NarSkidStep record is built in field order by aggregate initialisation, like the records
    // below.
    m.ListNarSkid.push_back(std::make_unique<NarSkidStep>(NarSkidStep{0, 5000, 3, false}));
    auto kl = std::make_unique<AListKlSkid>();
    kl->ID = 1;
    kl->FIO = u"Иванова Мария"_s;
    kl->Tel = u"+7 900 000-00-00"_s;
    kl->Kod = u"778899"_s;
    kl->Skidka = 7;
    kl->DR = 33000;
    kl->Summa = 1234.5;
    m.ListKlSkid.push_back(std::move(kl));
    m.ListPrimUdalBl.push_back(std::make_unique<AListPrimUdalBl>(AListPrimUdalBl{1, u"Ошибка"_s}));
    m.ListDost.push_back(std::make_unique<AListDost>(AListDost{1, 2, u"Курьер"_s, u"Домофон 12"_s}));
    m.ListDostKl.push_back(std::make_unique<AListDostKl>(AListDostKl{2, u"+7 901"_s, u"Пётр"_s, u"ул. Лесная, 1"_s}));
    m.ListBron.push_back(std::make_unique<AListBron>(AListBron{1, 4, 46001.75, 2, 6, u"День рождения"_s}));
    auto lang = std::make_unique<AListMYzik>();
    lang->ID = 5;
    lang->Name = u"English"_s;
    lang->Flag = u"en.png"_s;
    // The language record's Flag names the same file that the golden tests pass to MakeFoto.
    m.ListMYzik.push_back(std::move(lang));
    m.ListMYBl.push_back(std::make_unique<AListMYBl>(AListMYBl{5, u"Борщ"_s, u"Borscht"_s}));
}

bool FontEq(const TFon& a, const TFon& b) {
    // All seven font fields are compared one by one.
    return a.Ch == b.Ch && a.Co == b.Co && a.He == b.He && a.Na == b.Na && a.Pi == b.Pi && a.Si == b.Si && a.St == b.St;
}

// Compares every setting of the block by its descriptor.
void ExpectSameSettings(Settings& want, Settings& got) {
    // Descriptor-driven, so a setting added to SettingsBlockFields() is compared without a change
    // here.
    for (const SettingField& f : SettingsBlockFields()) {
        SCOPED_TRACE(f.name);
        std::visit(
            [&](auto m) {
                using M = decltype(m);
                // A descriptor whose member holds std::monostate points at no setting and is
                // skipped.
                if constexpr (std::is_same_v<M, std::monostate>) {
                } else if constexpr (std::is_same_v<M, TFon Settings::*>) {
                    EXPECT_TRUE(FontEq(want.*m, got.*m));
                } else if constexpr (std::is_same_v<M, std::span<quint16> (*)(Settings&)> ||
                                     std::is_same_v<M, std::span<qint32> (*)(Settings&)>) {
                    // Span accessors are compared element by element; the four-iterator std::equal
                    // also fails on a length mismatch.
                    auto a = m(want);
                    auto b = m(got);
                    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
                } else {
                    // The remaining pointer-to-member types are compared directly by EXPECT_EQ.
                    EXPECT_EQ(want.*m, got.*m);
                }
            },
            f.member);
    }
}

// DataFileTest provides the data file helpers used below: DataFilePath, FileBytes, ResetAll and
// MakeFoto.
class SettingsBlock : public DataFileTest {
protected:
    // Writes the block alone and reads it back into fresh settings.
    static void RoundTripBlock(QSize screen = QSize(1920, 1080)) {
        FieldWriter w;
        WriteSettingsBlock(w);
        // The settings are reset between write and read, so every value seen after the read comes
        // from the image.
        ResetSettings();
        FieldReader r(w.Image());
        ReadSettingsBlock(r, screen);
        // AtEnd checks that the reader used exactly what the writer produced, with no bytes left
        // over.
        EXPECT_TRUE(r.AtEnd());
    }
};

TEST_F(SettingsBlock, GoldenFileMatchesFixtureByteForByte) {
    // These five values precede the block's descriptors in the file, so FillDistinct leaves them
    // as set here.
    TheSettings().DbMode = 1; // another local value
    TheSettings().ServerHost = u"10.0.0.7"_s;
    TheSettings().ServerPort = 3051;
    TheSettings().DbFile = u"C:\\Kavio\\BASE.FDB"_s;
    TheSettings().CurZavedId = 3;
    FillDistinct(TheSettings());
    FillModelPart();
    FillCatalogues();
    MakeFoto(u"en.png"_s);
    // SaveDataFile writes the settings, the model part and the catalogues into the packed file at
    // DataFilePath().
    SaveDataFile(false);

    const QByteArray file = FileBytes(DataFilePath());
    // With the variable set, the fixture is overwritten by the file just saved, so the comparisons
    // below then match by construction.
    if (qEnvironmentVariableIsSet("KAVIO_REGENERATE_FIXTURES")) {
        QFile out(kGoldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    const QByteArray golden = FileBytes(kGoldenPath);
    ASSERT_FALSE(golden.isEmpty()) << "missing fixture " << kGoldenPath.toStdString();
    QByteArray goldenImage;
    // The fixture is unpacked so that the image and the packed bytes can each be compared, and a
    // difference in size shows on its own.
    ASSERT_EQ(imagefile::Unpack(golden, goldenImage), imagefile::Unpacked::Ok);
    const QByteArray image = DataFileImage();
    EXPECT_EQ(image.size(), goldenImage.size());
    EXPECT_TRUE(image == goldenImage) << "the image differs from the fixture";
    EXPECT_TRUE(file == golden) << "the packed file differs from the fixture";

    // A few fields by hand: the frame, the first settings, the cut password
    // and the closing byte.
    FieldReader r(goldenImage);
    ASSERT_TRUE(r.CheckVersionTag());
    // The image's first eight bytes must be these, followed by the DbMode byte at offset 8.
    EXPECT_EQ(goldenImage.left(8), QByteArray("\x07\x06"
                                              "2.09zs"));
    EXPECT_EQ(r.GetByte(), 1);
    EXPECT_EQ(r.GetText(), u"10.0.0.7"_s);
    EXPECT_EQ(r.GetInteger(), 3051);
    EXPECT_EQ(r.GetText(), u"C:\\Kavio\\BASE.FDB"_s);
    EXPECT_EQ(r.GetInteger(), 3);
    // AvtoDobav is the first descriptor, so FillDistinct flipped its default of true to 0.
    EXPECT_EQ(r.GetByte(), 0);            // AvtoDobav, on by default
    // MVremZaderzh is the second descriptor: the default 10 plus 100 plus i = 2 gives 112.
    EXPECT_EQ(r.GetWord(), 10 + 100 + 2); // MVremZaderzh
    EXPECT_EQ(r.GetByte(), 1);            // AvtoObovK
    // The image ends with the closing byte.
    EXPECT_EQ(goldenImage.back(), '\x07');
    // "v1" at the start of a text field: word 8, 'v', '1', NUL, 2 zero bytes.
    const QByteArray host = QByteArray::fromHex("2000") + QByteArray("1\0"
                                                                     "0\0"
                                                                     ".\0"
                                                                     "0\0"
                                                                     ".\0"
                                                                     "0\0"
                                                                     ".\0"
                                                                     "7\0",
                                                                     16);
    // After the eight-byte frame and the one-byte DbMode, the host text starts at offset 9: a
    // two-byte prefix and then the eight characters as 16 UTF-16 little-endian bytes.
    EXPECT_EQ(goldenImage.mid(9, 18), host);
    // The save also cut the password held in memory, not just the copy written to the file.
    EXPECT_EQ(TheSettings().ParolA.size(), 29);
}

TEST_F(SettingsBlock, GoldenFileLoadsBackEveryValue) {
    FillDistinct(TheSettings());
    FillModelPart();
    // The expected values are copied before the load and adjusted by the same rules the reader
    // applies.
    Settings want = TheSettings();
    want.ParolA.truncate(29);
    want.ToolPanelRollUp = false; // PanelUprvl is off in the file

    // QFile::copy does not overwrite an existing file, so the data file is removed first.
    ResetAll();
    QFile::remove(DataFilePath());
    ASSERT_TRUE(QFile::copy(kGoldenPath, DataFilePath()));
    MakeFoto(u"en.png"_s);
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    // What the start fixes change after the block.
    want.DbMode = 1;
    want.ServerHost = u"10.0.0.7"_s;
    want.ServerPort = 3051;
    want.DbFile = u"C:\\Kavio\\BASE.FDB"_s;
    want.CurZavedId = 3;
    // These lines record what the load changes after the block has been read, given local mode and
    // the flipped flags.
    want.FotoBD = false;   // local mode
    want.PetDanDK = false; // discount cards are off
    want.VestiLogD = 15;
    ExpectSameSettings(want, TheSettings());

    // NNomChetaB, false by default, was flipped on, so the counter follows NNomCheta as NNomCheta
    // - 1.
    EXPECT_EQ(TheModel().NomCheta, TheSettings().NNomCheta - 1); // NNomChetaB is on
    EXPECT_EQ(TheModel().ListStolK[2]->NameStol, u"Стол 3"_s);
    // Table 4 lies above KolStolik 3, so the save gave it the default width 50; table 3 keeps 60 +
    // 3.
    EXPECT_EQ(TheModel().ListStolK[4]->Width, 50); // above KolStolik 3: reset by the save
    EXPECT_EQ(TheModel().ListStolK[3]->Width, 63);
    for (int i = 0; i < FunctionKeyCount; ++i)
        EXPECT_EQ(TheModel().ListBlF[size_t(i)]->ID, 0) << i; // no such dishes: emptied
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->Naim_Bl, u"Борщ"_s);
}

TEST_F(SettingsBlock, BlockRoundTripKeepsEveryValue) {
    // Unlike the golden file, this writes the block alone without catalogues, so the function keys
    // keep their 100 + i IDs.
    FillDistinct(TheSettings());
    FillModelPart();
    Settings want = TheSettings();
    // Both the password cut and the roll-up rule are applied to want, as the reader will apply
    // them.
    want.ParolA.truncate(29);
    want.ToolPanelRollUp = false;
    FieldWriter w;
    WriteSettingsBlock(w);
    ResetAll();
    FieldReader r(w.Image());
    ReadSettingsBlock(r, QSize(1920, 1080));
    EXPECT_TRUE(r.AtEnd());
    ExpectSameSettings(want, TheSettings());
    EXPECT_EQ(TheModel().NomCheta, 4321);
    EXPECT_EQ(TheModel().ListStolK[1]->NameStol, u"Стол 2"_s);
    EXPECT_EQ(TheModel().ListBlF[11]->ID, 111);
}

// One reading rule: before sets values in memory, the block is written and read back, and check
// inspects the result.
struct RuleCase {
    const char* name;
    std::function<void()> before; // on TheSettings() and TheModel() before the write
    std::function<void()> check;  // after the read
    // Cases that need another screen size for the keyboard bounds set it here.
    QSize screen = QSize(1920, 1080);
};

TEST_F(SettingsBlock, ReadingRules) {
    const std::vector<RuleCase> cases = {
        {"KonRab 0 is the end of the day", [] { TheSettings().KonRab = 0; },
         [] { EXPECT_EQ(TheSettings().KonRab, 1.0); }},
        {"KonRab 0.5 stays", [] { TheSettings().KonRab = 0.5; }, [] { EXPECT_EQ(TheSettings().KonRab, 0.5); }},
        {"kitchen fonts floor at 8",
         [] {
             TheSettings().FonKuh.Si = 5;
             TheSettings().FonKuhZ.Si = 9;
         },
         [] {
             EXPECT_EQ(TheSettings().FonKuh.Si, 8);
             EXPECT_EQ(TheSettings().FonKuhZ.Si, 9);
         }},
        {"list fonts floor at 10, order font at 8",
         [] {
             TheSettings().FonTipBl.Si = 9;
             TheSettings().FonNamBl.Si = 11;
             TheSettings().FonZakaz.Si = 7;
         },
         [] {
             EXPECT_EQ(TheSettings().FonTipBl.Si, 10);
             EXPECT_EQ(TheSettings().FonNamBl.Si, 11);
             EXPECT_EQ(TheSettings().FonZakaz.Si, 8);
         }},
        {"a small total font takes the order font",
         [] {
             TheSettings().FonItogo.Si = 6;
             TheSettings().FonZakaz.Si = 12;
         },
         [] {
             EXPECT_EQ(TheSettings().FonItogo.Si, 12);
             EXPECT_EQ(TheSettings().FonZakaz.Si, 12);
         }},
        {"font style and pitch",
         [] {
             TheSettings().FonZakaz.St = fsBold | fsStrikeOut;
             TheSettings().FonZakaz.Pi = kPitchFixed;
             TheSettings().FonItogo.Pi = kPitchVariable;
         },
         [] {
             EXPECT_EQ(TheSettings().FonZakaz.St, fsBold | fsStrikeOut);
             EXPECT_EQ(TheSettings().FonZakaz.Pi, kPitchFixed);
             EXPECT_EQ(TheSettings().FonItogo.Pi, kPitchVariable);
         }},
        {"no roll-up without the control panel",
         [] {
             TheSettings().PanelUprvl = false;
             TheSettings().ToolPanelRollUp = true;
         },
         [] { EXPECT_FALSE(TheSettings().ToolPanelRollUp); }},
        {"roll-up kept with the control panel", [] { TheSettings().ToolPanelRollUp = true; },
         [] { EXPECT_TRUE(TheSettings().ToolPanelRollUp); }},
        {"the cursor shows without touch mode", [] { TheSettings().Kursor = false; },
         [] { EXPECT_TRUE(TheSettings().Kursor); }},
        {"touch mode may hide the cursor",
         [] {
             TheSettings().IspSensor = true;
             TheSettings().Kursor = false;
         },
         [] { EXPECT_FALSE(TheSettings().Kursor); }},
        {"check password off when both are empty", [] { TheSettings().IspParolPetChek = true; },
         [] { EXPECT_FALSE(TheSettings().IspParolPetChek); }},
        {"check password kept with only the second one",
         [] {
             TheSettings().IspParolPetChek = true;
             TheSettings().ParolPetChek2 = u"55"_s;
         },
         [] { EXPECT_TRUE(TheSettings().IspParolPetChek); }},
        {"window left above 1200 and top above 800",
         [] {
             TheSettings().MainLeft = 1300;
             TheSettings().MainTop = 801;
         },
         [] {
             EXPECT_EQ(TheSettings().MainLeft, 0);
             EXPECT_EQ(TheSettings().MainTop, 0);
         }},
        {"window at 1200, 800 stays",
         [] {
             TheSettings().MainLeft = 1200;
             TheSettings().MainTop = 800;
         },
         [] {
             EXPECT_EQ(TheSettings().MainLeft, 1200);
             EXPECT_EQ(TheSettings().MainTop, 800);
         }},
        {"keyboard defaults grow to 350 by 700", [] {},
         [] {
             EXPECT_EQ(TheSettings().EkranKlHeight, 350);
             EXPECT_EQ(TheSettings().EkranKlWidth, 700);
         }},
        {"keyboard off the screen",
         [] {
             TheSettings().EkranKlTop = 701;
             TheSettings().EkranKlLeft = -1;
             TheSettings().EkranKlHeight = 900;
             TheSettings().EkranKlWidth = 1100;
         },
         [] {
             EXPECT_EQ(TheSettings().EkranKlTop, 0);
             EXPECT_EQ(TheSettings().EkranKlLeft, 0);
             EXPECT_EQ(TheSettings().EkranKlHeight, 350);
             EXPECT_EQ(TheSettings().EkranKlWidth, 700);
         },
         QSize(1024, 800)},
        {"keyboard inside the screen stays",
         [] {
             TheSettings().EkranKlTop = 700;
             TheSettings().EkranKlLeft = 924;
             TheSettings().EkranKlHeight = 800;
             TheSettings().EkranKlWidth = 1024;
         },
         [] {
             EXPECT_EQ(TheSettings().EkranKlTop, 700);
             EXPECT_EQ(TheSettings().EkranKlLeft, 924);
             EXPECT_EQ(TheSettings().EkranKlHeight, 800);
             EXPECT_EQ(TheSettings().EkranKlWidth, 1024);
         },
         QSize(1024, 800)},
        {"a 35-character password keeps 29", [] { TheSettings().ParolZakaz = QString(35, u'1'); },
         [] { EXPECT_EQ(TheSettings().ParolZakaz, QString(29, u'1')); }},
        {"a byte setting keeps its 8 bits", [] { TheSettings().ZakrDanSekDK = 255; },
         [] { EXPECT_EQ(TheSettings().ZakrDanSekDK, 255); }},
        {"a text stops at a NUL", [] { TheSettings().PoslNadp = u"ab"_s + QChar(0) + u"cd"_s; },
         [] { EXPECT_EQ(TheSettings().PoslNadp, u"ab"_s); }},
        {"tables above KolStolik are reset, KolStolik itself kept",
         [] {
             TheSettings().KolStolik = 10;
             for (int t : {10, 11, 300}) {
                 AListStolK& k = *TheModel().ListStolK[size_t(t)];
                 k.NameStol = u"T"_s;
                 k.Left = 5;
                 k.Top = 6;
                 k.Width = 70;
                 k.Height = 80;
                 k.Skidka = 9;
                 k.ID_OB = 4;
                 k.Naim_OB = u"W"_s;
             }
         },
         [] {
             const AListStolK& kept = *TheModel().ListStolK[10];
             EXPECT_EQ(kept.NameStol, u"T"_s);
             EXPECT_EQ(kept.Width, 70);
             EXPECT_EQ(kept.Skidka, 9);
             for (int t : {11, 300}) {
                 const AListStolK& k = *TheModel().ListStolK[size_t(t)];
                 EXPECT_TRUE(k.NameStol.isEmpty());
                 EXPECT_EQ(k.Left, 0);
                 EXPECT_EQ(k.Top, 0);
                 EXPECT_EQ(k.Width, 50);
                 EXPECT_EQ(k.Height, 50);
                 EXPECT_EQ(k.Skidka, 0);
                 EXPECT_EQ(k.ID_OB, 0);
                 EXPECT_TRUE(k.Naim_OB.isEmpty());
             }
         }},
    };
    // ResetAll before every case keeps one case's values from reaching the next.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        c.before();
        RoundTripBlock(c.screen);
        c.check();
    }
}

TEST_F(SettingsBlock, HallRecordsBeyondTheHallAreReadAndDropped) {
    // A block with 400 hall records still reads the settings after them.
    FieldWriter w;
    // The hall is grown to 400 records, and the missing ones are created so that the writer has a
    // record at every index.
    TheModel().ListStolK.resize(400);
    for (auto& t : TheModel().ListStolK)
        if (!t)
            t = std::make_unique<AListStolK>();
    // KolStolik 399 keeps every table up to 399, so the writer sends them all.
    TheSettings().KolStolik = 399;
    TheSettings().IspDopStol = true; // the flag right after the hall
    TheModel().ListStolK[399]->NameStol = u"last"_s;
    WriteSettingsBlock(w);
    ResetAll();
    FieldReader r(w.Image());
    ReadSettingsBlock(r, QSize(1920, 1080));
    EXPECT_TRUE(r.AtEnd());
    // IspDopStol read correctly proves that all 400 records were read from the image, not only the
    // 301 that are kept.
    EXPECT_TRUE(TheSettings().IspDopStol);
    // The reader keeps indices 0 to 300, the same 301 records a fresh file holds.
    EXPECT_EQ(TheModel().ListStolK.size(), 301u);
}

TEST_F(SettingsBlock, CutShortBlockThrows) {
    FieldWriter w;
    WriteSettingsBlock(w);
    QByteArray image = w.Image();
    // Chopping 40 bytes ends the image inside the block, so the reader has to throw CorruptImage
    // rather than read beyond the image.
    image.chop(40);
    FieldReader r(image);
    EXPECT_THROW(ReadSettingsBlock(r, QSize(1920, 1080)), CorruptImage);
}

TEST(FontBytes, StyleAndPitchMappers) {
    // The four style bits together give 15.
    EXPECT_EQ(FontStyleToByte(fsBold | fsItalic | fsUnderline | fsStrikeOut), 15);
    EXPECT_EQ(ByteToFontStyle(0), 0);
    EXPECT_EQ(ByteToFontStyle(15), 15);
    // Bytes above 15 carry bits outside the four styles and map to no style at all, as 16 and 200
    // show.
    EXPECT_EQ(ByteToFontStyle(16), 0);
    EXPECT_EQ(ByteToFontStyle(200), 0);
    // Pitch is stored as 1, 2 or 4; any other byte, such as 3, reads as the default pitch.
    EXPECT_EQ(FontPitchToByte(kPitchDefault), 1);
    EXPECT_EQ(FontPitchToByte(kPitchVariable), 2);
    EXPECT_EQ(FontPitchToByte(kPitchFixed), 4);
    EXPECT_EQ(ByteToFontPitch(4), kPitchFixed);
    EXPECT_EQ(ByteToFontPitch(2), kPitchVariable);
    EXPECT_EQ(ByteToFontPitch(1), kPitchDefault);
    EXPECT_EQ(ByteToFontPitch(3), kPitchDefault);
}

} // namespace
