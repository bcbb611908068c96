// The files of money and orders owed to the server, damaged on disk: every
// single-bit flip and every cut of a file the program wrote is refused and
// told once, set aside once, and nothing of it is ever taken changed; what
// could be read whole goes on. A file written before the entries had their
// digest is still read, with every field checked.
#include "storage_fixture.h"

#include "core/db/db_common.h"
#include "core/db/unsent_orders.h"
#include "core/model/model.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/pending_returns.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <functional>

namespace {

PendingPaidWrite Paid(qint32 key, double sum) {
    PendingPaidWrite w;
    w.row = PaidOrderRow{key, 2, 46371.5208333, 17, 3, 4, 10, 300.5, 30.05, 0, sum, 0, 500, 229.55, 9};
    auto line = std::make_unique<AListStolB>();
    line->ID = 100;
    line->Kol = 2;
    line->Cena = 150.25;
    line->Porc = 100;
    w.lines.push_back(std::move(line));
    return w;
}

PendingReturn Return(qint32 key, double amount) {
    PendingReturn r;
    r.checkKey = key;
    r.nstol = 4;
    r.nchek = 31;
    r.comp = 2;
    r.time = 46371.6;
    r.gross = 500;
    r.net = 375;
    r.total = 375;
    r.cash = 375;
    r.cashRefund = amount;
    r.lines = {{0, 11, 1, amount}};
    r.restored = {{false, 11, 46360.25}};
    return r;
}

// What a file's entries come to, as text: compared whole, so that any changed
// value shows.
QString PaidText(const std::vector<PendingPaidWrite>& v) {
    QString out;
    for (const PendingPaidWrite& w : v) {
        const PaidOrderRow& r = w.row;
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9|")
                   .arg(r.key)
                   .arg(r.comp)
                   .arg(r.paidAt, 0, 'g', 17)
                   .arg(r.nchek)
                   .arg(r.sumItogo, 0, 'g', 17)
                   .arg(r.nal, 0, 'g', 17)
                   .arg(r.sdacha, 0, 'g', 17)
                   .arg(r.idkl)
                   .arg(r.summa, 0, 'g', 17);
        for (const auto& l : w.lines)
            out += QStringLiteral("%1 %2 %3;").arg(l->ID).arg(l->Kol, 0, 'g', 17).arg(l->Cena, 0, 'g', 17);
    }
    return out;
}

QString ReturnsText(const std::vector<PendingReturn>& v) {
    QString out;
    for (const PendingReturn& r : v) {
        out += QStringLiteral("%1 %2 %3 %4 %5 %6|")
                   .arg(r.checkKey)
                   .arg(r.nchek)
                   .arg(r.time, 0, 'g', 17)
                   .arg(r.cashRefund, 0, 'g', 17)
                   .arg(r.total, 0, 'g', 17)
                   .arg(r.takeBack);
        for (const PendingReturnLine& l : r.lines)
            out += QStringLiteral("%1 %2 %3 %4;").arg(l.index).arg(l.dish).arg(l.quantity).arg(l.amount, 0, 'g', 17);
        for (const RestoredMenuRow& m : r.restored)
            out += QStringLiteral("%1 %2 %3;").arg(m.type).arg(m.id).arg(m.deleted, 0, 'g', 17);
    }
    return out;
}

class PendingDamage : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        GetStorageHooks().ShowPaymentNotice = [this](const PaymentNoticeInfo&) { ++told; };
        GetStorageHooks().ShowProblem = [this](const QString&) { ++told; };
    }

    // The figures of one file under the damage table.
    struct Figures {
        int cases = 0;
        int refusedAndTold = 0; // something was refused, told once
        int loadedWhole = 0;    // the damage changed nothing the program reads
        int partlyKept = 0;     // of those refused: the entries the damage missed went on
        int changed = 0;        // taken with a changed value: must stay 0
        int toldTwice = 0;      // must stay 0
    };

    // Every single-bit flip at `positions` spread over the file, and cuts at
    // as many lengths: the file that `write` made is damaged so, `load` reads
    // it twice (two refresh passes), and what it gives is compared with what
    // was written (`whole`) and with every whole part of it.
    Figures Damage(const QString& name, const std::function<void()>& write, const std::function<QString()>& load,
                   const QStringList& parts) {
        write();
        const QByteArray good = FileBytes(name);
        const QString whole = load();
        EXPECT_FALSE(good.isEmpty());
        Figures f;
        std::vector<QByteArray> damaged;
        const int positions = 100;
        for (int i = 0; i < positions; ++i) {
            QByteArray b = good;
            const qsizetype at = qsizetype(qint64(i) * good.size() / positions);
            b[at] = char(b[at] ^ (1 << (i % 8)));
            damaged.push_back(b);
        }
        for (int i = 1; i <= 20; ++i)
            damaged.push_back(good.left(qsizetype(qint64(i) * good.size() / 21)));
        for (const QByteArray& b : damaged) {
            ++f.cases;
            for (const QString& e : Entries())
                QFile::remove(Path(e));
            ResetProgramState();
            SetExeDir(dir.path());
            Prepare();
            GetStorageHooks().ShowPaymentNotice = [this](const PaymentNoticeInfo&) { ++told; };
            GetStorageHooks().ShowProblem = [this](const QString&) { ++told; };
            told = 0;
            WriteBytes(name, b);
            const QString first = load();
            const QString second = load();
            const bool isPart = first.isEmpty() || parts.contains(first) || first == whole;
            if (!isPart || second != first)
                ++f.changed;
            if (told > 1)
                ++f.toldTwice;
            if (first == whole && told == 0)
                ++f.loadedWhole;
            else if (told == 1 && SetAside(name).size() == 1)
                ++f.refusedAndTold;
            if (!first.isEmpty() && first != whole)
                ++f.partlyKept;
        }
        std::printf("%s: %d cases, %d refused and told once (%d of them kept the entry the damage missed), %d loaded "
                    "whole, %d changed\n",
                    qPrintable(name), f.cases, f.refusedAndTold, f.partlyKept, f.loadedWhole, f.changed);
        return f;
    }
    // What each case needs before the file is read (the hall for unsent orders).
    virtual void Prepare() {}

    int told = 0;
};

TEST_F(PendingDamage, PaidStatesAreNeverTakenChangedAndToldOnce) {
    const Figures f = Damage(
        QStringLiteral("paid_pending.json"),
        [] {
            ASSERT_TRUE(AddPendingPaidWrite(Paid(41, 270.45)));
            ASSERT_TRUE(AddPendingPaidWrite(Paid(42, 125)));
        },
        [] { return PaidText(LoadPendingPaidWrites()); },
        [] {
            std::vector<PendingPaidWrite> a, b;
            a.push_back(Paid(41, 270.45));
            b.push_back(Paid(42, 125));
            return QStringList{PaidText(a), PaidText(b)};
        }());
    EXPECT_EQ(f.changed, 0);
    EXPECT_EQ(f.toldTwice, 0);
    EXPECT_EQ(f.refusedAndTold + f.loadedWhole, f.cases);
}

TEST_F(PendingDamage, ReturnsAreNeverTakenChangedAndToldOnce) {
    const Figures f = Damage(
        QStringLiteral("returns_pending.json"),
        [] {
            ASSERT_TRUE(AddPendingReturn(Return(51, 125)));
            ASSERT_TRUE(AddPendingReturn(Return(52, 80.5)));
        },
        [] { return ReturnsText(LoadPendingReturns()); },
        QStringList{ReturnsText({Return(51, 125)}), ReturnsText({Return(52, 80.5)})});
    EXPECT_EQ(f.changed, 0);
    EXPECT_EQ(f.toldTwice, 0);
    EXPECT_EQ(f.refusedAndTold + f.loadedWhole, f.cases);
}

// The hall of a network workstation with two orders still waiting for the
// server, each with its stored copy.
class UnsentDamage : public PendingDamage {
protected:
    void Prepare() override {
        TheSettings().DbMode = 2;
        ResetModel();
        for (qint32 t : {3, 7}) {
            AListStol& o = *TheModel().ListStolK[size_t(t)]->PLStol[0];
            o.DAT_SOZD = 46371.25 + t;
            o.DAT_IZM = 46371.3 + t;
            o.IDZAK = 600 + t;
            o.ZapBD = true;
            auto line = std::make_unique<AListStolB>();
            line->ID = 11;
            line->Naim = line->Naim_nBl = QStringLiteral("Солянка");
            line->Kol = t;
            line->Cena = 250;
            o.PLStol.push_back(std::move(line));
            StoredOrderCopy copy;
            copy.version = 46371.2;
            copy.lines.emplace_back(*o.PLStol[0]);
            TheDbGlobals().StoredCopies[o.IDZAK] = std::move(copy);
        }
    }
    // What a start takes of the file: the orders waiting, with their copies.
    static QString Restored() {
        for (qint32 t : {3, 7}) {
            AListStol& o = *TheModel().ListStolK[size_t(t)]->PLStol[0];
            o.ZapBD = true;
            o.IDZAK = 0;
            o.DAT_IZM = 0;
        }
        TheDbGlobals().StoredCopies.clear();
        RestoreUnsentOrders();
        QString out;
        for (qint32 t : {3, 7}) {
            const AListStol& o = *TheModel().ListStolK[size_t(t)]->PLStol[0];
            if (o.ZapBD)
                continue;
            out += QStringLiteral("%1 %2 %3 ").arg(t).arg(o.IDZAK).arg(o.DAT_IZM, 0, 'g', 17);
            if (const StoredOrderCopy* c = StoredCopyOf(o.IDZAK))
                for (const AListStolB& l : c->lines)
                    out += QStringLiteral("%1 %2 %3 %4 %5;")
                               .arg(c->version, 0, 'g', 17)
                               .arg(l.ID)
                               .arg(l.Naim)
                               .arg(l.Kol)
                               .arg(l.Cena);
            out += QLatin1Char('|');
        }
        return out;
    }
};

TEST_F(UnsentDamage, UnsentOrdersAreNeverTakenChangedAndToldOnce) {
    Prepare();
    auto waiting = [] {
        for (qint32 t : {3, 7})
            TheModel().ListStolK[size_t(t)]->PLStol[0]->ZapBD = false;
    };
    waiting();
    ASSERT_TRUE(SaveUnsentOrders());
    const QString whole = Restored();
    // Each order alone, as the file read with only the other refused gives it.
    QStringList parts;
    for (const QString& part : whole.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        parts << part + QLatin1Char('|');
    const QByteArray good = FileBytes(QStringLiteral("unsent_orders.json"));
    const Figures f = Damage(
        QStringLiteral("unsent_orders.json"), [&] { WriteBytes(QStringLiteral("unsent_orders.json"), good); },
        [] { return Restored(); }, parts);
    EXPECT_EQ(f.changed, 0);
    EXPECT_EQ(f.toldTwice, 0);
    EXPECT_EQ(f.refusedAndTold + f.loadedWhole, f.cases);
}

TEST_F(UnsentDamage, TheFileGoesOnceEveryOrderInItWasStored) {
    Prepare();
    for (qint32 t : {3, 7})
        TheModel().ListStolK[size_t(t)]->PLStol[0]->ZapBD = false;
    ASSERT_TRUE(SaveUnsentOrders());
    const QString path = Path(QStringLiteral("unsent_orders.json"));
    ASSERT_TRUE(QFile::exists(path));
    TheModel().ListStolK[3]->PLStol[0]->ZapBD = true; // the refresh stored one
    ForgetStoredUnsentOrders();
    EXPECT_TRUE(QFile::exists(path));
    TheModel().ListStolK[7]->PLStol[0]->ZapBD = true; // and then the other
    ForgetStoredUnsentOrders();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PendingDamage, AFileWrittenBeforeTheDigestsIsReadWithEveryFieldChecked) {
    // As the running version wrote them: format 1, no digests.
    const QByteArray line =
        R"({"id": 100, "izm": 0, "otm": 0, "kol": 2, "porc": 100, "cena": 150.25, "prim": 0, "otv": 0,)"
        R"( "otvKuh": 0, "notSkid": false, "postSkid": 0, "idMod": 0, "cenaKalk": 0, "bilPet": 0, "gotBl": 0})";
    const QByteArray row = R"("key": 41, "comp": 2, "paidAt": 46371.5208333, "nchek": 17, "klient": 3, "idOb": 4,)"
                           R"( "skidka": 10, "summa": 300.5, "sumSkid": 30.05, "obsluz": 0, "sumItogo": 270.45,)"
                           R"( "avans": 0, "nal": 500, "sdacha": 229.55, "idkl": 9)";
    struct Case {
        QByteArray image;
        bool taken;
    };
    const Case cases[] = {
        {R"({"format": 1, "writes": [{)" + row + R"(, "lines": [)" + line + "]}]}", true},
        // A key lost, a sum of another type, a line without a field: refused.
        {R"({"format": 1, "writes": [{)" + QByteArray(row).replace(R"("sumItogo": 270.45,)", "") + R"(, "lines": [)" +
             line + "]}]}",
         false},
        {R"({"format": 1, "writes": [{)" + QByteArray(row).replace("270.45", R"("270.45")") + R"(, "lines": [)" + line +
             "]}]}",
         false},
        {R"({"format": 1, "writes": [{)" + row + R"(, "lines": [)" +
             QByteArray(line).replace(R"("cena": 150.25, )", "") + "]}]}",
         false},
        // Without a digest in the current format: refused.
        {R"({"format": 2, "writes": [{)" + row + R"(, "lines": [)" + line + "]}]}", false},
    };
    for (const Case& c : cases) {
        for (const QString& e : Entries())
            QFile::remove(Path(e));
        told = 0;
        ResetProgramState();
        SetExeDir(dir.path());
        GetStorageHooks().ShowPaymentNotice = [this](const PaymentNoticeInfo&) { ++told; };
        WriteBytes(QStringLiteral("paid_pending.json"), c.image);
        const std::vector<PendingPaidWrite> read = LoadPendingPaidWrites();
        ASSERT_EQ(read.size(), c.taken ? 1u : 0u) << c.image.constData();
        EXPECT_EQ(told, c.taken ? 0 : 1) << c.image.constData();
        if (c.taken) {
            EXPECT_DOUBLE_EQ(read[0].row.sumItogo, 270.45);
            EXPECT_DOUBLE_EQ(read[0].lines[0]->Cena, 150.25);
        }
        (void)LoadPendingPaidWrites();
        EXPECT_EQ(told, c.taken ? 0 : 1) << "told again: " << c.image.constData();
    }
}

} // namespace
