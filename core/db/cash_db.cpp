#include "core/db/cash_db.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/db/order_db.h"
#include "core/log/logging.h"
#include "core/storage/pending_returns.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

QString Zav() { return SqlInt(TheSettings().CurZavedId); }

quint8 Byte(qint32 v) { return quint8(std::clamp(v, 0, 255)); }

// The condition of a period load, after "where".
QString PaidWhere(const PaidChecksQuery& q) {
    QString w = QStringLiteral("(STOL.UDAL_DT is null) and (STOL.DAT_OPL is not null) and STOL.ID_ZAV=") + Zav();
    if (q.id > 0)
        w += QStringLiteral(" and STOL.ID=") + SqlInt(q.id);
    if (q.comp > 0)
        w += QStringLiteral(" and STOL.COMP=") + SqlInt(q.comp);
    w += (q.startExclusive ? QStringLiteral(" and STOL.DAT_OPL>") : QStringLiteral(" and STOL.DAT_OPL>=")) +
         SqlReal(q.start);
    if (q.end > 0)
        w += QStringLiteral(" and STOL.DAT_OPL<=") + SqlReal(q.end);
    if (!q.condition.trimmed().isEmpty())
        w += QStringLiteral(" and (") + q.condition + QStringLiteral(")");
    return w;
}

} // namespace

namespace {

// The columns of a paid order that a closed check keeps, found once per read.
struct CheckColumns {
    int id, ob, dat, nom, nchet, klient, skidka, obsluz, avans, nal, sdacha, summa, sumSkid, sumItogo, kod, dost;
    explicit CheckColumns(const DbRow& q)
        : id(q.columnIndex(QStringLiteral("ID"))), ob(q.columnIndex(QStringLiteral("ID_OB"))),
          dat(q.columnIndex(QStringLiteral("DAT_OPL"))), nom(q.columnIndex(QStringLiteral("NOM"))),
          nchet(q.columnIndex(QStringLiteral("NCHET"))), klient(q.columnIndex(QStringLiteral("KLIENT"))),
          skidka(q.columnIndex(QStringLiteral("SKIDKA"))), obsluz(q.columnIndex(QStringLiteral("OBSLUZ"))),
          avans(q.columnIndex(QStringLiteral("AVANS"))), nal(q.columnIndex(QStringLiteral("NAL"))),
          sdacha(q.columnIndex(QStringLiteral("SDACHA"))), summa(q.columnIndex(QStringLiteral("SUMMA"))),
          sumSkid(q.columnIndex(QStringLiteral("SUM_SKID"))), sumItogo(q.columnIndex(QStringLiteral("SUM_ITOGO"))),
          kod(q.columnIndex(QStringLiteral("KOD"))), dost(q.columnIndex(QStringLiteral("ID_DOST"))) {}
};

// The columns of an archived line that a paid check keeps.
struct LineColumns {
    int order, dish, kol, porc, cena, cenaZakup, prim, otv, otvKuh, notSkid, postSkid, mod, izm;
    explicit LineColumns(const DbRow& q)
        : order(q.columnIndex(QStringLiteral("ID_STOL"))), dish(q.columnIndex(QStringLiteral("ID_BL"))),
          kol(q.columnIndex(QStringLiteral("KOLR"))), porc(q.columnIndex(QStringLiteral("PORC"))),
          cena(q.columnIndex(QStringLiteral("CENA"))), cenaZakup(q.columnIndex(QStringLiteral("CENAZAKUP"))),
          prim(q.columnIndex(QStringLiteral("PRIM"))), otv(q.columnIndex(QStringLiteral("OTV"))),
          otvKuh(q.columnIndex(QStringLiteral("OTVKUH"))), notSkid(q.columnIndex(QStringLiteral("NOTSKID"))),
          postSkid(q.columnIndex(QStringLiteral("POSTSKID"))), mod(q.columnIndex(QStringLiteral("IDMOD"))),
          izm(q.columnIndex(QStringLiteral("DAT_IZM"))) {}
};

// Whether each check's lines came in position order. Through the index of
// the lines they do, and a check's lines taken as they came are then its
// lines in position order, those of one position as they came.
struct PositionOrder {
    std::vector<qint32> last;
    std::vector<char> outOfOrder;
    bool anyOutOfOrder = false;
    void reset(size_t checks) {
        last.assign(checks, INT32_MIN);
        outOfOrder.assign(checks, 0);
    }
    void note(qint32 check, qint32 poz) {
        qint32& l = last[size_t(check)];
        if (poz < l) {
            outOfOrder[size_t(check)] = 1;
            anyOutOfOrder = true;
        }
        l = poz;
    }
};

} // namespace

namespace {

// The workers by key: name and role, read once, so that each check shares its
// worker's name.
using WorkerNames = std::unordered_map<qint32, std::pair<QString, quint8>>;

// Makes what a long read brings from its rows, in the order they came. Once
// a batch of rows came, the rows go over in batches to a thread of its own,
// which makes them (their allocations the bulk of the work) while the next
// rows are still being fetched; the rows of a short read are made by the
// reading thread once the read is over.
template <class Raw>
class RowMaker {
public:
    static constexpr size_t kBatch = 1024;

    explicit RowMaker(std::function<void(Raw&)> make) : make_(std::move(make)) { batch_.reserve(kBatch); }
    ~RowMaker() {
        try {
            stop(false);
        } catch (...) {}
    }
    RowMaker(const RowMaker&) = delete;
    RowMaker& operator=(const RowMaker&) = delete;

    // On the reading thread: one row more.
    void add(Raw&& raw) {
        batch_.push_back(std::move(raw));
        if (batch_.size() == kBatch)
            handOver();
    }

    // Once the read is over (`readEnded`, on the reading thread) or given up
    // (on any thread, also while the read goes on): what the read left is
    // made, and the thread ends. Rethrows what the thread threw.
    void stop(bool readEnded) {
        const std::lock_guard stopping(stopMu_);
        bool started = false;
        {
            const std::lock_guard lock(mu_);
            started = thread_.joinable();
            if (readEnded && started && !batch_.empty())
                queue_.push_back(std::move(batch_));
            closed_ = true;
        }
        if (!started) {
            // A read given up may still be adding rows: they are left to it.
            if (readEnded) {
                for (Raw& raw : batch_)
                    make_(raw);
                batch_.clear();
            }
            return;
        }
        ready_.notify_one();
        thread_.join();
        if (error_)
            std::rethrow_exception(error_);
    }

    // Stops the maker when the caller leaves before the read ended.
    struct Stopped {
        RowMaker& maker;
        ~Stopped() {
            try {
                maker.stop(false);
            } catch (...) {}
        }
    };

private:
    void handOver() {
        if (!inline_) {
            std::vector<Raw> next;
            {
                const std::lock_guard lock(mu_);
                if (closed_) {
                    batch_.clear(); // the read was given up: nobody waits for its rows
                    return;
                }
                if (!thread_.joinable()) {
                    try {
                        thread_ = std::thread([this] { run(); });
                    } catch (const std::system_error&) {
                        inline_ = true;
                    }
                }
                if (!inline_) {
                    queue_.push_back(std::move(batch_));
                    if (!spare_.empty()) {
                        next = std::move(spare_.back());
                        spare_.pop_back();
                    }
                }
            }
            if (!inline_) {
                ready_.notify_one();
                next.reserve(kBatch);
                batch_ = std::move(next);
                return;
            }
        }
        // No thread could be started: the reading thread makes the rows.
        for (Raw& raw : batch_)
            make_(raw);
        batch_.clear();
    }

    void run() {
        try {
            for (;;) {
                std::vector<Raw> batch;
                {
                    std::unique_lock lock(mu_);
                    ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
                    if (queue_.empty())
                        return;
                    batch = std::move(queue_.front());
                    queue_.pop_front();
                }
                for (Raw& raw : batch)
                    make_(raw);
                batch.clear();
                const std::lock_guard lock(mu_);
                spare_.push_back(std::move(batch));
            }
        } catch (...) {
            error_ = std::current_exception();
            const std::lock_guard lock(mu_);
            closed_ = true; // what the read still hands over is not made
        }
    }

    const std::function<void(Raw&)> make_;
    std::mutex stopMu_;      // one stop at a time
    std::vector<Raw> batch_; // the reading thread's
    bool inline_ = false;    // the reading thread's: no thread could be started
    std::mutex mu_;
    std::condition_variable ready_;
    std::thread thread_;                  // started under mu_
    std::deque<std::vector<Raw>> queue_;  // under mu_
    std::vector<std::vector<Raw>> spare_; // emptied batches, under mu_
    bool closed_ = false;                 // under mu_
    std::exception_ptr error_;            // the thread's, read after it ended
};

// A paid order as the server sent it, before it is made a check.
struct RawCheck {
    TDateTime dat;
    CheckAmounts sums;
    qint32 id, ob, nom, nchet, klient, skidka, dost;
    QString kod;
};

// The checks of a load in payment time, then key, and each check's place in
// that order by its key.
struct CheckIndex {
    std::vector<AListKas*> at;
    // The last of a key twice, as a map filled in read order would keep.
    std::unordered_map<qint32, qint32> of;
};

// Sorted here: the server would sort the whole read before it sends its first
// row.
CheckIndex SortAndIndexChecks(std::vector<std::unique_ptr<AListKas>>& read) {
    std::stable_sort(read.begin(), read.end(),
                     [](const std::unique_ptr<AListKas>& a, const std::unique_ptr<AListKas>& b) {
                         return a->Dat < b->Dat || (a->Dat == b->Dat && a->ID < b->ID);
                     });
    CheckIndex index;
    index.at.reserve(read.size());
    index.of.reserve(read.size());
    for (const auto& k : read) {
        index.of[k->ID] = qint32(index.at.size());
        index.at.push_back(k.get());
    }
    return index;
}

// The names of the dishes, their units and the modifiers, read once: the
// lines themselves then travel without them.
struct LineNames {
    std::unordered_map<qint32, std::pair<QString, QString>> dishes;
    std::unordered_map<qint32, QString> modifiers;
};

// The lines of the checks of a load as they came.
struct PaidLines {
    // Each check's lines as they came.
    std::vector<StolBList> of;
    PositionOrder order;
    // Each line as it came: its check and position.
    std::vector<std::pair<qint32, qint32>> came;
};

// An archived line as the server sent it, before it is made a line.
struct RawLine {
    TDateTime izm;
    double porc, kol, cena, cenaZakup;
    qint32 check, poz, dish, otv, otvKuh, prim, mod, notSkid, postSkid;
};

// The quantity of each check's line, without the lines themselves.
struct PaidQuantities {
    struct Line {
        qint32 check, poz;
        double kol;
    };
    std::vector<Line> came;
    PositionOrder order;
};

// What a period's load reads, in turn, on the database thread: the names it
// shares out, the paid orders, then their lines (or only their quantities).
// The receivers fill it there; the caller takes it once the reads are over.
struct PeriodLoad {
    explicit PeriodLoad(bool withLines) : withLines(withLines) {}

    const bool withLines;
    WorkerNames workers;
    LineNames names; // with the lines only

    std::vector<std::unique_ptr<AListKas>> read;
    std::optional<CheckColumns> checkColumns;
    RowMaker<RawCheck> checkMaker{[this](RawCheck& r) { makeCheck(r); }};
    CheckIndex checks;

    PaidLines lines;
    std::optional<LineColumns> lineColumns;
    int poz = -1;
    qint32 lastOrder = 0;
    qint32 check = -1;
    RowMaker<RawLine> lineMaker{[this](RawLine& r) { makeLine(r); }};

    PaidQuantities quantities;

    void makeCheck(RawCheck& r) {
        auto k = std::make_unique<AListKas>();
        k->ID = r.id;
        k->ID_OB = r.ob;
        if (const auto w = workers.find(k->ID_OB); w != workers.end()) {
            k->Naim_OB = w->second.first;
            k->Otvets = w->second.second;
        }
        k->Dat = r.dat;
        k->NStol = r.nom;
        k->NChek = r.nchet;
        k->Klient = Byte(r.klient);
        k->Skidka = Byte(r.skidka);
        SetRoundedAmounts(*k, r.sums);
        k->Kod = std::move(r.kod);
        k->ID_Dost = r.dost;
        read.push_back(std::move(k));
    }

    void checkRow(const DbRow& q) {
        if (!checkColumns)
            checkColumns.emplace(q);
        const CheckColumns& c = *checkColumns;
        checkMaker.add({q.realAt(c.dat),
                        {q.realAt(c.obsluz), q.realAt(c.avans), q.realAt(c.nal), q.realAt(c.sdacha), q.realAt(c.summa),
                         q.realAt(c.sumSkid), q.realAt(c.sumItogo)},
                        q.intAt(c.id),
                        q.intAt(c.ob),
                        q.intAt(c.nom),
                        q.intAt(c.nchet),
                        q.intAt(c.klient),
                        q.intAt(c.skidka),
                        q.intAt(c.dost),
                        q.textAt(c.kod)});
    }

    // Once the paid orders are read: they are made and put in order. False
    // when there are none (nothing more is read then).
    bool checksRead() {
        checkMaker.stop(true);
        if (read.empty())
            return false;
        checks = SortAndIndexChecks(read);
        if (withLines) {
            lines.of.resize(checks.at.size());
            lines.order.reset(checks.at.size());
            lines.came.reserve(checks.at.size() * 5);
        } else {
            quantities.came.reserve(checks.at.size() * 5);
            quantities.order.reset(checks.at.size());
        }
        return true;
    }

    // As a stored order's line is read, less what a paid line lacks: it was
    // given out whole, so nothing of it waits in the kitchen.
    void makeLine(RawLine& raw) {
        auto line = std::make_unique<AListStolB>();
        line->DAT_IZM = raw.izm;
        line->ID = raw.dish;
        line->Porc = raw.porc;
        line->Kol = raw.kol;
        line->Cena = RoundMoney(raw.cena);
        line->CenaKalk = Round2(raw.cenaZakup);
        line->Otvets = Byte(raw.otv);
        line->OtvKuh = raw.otvKuh;
        line->Prim = Byte(raw.prim);
        line->IDModif = raw.mod;
        line->NotSkid = raw.notSkid == 1;
        line->PostSkid = quint8(std::clamp(raw.postSkid, 0, 100));
        if (auto d = names.dishes.find(line->ID); d != names.dishes.end()) {
            line->Naim = line->Naim_nBl = d->second.first;
            line->EdIzm = d->second.second;
        }
        if (line->IDModif)
            if (auto m = names.modifiers.find(line->IDModif); m != names.modifiers.end())
                line->Modif = m->second;
        lines.order.note(raw.check, raw.poz);
        lines.came.emplace_back(raw.check, raw.poz);
        lines.of[size_t(raw.check)].push_back(std::move(line));
    }

    void lineRow(const DbRow& q) {
        if (!lineColumns) {
            lineColumns.emplace(q);
            poz = q.columnIndex(QStringLiteral("POZ"));
        }
        const LineColumns& c = *lineColumns;
        // The lines come order by order: the map is asked once per order.
        const qint32 order = q.intAt(c.order);
        if (order != lastOrder || check < 0) {
            const auto it = checks.of.find(order);
            check = it == checks.of.end() ? -1 : it->second;
            lastOrder = order;
        }
        if (check < 0)
            return;
        lineMaker.add({q.realAt(c.izm), q.realAt(c.porc), q.realAt(c.kol), q.realAt(c.cena), q.realAt(c.cenaZakup),
                       check, q.intAt(poz), q.intAt(c.dish), q.intAt(c.otv), q.intAt(c.otvKuh), q.intAt(c.prim),
                       q.intAt(c.mod), q.intAt(c.notSkid), q.intAt(c.postSkid)});
    }

    void quantityRow(const DbRow& q) {
        // Columns as selected.
        if (auto it = checks.of.find(q.intAt(0)); it != checks.of.end()) {
            const qint32 p = q.intAt(1);
            quantities.order.note(it->second, p);
            quantities.came.push_back({it->second, p, q.realAt(2)});
        }
    }

    // Stops the makers when the caller leaves before the reads ended.
    struct Stopped {
        PeriodLoad& load;
        ~Stopped() {
            for (auto stop :
                 {+[](PeriodLoad& l) { l.checkMaker.stop(false); }, +[](PeriodLoad& l) { l.lineMaker.stop(false); }})
                try {
                    stop(load);
                } catch (...) {}
        }
    };
};

// The reads of a load, in the order they run. The lines come as the server
// finds them (a sort on its side would hold back the first row until all are
// read): through the index of the lines, each order's in position order, so
// that only an order whose positions came out of order is sorted afterwards.
// What a paid line no longer needs (the kitchen's printed and ready marks)
// stays on the server.
void AddPeriodReads(DbReads& reads, const std::shared_ptr<PeriodLoad>& load, const QString& where) {
    reads.add(QStringLiteral("select ID, NAME, OTV from OB"), [load](const DbRow& q) {
        load->workers[q.intAt(0)] = {q.textAt(1), Byte(q.intAt(2))};
    });
    if (load->withLines) {
        reads.add(QStringLiteral(
                      "select BLUDO.ID, BLUDO.NAZVA, EDIZM.NAME from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED"),
                  [load](const DbRow& q) {
                      load->names.dishes[q.intAt(0)] = {q.textAt(1), q.textAt(2)};
                  });
        reads.add(QStringLiteral("select ID, MODIF from MODIFT"),
                  [load](const DbRow& q) { load->names.modifiers[q.intAt(0)] = q.textAt(1); });
    }
    reads.add(
        QStringLiteral("select STOL.ID, STOL.ID_OB, STOL.DAT_OPL, STOL.NOM, STOL.NCHET, "
                       "STOL.KLIENT, STOL.SKIDKA, STOL.OBSLUZ, STOL.AVANS, STOL.NAL, STOL.SDACHA, STOL.SUMMA, "
                       "STOL.SUM_SKID, STOL.SUM_ITOGO, KLSKID.KOD, STOL.ID_DOST "
                       "from STOL left join KLSKID on STOL.IDKL=KLSKID.ID where ") +
            where,
        [load](const DbRow& q) { load->checkRow(q); }, [load] { return load->checksRead(); });
    if (load->withLines)
        reads.add(
            QStringLiteral("select STOLBARH.ID_STOL, STOLBARH.POZ, STOLBARH.ID_BL, STOLBARH.KOLR, "
                           "STOLBARH.PORC, STOLBARH.CENA, STOLBARH.CENAZAKUP, STOLBARH.PRIM, STOLBARH.OTV, "
                           "STOLBARH.OTVKUH, STOLBARH.NOTSKID, STOLBARH.POSTSKID, STOLBARH.IDMOD, "
                           "STOLBARH.DAT_IZM from STOL join STOLBARH on STOLBARH.ID_STOL=STOL.ID where ") +
                where,
            [load](const DbRow& q) { load->lineRow(q); },
            [load] {
                load->lineMaker.stop(true);
                return true;
            });
    else
        reads.add(QStringLiteral("select STOLBARH.ID_STOL, STOLBARH.POZ, STOLBARH.KOLR from STOL join STOLBARH on "
                                 "STOLBARH.ID_STOL=STOL.ID where ") +
                      where,
                  [load](const DbRow& q) { load->quantityRow(q); });
}

// The quantity of every check without its lines, added up in position order,
// as the lines would be: the grouped reports count it without the lines
// themselves.
void AddUpQuantities(PaidQuantities& quantities, const CheckIndex& checks) {
    std::vector<PaidQuantities::Line>& came = quantities.came;
    if (quantities.order.anyOutOfOrder)
        std::stable_sort(came.begin(), came.end(), [](const PaidQuantities::Line& a, const PaidQuantities::Line& b) {
            return a.check < b.check || (a.check == b.check && a.poz < b.poz);
        });
    for (const PaidQuantities::Line& x : came)
        checks.at[size_t(x.check)]->KolBl = RoundQty(checks.at[size_t(x.check)]->KolBl + x.kol);
}

// The lines of each check whose positions came out of order put in position
// order, those of one position as they came.
void PutLinesInPositionOrder(PaidLines& l) {
    if (!l.order.anyOutOfOrder)
        return;
    std::unordered_map<qint32, std::vector<qint32>> positions;
    for (const auto& [check, poz] : l.came)
        if (l.order.outOfOrder[size_t(check)])
            positions[check].push_back(poz);
    for (const auto& entry : positions) {
        const std::vector<qint32>& poz = entry.second;
        StolBList& of = l.of[size_t(entry.first)];
        std::vector<size_t> order(of.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&poz](size_t a, size_t b) { return poz[a] < poz[b]; });
        StolBList sorted;
        sorted.reserve(of.size());
        for (size_t i : order)
            sorted.push_back(std::move(of[i]));
        of = std::move(sorted);
    }
}

// Each check takes its lines and their quantity.
void GiveChecksTheirLines(PaidLines& l, const CheckIndex& checks) {
    for (size_t i = 0; i < checks.at.size(); ++i) {
        if (l.of[i].empty())
            continue;
        AListKas& check = *checks.at[i];
        for (const auto& line : l.of[i])
            check.KolBl = RoundQty(check.KolBl + line->Kol);
        check.PLStol = std::move(l.of[i]);
    }
}

} // namespace

void LoadPaidChecksFromDb(OwnedList<AListKas>& list, const PaidChecksQuery& query) {
    const auto load = std::make_shared<PeriodLoad>(query.withLines);
    const PeriodLoad::Stopped stopped{*load};
    DbReads reads;
    AddPeriodReads(reads, load, PaidWhere(query));
    reads.run();
    if (load->read.empty())
        return;
    if (query.withLines) {
        PutLinesInPositionOrder(load->lines);
        GiveChecksTheirLines(load->lines, load->checks);
    } else {
        AddUpQuantities(load->quantities, load->checks);
    }
    list.reserve(list.size() + load->read.size());
    for (auto& k : load->read)
        list.push_back(std::move(k));
}

TDateTime DbShiftStart(qint32 comp) {
    TDateTime zav = 0;
    qint32 vers = 0;
    {
        DbQuery q(
            QStringLiteral("select ZAKDEN.VREMZKR, COMPI.VERS from ZAKDEN left join COMPI on ZAKDEN.COMP=COMPI.ID "
                           "where ZAKDEN.ID=(select max(ZAKDEN.ID) from ZAKDEN where ZAKDEN.") +
            TheDbGlobals().ZavedFilterSql + QStringLiteral(")"));
        if (q.execFirst()) {
            zav = q.realField(QStringLiteral("VREMZKR"));
            vers = q.intField(QStringLiteral("VERS"));
        }
        q.finish();
    }
    TDateTime own = 0;
    {
        DbQuery q(QStringLiteral("select VREMZKR from ZAKDEN where ID=(select max(ID) from ZAKDEN where COMP=") +
                  SqlInt(comp) + QStringLiteral(")"));
        if (q.execFirst())
            own = q.realField(QStringLiteral("VREMZKR"));
        q.finish();
    }
    if (zav > own && vers == 213)
        return zav;
    return own;
}

qint32 InsertCashMovement(qint32 comp, TDateTime time, double amount, const QString& text) {
    DbQuery q(QStringLiteral(
        "insert into KASDVIZ (ID_ZAV, COMP, DAT, SUMMA, NAIM) values (:f0, :f1, :f2, :f3, :f4) returning ID"));
    q.setInt(0, TheSettings().CurZavedId);
    q.setInt(1, comp);
    q.setTime(2, time);
    q.setReal(3, RoundMoney(amount));
    q.setTextIfNotEmpty(4, text.left(100));
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    return id;
}

void LoadCashMovements(OwnedList<AListKas>& list, qint32 comp, TDateTime start, TDateTime end) {
    QString sql = QStringLiteral("select ID, DAT, SUMMA, NAIM from KASDVIZ where ID_ZAV=") + Zav() +
                  QStringLiteral(" and COMP=") + SqlInt(comp) + QStringLiteral(" and DAT>") + SqlReal(start);
    if (end > 0)
        sql += QStringLiteral(" and DAT<=") + SqlReal(end);
    DbQuery q(sql + QStringLiteral(" order by DAT, ID"));
    q.exec();
    while (q.next()) {
        auto k = std::make_unique<AListKas>();
        k->ID = q.intField(QStringLiteral("ID"));
        k->Dat = q.realField(QStringLiteral("DAT"));
        k->NStol = -1;
        k->NChek = 0;
        k->Naim_OB = q.textField(QStringLiteral("NAIM"));
        const double amount = RoundMoney(q.realField(QStringLiteral("SUMMA")));
        k->Nalich = k->Summa = k->Sum_Itg = amount;
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->Naim = line->Naim_nBl = k->Naim_OB;
        line->DAT_OTM = line->DAT_IZM = k->Dat;
        line->Cena = line->CenaKalk = amount;
        line->NotSkid = false;
        k->PLStol.push_back(std::move(line));
        list.push_back(std::move(k));
    }
    q.finish();
}

std::map<qint32, OwedCheckRow> ReadOwedCheckRows(const std::set<qint32>& keys) {
    std::map<qint32, OwedCheckRow> rows;
    constexpr size_t kPerRead = 500; // well inside the server's limit of a list
    for (auto it = keys.begin(); it != keys.end();) {
        QStringList list;
        for (; it != keys.end() && size_t(list.size()) < kPerRead; ++it)
            list << SqlInt(*it);
        DbQuery q(QStringLiteral("select STOL.ID, STOL.NOM, STOL.DAT_OPL, KLSKID.KOD, STOL.ID_DOST from STOL "
                                 "left join KLSKID on STOL.IDKL=KLSKID.ID where STOL.ID in (") +
                  list.join(QLatin1Char(',')) + QLatin1Char(')'));
        q.exec();
        while (q.next()) {
            OwedCheckRow& r = rows[q.intField(QStringLiteral("ID"))];
            r.nom = q.intField(QStringLiteral("NOM"));
            r.paid = !q.isNull(QStringLiteral("DAT_OPL"));
            r.kod = q.textField(QStringLiteral("KOD"));
            r.dost = q.intField(QStringLiteral("ID_DOST"));
        }
        q.finish();
    }
    return rows;
}

DbCashTotals LoadCashTotalsFromDb(qint32 comp, TDateTime start, TDateTime end) {
    DbCashTotals t;
    {
        DbQuery q(QStringLiteral(
                      "select DAT_OPL, SUM_ITOGO, NAL, SDACHA, AVANS from STOL where (UDAL_DT is null) and ID_ZAV=") +
                  Zav() + QStringLiteral(" and COMP=") + SqlInt(comp) + QStringLiteral(" and DAT_OPL>=") +
                  SqlReal(start) + QStringLiteral(" and DAT_OPL<=") + SqlReal(end) +
                  QStringLiteral(" order by DAT_OPL, ID"));
        q.exec();
        // Summed here, by the money rounding after every addition, as the
        // local totals are.
        while (q.next()) {
            t.total = RoundMoney(t.total + RoundMoney(q.realField(QStringLiteral("SUM_ITOGO"))));
            t.cash = RoundMoney(t.cash + RoundMoney(RoundMoney(q.realField(QStringLiteral("NAL"))) -
                                                    RoundMoney(q.realField(QStringLiteral("SDACHA")))));
            t.advance = RoundMoney(t.advance + RoundMoney(q.realField(QStringLiteral("AVANS"))));
        }
        q.finish();
    }
    DbQuery q(QStringLiteral("select SUMMA from KASDVIZ where ID_ZAV=") + Zav() + QStringLiteral(" and COMP=") +
              SqlInt(comp) + QStringLiteral(" and DAT>=") + SqlReal(start) + QStringLiteral(" and DAT<=") +
              SqlReal(end) + QStringLiteral(" order by DAT, ID"));
    q.exec();
    while (q.next()) {
        const double a = RoundMoney(q.realField(QStringLiteral("SUMMA")));
        t.total = RoundMoney(t.total + a);
        t.cash = RoundMoney(t.cash + a);
    }
    q.finish();
    return t;
}

qint32 FindPaidCheckId(qint32 checkNumber, qint32 day) {
    QString sql = QStringLiteral("select ID, DAT_OPL from STOL where NCHET=") + SqlInt(checkNumber) +
                  QStringLiteral(" and ") + TheDbGlobals().ZavedFilterSql;
    if (day >= 10000)
        sql +=
            QStringLiteral(" and DAT_OPL>=") + SqlInt(day) + QStringLiteral(" and DAT_OPL<") + SqlInt(qint64(day) + 1);
    sql += QStringLiteral(" and (DAT_OPL is not null) and (UDAL_DT is null) order by DAT_OPL desc, ID desc");
    DbQuery q(sql);
    const qint32 id = q.execFirst() ? q.intField(QStringLiteral("ID")) : 0;
    q.finish();
    return id;
}

namespace {

// The check's row with its sums after a return. Sums given as a drop
// (`sign` 1) or a drop taken back (`sign` -1) change the row's sums as they
// stand; the row is locked for that, so that of two workstations returning
// from one check at once the second is told of the conflict.
void WriteReturnedCheckSums(qint32 checkKey, const ReturnedCheckSums& given, TDateTime time, int sign = 1) {
    ReturnedCheckSums sums = given;
    if (given.drop) {
        DbQuery q(QStringLiteral("select SUMMA, SUM_SKID, SUM_ITOGO, NAL, OBSLUZ from STOL where ID=") +
                  SqlInt(checkKey) + QStringLiteral(" with lock"));
        if (!q.execFirst()) {
            q.finish();
            return;
        }
        sums.gross = RoundMoney(q.realField(QStringLiteral("SUMMA")) - sign * given.gross);
        sums.discount = RoundMoney(q.realField(QStringLiteral("SUM_SKID")) - sign * given.discount);
        sums.total = RoundMoney(q.realField(QStringLiteral("SUM_ITOGO")) - sign * given.total);
        sums.net = RoundMoney(sums.total - q.realField(QStringLiteral("OBSLUZ")));
        sums.cash = RoundMoney(q.realField(QStringLiteral("NAL")) - sign * given.cash);
        q.finish();
    }
    DbQuery up(
        QStringLiteral("update STOL set SUMMA=:f0, SUM_SKID=:f1, SUM_ITOGO=:f2, NAL=:f3, DAT_IZM=:f4 where ID=") +
        SqlInt(checkKey));
    up.setMoney(0, sums.gross);
    up.setMoney(1, sums.discount);
    if (sums.net >= 0.01)
        up.setReal(2, sums.total);
    // The check keeps its cash: only a cash refund lowers it.
    up.setMoney(3, sums.cash);
    up.setTime(4, time);
    up.exec();
    up.finish();
}

// The stored positions of the check's lines, in order: a line is found by
// its own position, whatever gaps the positions have.
std::vector<qint32> StoredPositions(qint32 checkKey) {
    std::vector<qint32> positions;
    DbQuery q(QStringLiteral("select POZ from STOLBARH where ID_STOL=") + SqlInt(checkKey) +
              QStringLiteral(" order by POZ"));
    q.exec();
    while (q.next())
        positions.push_back(q.intField(QStringLiteral("POZ")));
    q.finish();
    return positions;
}

// A returned quantity is compared with what is left to the thousandth.
constexpr double kQtyTolerance = 0.0005;

} // namespace

StoredReturn StoreReturnInDb(const AListKas& check, const std::vector<ReturnedLine>& lines,
                             const ReturnedCheckSums& sums, TDateTime time, qint32 comp, bool restoreDishes) {
    StoredReturn result;
    DbTransaction tr;
    const std::vector<qint32> positions = StoredPositions(check.ID);
    for (const ReturnedLine& r : lines) {
        // The line gives up its quantity only while it still holds it: of two
        // workstations returning the same line, the second finds it taken.
        if (r.index < 0 || size_t(r.index) >= positions.size())
            return result;
        const int claimed =
            DbExecCount(QStringLiteral("update STOLBARH set KOLR=KOLR-") + FloatToDotTextNoTrim(r.quantity) +
                        QStringLiteral(" where ID_BL=") + SqlInt(r.dish) + QStringLiteral(" and ID_STOL=") +
                        SqlInt(check.ID) + QStringLiteral(" and POZ=") + SqlInt(positions[size_t(r.index)]) +
                        QStringLiteral(" and KOLR>=") + FloatToDotTextNoTrim(r.quantity - kQtyTolerance));
        if (claimed != 1)
            return result; // the transaction rolls back what was claimed so far
        if (restoreDishes) {
            qint32 type = 0;
            TDateTime deleted = 0;
            {
                DbQuery q(QStringLiteral("select ID, ID_TIP, UDAL_DT from BLUDO where ID=") + SqlInt(r.dish));
                if (q.execFirst()) {
                    type = q.intField(QStringLiteral("ID_TIP"));
                    deleted = q.realField(QStringLiteral("UDAL_DT"));
                }
                q.finish();
            }
            if (deleted > 9999) {
                TDateTime typeDeleted = 0;
                {
                    DbQuery q(QStringLiteral("select UDAL_DT from TIP where ID=") + SqlInt(type));
                    if (q.execFirst())
                        typeDeleted = q.realField(QStringLiteral("UDAL_DT"));
                    q.finish();
                }
                DbExec(QStringLiteral("update BLUDO set UDAL_DT=null where ID=") + SqlInt(r.dish));
                DbExec(QStringLiteral("update TIP set UDAL_DT=null where ID=") + SqlInt(type));
                result.restored.push_back({false, r.dish, deleted});
                if (typeDeleted > 9999)
                    result.restored.push_back({true, type, typeDeleted});
            }
        }
        DbQuery ins(QStringLiteral("insert into VOZVTOV (ID_ZAVED, COMP, KASS, NDOC, DAT, IDBL, KOL, CENA) "
                                   "values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7) returning ID"));
        ins.setInt(0, TheSettings().CurZavedId);
        ins.setInt(1, comp);
        ins.setInt(2, check.NStol + 1);
        ins.setText(3, QString::number(check.NChek));
        ins.setTime(4, time);
        ins.setInt(5, r.dish);
        ins.setQty(6, r.quantity);
        ins.setMoney(7, r.amount);
        ins.exec();
        result.keys.push_back(ins.intField(QStringLiteral("ID")));
        ins.finish();
    }
    WriteReturnedCheckSums(check.ID, sums, time);
    tr.commit();
    result.stored = true;
    return result;
}

bool TakeBackReturnInDb(const AListKas& check, const std::vector<ReturnedLine>& lines, const ReturnedCheckSums& drop,
                        TDateTime time, qint32 comp, const std::vector<RestoredMenuRow>& restored) {
    DbTransaction tr;
    int rows = 0;
    {
        DbQuery del(QStringLiteral("delete from VOZVTOV where COMP=") + SqlInt(comp) +
                    QStringLiteral(" and NDOC=:f0 and DAT=:f1"));
        del.setText(0, QString::number(check.NChek));
        del.setReal(1, time);
        del.exec();
        rows = del.rowsAffected();
        del.finish();
    }
    if (rows == 0)
        return false; // never stored, or taken back already
    const std::vector<qint32> positions = StoredPositions(check.ID);
    for (const ReturnedLine& r : lines)
        if (r.index >= 0 && size_t(r.index) < positions.size())
            DbExec(QStringLiteral("update STOLBARH set KOLR=KOLR+") + FloatToDotTextNoTrim(r.quantity) +
                   QStringLiteral(" where ID_BL=") + SqlInt(r.dish) + QStringLiteral(" and ID_STOL=") +
                   SqlInt(check.ID) + QStringLiteral(" and POZ=") + SqlInt(positions[size_t(r.index)]));
    // What the return brought back from the deleted goes again, unless
    // someone deleted it meanwhile.
    for (const RestoredMenuRow& m : restored) {
        DbQuery q(QStringLiteral("update ") + (m.type ? QStringLiteral("TIP") : QStringLiteral("BLUDO")) +
                  QStringLiteral(" set UDAL_DT=:f0 where ID=") + SqlInt(m.id) + QStringLiteral(" and UDAL_DT is null"));
        q.setReal(0, m.deleted);
        q.exec();
        q.finish();
    }
    ReturnedCheckSums back = drop;
    back.drop = true;
    WriteReturnedCheckSums(check.ID, back, time, -1);
    tr.commit();
    return true;
}

bool ReturnStoredInDb(qint32 comp, qint32 nchek, TDateTime time) {
    DbQuery q(QStringLiteral("select count(*) as N from VOZVTOV where COMP=") + SqlInt(comp) +
              QStringLiteral(" and NDOC=:f0 and DAT=:f1"));
    q.setText(0, QString::number(nchek));
    q.setReal(1, time);
    q.execFirst();
    const bool stored = q.intField(QStringLiteral("N")) > 0;
    q.finish();
    return stored;
}

struct PendingReturnsWork : DbHandedWork {
    std::vector<PendingReturn> returns; // as the file held them
    std::vector<bool> done;             // one for each of `returns`, under `mu`
    int result = 0;
};

std::shared_ptr<PendingReturnsWork> TakePendingReturnsRetry() {
    if (!QFile::exists(PendingReturnsPath()))
        return nullptr;
    auto w = std::make_shared<PendingReturnsWork>();
    w->returns = LoadPendingReturns();
    if (w->returns.empty())
        return nullptr;
    w->done.assign(w->returns.size(), false);
    return w;
}

void RunPendingReturnsRetry(PendingReturnsWork& w) {
    // Given up, the attempt stops where it is and commits nothing more.
    const DbGiveUpScope scope(w.givenUp);
    for (size_t i = 0; i < w.returns.size(); ++i) {
        if (w.givenUp)
            return;
        const PendingReturn& p = w.returns[i];
        try {
            AListKas check;
            check.ID = p.checkKey;
            check.NStol = p.nstol;
            check.NChek = p.nchek;
            std::vector<ReturnedLine> lines;
            for (const PendingReturnLine& l : p.lines)
                lines.push_back({l.index, l.dish, l.quantity, l.amount});
            const ReturnedCheckSums sums{p.gross, p.discount, p.net, p.total, p.cash};
            if (p.takeBack) {
                TakeBackReturnInDb(check, lines, sums, p.time, p.comp, p.restored);
                qCInfo(lcDb) << "Return of check" << p.nchek << "taken back";
            } else if (!ReturnStoredInDb(p.comp, p.nchek, p.time)) {
                if (StoreReturnInDb(check, lines, sums, p.time, p.comp, p.restoreDishes).stored)
                    qCInfo(lcDb) << "Pending return of check" << p.nchek << "stored";
                else
                    qCCritical(lcDb) << "Pending return of check" << p.nchek
                                     << "not stored: its lines were returned elsewhere meanwhile";
            }
            const std::lock_guard lock(w.mu);
            w.done[i] = true;
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << "Pending return of check" << p.nchek << "still not stored:" << e.what();
        }
    }
    w.ended();
}

namespace {

// One pending return and the same one read from the file again.
bool SameReturn(const PendingReturn& a, const PendingReturn& b) {
    return a.checkKey == b.checkKey && a.nchek == b.nchek && a.comp == b.comp && a.time == b.time &&
           a.takeBack == b.takeBack;
}

} // namespace

int ApplyPendingReturnsRetry(PendingReturnsWork& w) {
    bool finished = false;
    if (!w.takeBack(finished))
        return w.result;
    std::vector<bool> done;
    {
        const std::lock_guard lock(w.mu);
        done = w.done;
    }
    std::vector<const PendingReturn*> gone;
    for (size_t i = 0; i < done.size(); ++i)
        if (done[i])
            gone.push_back(&w.returns[i]);
    w.result = int(gone.size());
    if (gone.empty())
        return w.result;
    // The returns done leave the file as it stands now: one filed while the
    // attempt ran stays.
    std::vector<PendingReturn> filed = LoadPendingReturns();
    const size_t before = filed.size();
    std::erase_if(filed, [&](const PendingReturn& p) {
        return std::any_of(gone.begin(), gone.end(), [&](const PendingReturn* g) { return SameReturn(*g, p); });
    });
    QString error;
    // Not rewritten: the next attempt finds those returns stored and drops them.
    if (filed.size() != before && !SavePendingReturns(filed, &error))
        qCWarning(lcDb).noquote() << "Pending returns not updated:" << error;
    return w.result;
}

int RetryPendingReturns() {
    const std::shared_ptr<PendingReturnsWork> w = TakePendingReturnsRetry();
    if (!w)
        return 0;
    RunPendingReturnsRetry(*w);
    return ApplyPendingReturnsRetry(*w);
}

double DishRemainderFromDb(qint32 dish) {
    DbQuery q(QStringLiteral("select KOLSLR, BESKON from BLUDO where ID=") + SqlInt(dish));
    double r = -1;
    if (q.execFirst() && q.intField(QStringLiteral("BESKON")) == 0)
        r = q.realField(QStringLiteral("KOLSLR"));
    q.finish();
    return r;
}

bool DishExistsInDb(qint32 dish) {
    DbQuery q(QStringLiteral("select ID from BLUDO where ID=") + SqlInt(dish));
    const bool found = q.execFirst();
    q.finish();
    return found;
}

qint32 InsertDayClose(const AListZDen& z, qint32 comp) {
    DbQuery q(QStringLiteral(
        "insert into ZAKDEN (ID_ZAV, COMP, KASDEN, SMENA, VREMNACH, VREMZKR, CHEKOV, GOSTEY, CHEKSKID, GOSTSKID, SUMMSKID, "
        "CHEKOBSL, GOSTOBSL, SUMMOBSL, SUMMA, NALICH, AVANS, CENIK, CENIB, CENIO, CENIKS, SUMMAZKR, CHEKVNES, VNESENDN, "
        "CHEKIZYT, IZYATDN, ZAKRIL) values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9, :f10, :f11, :f12, :f13, "
        ":f14, :f15, :f16, :f17, :f18, :f19, :f20, :f21, :f22, :f23, :f24, :f25, :f26) returning ID"));
    q.setInt(0, TheSettings().CurZavedId);
    q.setInt(1, comp);
    q.setInt(2, z.KasDen);
    q.setInt(3, z.Smena);
    q.setReal(4, z.VremNach);
    q.setReal(5, z.VremZkr);
    q.setInt(6, z.Chekov);
    q.setInt(7, z.Gostey);
    q.setInt(8, z.ChekSkid);
    q.setInt(9, z.GostSkid);
    q.setReal(10, z.SummSkid);
    q.setInt(11, z.ChekObsl);
    q.setInt(12, z.GostObsl);
    q.setReal(13, z.SummObsl);
    q.setReal(14, z.Summa);
    q.setReal(15, z.Nalich);
    q.setReal(16, z.Avans);
    q.setReal(17, z.CeniK);
    q.setReal(18, z.CeniB);
    q.setReal(19, z.CeniO);
    q.setReal(20, z.CeniKs);
    q.setReal(21, z.SummaZkr);
    q.setInt(22, z.ChekVnes);
    q.setReal(23, z.VnesenDn);
    q.setInt(24, z.ChekIzyt);
    q.setReal(25, z.IzyatDn);
    q.setTextIfNotEmpty(26, z.Zakril.left(150));
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    return id;
}

bool DayCloseExists(qint32 comp, qint32 kasDen, qint32 smena) {
    DbQuery q(QStringLiteral("select ID from ZAKDEN where COMP=") + SqlInt(comp) + QStringLiteral(" and KASDEN=") +
              SqlInt(kasDen) + QStringLiteral(" and SMENA=") + SqlInt(smena));
    const bool found = q.execFirst();
    q.finish();
    return found;
}

bool LaterDayCloseExists(qint32 comp, qint32 kasDen) {
    DbQuery q(QStringLiteral("select ID from ZAKDEN where COMP=") + SqlInt(comp) + QStringLiteral(" and KASDEN>") +
              SqlInt(kasDen));
    const bool found = q.execFirst();
    q.finish();
    return found;
}

bool DayCloseTimes(qint32 comp, qint32 kasDen, TDateTime& start, TDateTime& closed) {
    DbQuery q(QStringLiteral("select VREMNACH, VREMZKR from ZAKDEN where COMP=") + SqlInt(comp) +
              QStringLiteral(" and KASDEN=") + SqlInt(kasDen) + QStringLiteral(" order by ID"));
    const bool found = q.execFirst();
    if (found) {
        start = q.realField(QStringLiteral("VREMNACH"));
        closed = q.realField(QStringLiteral("VREMZKR"));
    }
    q.finish();
    return found;
}

void LoadDayCloses(OwnedList<AListZDen>& list, qint32 comp) {
    DbQuery q(QStringLiteral("select * from ZAKDEN where COMP=") + SqlInt(comp) + QStringLiteral(" order by ID"));
    q.exec();
    while (q.next()) {
        auto z = std::make_unique<AListZDen>();
        z->ID = q.intField(QStringLiteral("ID"));
        z->KasDen = q.intField(QStringLiteral("KASDEN"));
        z->Smena = Byte(q.intField(QStringLiteral("SMENA")));
        z->VremNach = q.realField(QStringLiteral("VREMNACH"));
        z->VremZkr = q.realField(QStringLiteral("VREMZKR"));
        z->Chekov = q.intField(QStringLiteral("CHEKOV"));
        z->Gostey = q.intField(QStringLiteral("GOSTEY"));
        z->ChekSkid = q.intField(QStringLiteral("CHEKSKID"));
        z->GostSkid = q.intField(QStringLiteral("GOSTSKID"));
        z->SummSkid = q.realField(QStringLiteral("SUMMSKID"));
        z->ChekObsl = q.intField(QStringLiteral("CHEKOBSL"));
        z->GostObsl = q.intField(QStringLiteral("GOSTOBSL"));
        z->SummObsl = q.realField(QStringLiteral("SUMMOBSL"));
        z->Summa = q.realField(QStringLiteral("SUMMA"));
        z->Nalich = q.realField(QStringLiteral("NALICH"));
        z->Avans = q.realField(QStringLiteral("AVANS"));
        z->CeniK = q.realField(QStringLiteral("CENIK"));
        z->CeniB = q.realField(QStringLiteral("CENIB"));
        z->CeniO = q.realField(QStringLiteral("CENIO"));
        z->CeniKs = q.realField(QStringLiteral("CENIKS"));
        z->SummaZkr = q.realField(QStringLiteral("SUMMAZKR"));
        z->ChekVnes = q.intField(QStringLiteral("CHEKVNES"));
        z->VnesenDn = q.realField(QStringLiteral("VNESENDN"));
        z->ChekIzyt = q.intField(QStringLiteral("CHEKIZYT"));
        z->IzyatDn = q.realField(QStringLiteral("IZYATDN"));
        z->Zakril = q.textField(QStringLiteral("ZAKRIL"));
        list.push_back(std::move(z));
    }
    q.finish();
}
