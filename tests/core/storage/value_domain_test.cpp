// Values a workstation never writes (a flipped sign where no negative value is
// taken, a NaN, a number of absurd size, a date out of range) make a state,
// history or data file unreadable: it is set aside, the user is told, and the
// program starts without it. The files are made by the program's own writers;
// one stored value is replaced.
#include "core/model/records_ops.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/datafile.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "storage_fixture.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

QByteArray RealBytes(double v) {
    QByteArray b(8, '\0');
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, b.data());
    return b;
}

std::unique_ptr<AListStolB> LineOf(double kol, double cena) {
    auto l = std::make_unique<AListStolB>();
    InitOrderLine(*l);
    l->ID = 7;
    l->Naim_nBl = l->Naim = QStringLiteral("Борщ");
    l->Kol = kol;
    l->Porc = 1;
    l->Cena = cena;
    return l;
}

std::unique_ptr<AListKas> CheckOf(TDateTime paid, double sum) {
    auto k = std::make_unique<AListKas>();
    k->Dat = paid;
    k->NChek = 12;
    k->Summa = sum;
    k->Sum_Itg = sum + 0.125;
    k->PLStol.push_back(LineOf(2.125, 160.5));
    return k;
}

enum class File { State, History, Data };

struct Case {
    const char* what;
    File file;
    double stored;  // the value the writer stored (unique in its image)
    double damaged; // what the file holds in its place
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr TDateTime kPaid = 46369.75; // two days before the tests' now

class DamagedValues : public StorageTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        WatchProblems();
        TheSettings().HranKas = true;
        TheSettings().IstorZakz = true;
    }
    void Restart() override {
        StorageTest::Restart();
        WatchProblems();
    }
    void WatchProblems() {
        GetStorageHooks().ShowProblem = [this](const QString& text) { shown << text; };
    }

    // The model a file is written from: an open order, a shift check, a
    // closed check, a return and a dish with a card holder.
    static void Fill() {
        Model& m = TheModel();
        AListStol& order = *m.ListStolK[5]->PLStol[0];
        order.PLStol.push_back(LineOf(3.375, 340.25));
        order.Nalich = 500.5;
        m.ListKas.push_back(CheckOf(kPaid, 777.75));
        m.ListKasIstr.push_back(CheckOf(kPaid + 0.125, 888.25));
        auto ret = std::make_unique<AListVozvBl>();
        ret->DAT = kPaid + 0.25;
        ret->KOL = 1.625;
        ret->CENA = 99.5;
        m.ListVozvBl.push_back(std::move(ret));
        auto type = std::make_unique<AListTip>();
        type->ID = 1;
        type->Naim_Tip = QStringLiteral("Супы");
        auto dish = std::make_unique<AListBl>();
        InitNewDish(*dish, false);
        dish->ID = 3;
        dish->Naim_Bl = dish->Naim_nBl = QStringLiteral("Борщ");
        dish->Cena = 245.5;
        dish->Porciy = 300;
        type->Bludi.push_back(std::move(dish));
        m.ListTip.push_back(std::move(type));
        auto holder = std::make_unique<AListKlSkid>();
        holder->ID = 4;
        holder->FIO = QStringLiteral("Иванов");
        holder->DatS = kPaid - 100.5;
        holder->Summa = 1234.5;
        m.ListKlSkid.push_back(std::move(holder));
    }

    static const char* Name(File f) {
        return f == File::State ? "Stol.kv9" : f == File::History ? "Istr.kv9" : "Posl.kv9";
    }

    QStringList shown;
};

TEST_P(DamagedValues, FileIsSetAsideAndTheProgramStartsWithoutIt) {
    const Case c = GetParam();
    Fill();
    switch (c.file) {
    case File::State: ASSERT_TRUE(SaveStateFile().ok()); break;
    case File::History: ASSERT_TRUE(SaveHistoryFile().ok()); break;
    case File::Data: SaveDataFile(false); break;
    }
    const QString name = QString::fromLatin1(Name(c.file));
    QByteArray image;
    ASSERT_EQ(imagefile::Unpack(FileBytes(name), image), imagefile::Unpacked::Ok);
    const QByteArray from = RealBytes(c.stored);
    const qsizetype at = image.indexOf(from);
    ASSERT_GE(at, 0);
    ASSERT_EQ(image.indexOf(from, at + 1), -1);

    // The untouched file loads; the damaged one does not.
    Restart();
    TheSettings().HranKas = TheSettings().IstorZakz = true;
    image.replace(at, 8, RealBytes(c.damaged));
    const QByteArray damaged = imagefile::Pack(image, 100);
    WriteBytes(name, damaged);
    bool refused = false;
    switch (c.file) {
    case File::State: refused = LoadStateFile() == FileLoadResult::Corrupt; break;
    case File::History: refused = LoadHistoryFile() == FileLoadResult::Corrupt; break;
    case File::Data: refused = LoadDataFile() == DataFileLoad::Unreadable; break;
    }
    EXPECT_TRUE(refused);
    const Model& m = TheModel();
    EXPECT_TRUE(m.ListStolK[5]->PLStol[0]->PLStol.empty());
    EXPECT_TRUE(m.ListKas.empty());
    EXPECT_TRUE(m.ListKasIstr.empty());
    EXPECT_TRUE(m.ListVozvBl.empty());
    EXPECT_TRUE(m.ListTip.empty());
    EXPECT_TRUE(m.ListKlSkid.empty());
    const QStringList aside = SetAside(name);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(FileBytes(aside[0]), damaged);
    EXPECT_EQ(shown.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedValues,
                         ::testing::Values(Case{"StateLineQuantityFlippedSign", File::State, 3.375, -3.375},
                                           Case{"StatePriceNaN", File::State, 340.25, kNaN},
                                           Case{"StateCashGivenFlippedSign", File::State, 500.5, -500.5},
                                           Case{"StateShiftSumAbsurdlySmall", File::State, 777.75, 4.8e-299},
                                           Case{"StateShiftSumInfinite", File::State, 777.75, kInf},
                                           Case{"StateShiftDateOutOfRange", File::State, kPaid, 3e6},
                                           Case{"StateShiftDateFlippedSign", File::State, kPaid, -kPaid},
                                           Case{"HistoryCheckDateOutOfRange", File::History, kPaid + 0.125, 4.8e-299},
                                           Case{"HistoryCheckSumAbsurd", File::History, 888.25, 8.8e300},
                                           Case{"HistoryReturnQuantityFlippedSign", File::History, 1.625, -1.625},
                                           Case{"HistoryReturnPriceNaN", File::History, 99.5, kNaN},
                                           Case{"DataDishPriceNaN", File::Data, 245.5, kNaN},
                                           Case{"DataDishPriceAbsurd", File::Data, 245.5, 3e200},
                                           Case{"DataHolderDateOutOfRange", File::Data, kPaid - 100.5, 1e9},
                                           Case{"DataHolderSumNaN", File::Data, 1234.5, kNaN}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FieldDomains, Bounds) {
    struct RealCase {
        double v;
        bool mayBeNegative, ok;
    } reals[] = {{0, false, true},      {0.001, false, true}, {-0.0, false, true}, {1e11, false, true},
                 {-5, true, true},      {-5, false, false},   {1e13, true, false}, {1e-17, true, true},
                 {1e-150, true, false}, {kNaN, true, false},  {-kInf, true, false}};
    for (const RealCase& r : reals) {
        SCOPED_TRACE(r.v);
        if (r.ok)
            EXPECT_EQ(fielddomain::Real(r.v, r.mayBeNegative), r.v);
        else
            EXPECT_THROW(fielddomain::Real(r.v, r.mayBeNegative), CorruptImage);
    }
    for (double ok : {0.0, 0.5, 1.25, 32874.0, 46369.75, 2958465.5})
        EXPECT_EQ(fielddomain::Time(ok), ok);
    for (double bad : {-0.5, -46369.75, 4.8e-299, 2958466.0, 1e300, kNaN, kInf})
        EXPECT_THROW(fielddomain::Time(bad), CorruptImage) << bad;
    EXPECT_FALSE(fielddomain::Flag(0));
    EXPECT_TRUE(fielddomain::Flag(1));
    EXPECT_THROW(fielddomain::Flag(2), CorruptImage);
    EXPECT_EQ(fielddomain::Byte(100, 100), 100);
    EXPECT_THROW(fielddomain::Byte(101, 100), CorruptImage);
}

} // namespace
