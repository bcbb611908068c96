#include "core/storage/statefile.h"

#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/field_layout.h"
#include "core/storage/packed_file.h"
#include "core/storage/record_fields.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

using recordfields::LineForm;

namespace {

bool LocalMode() { return TheSettings().DbMode != StorageMode::Network; }

using fieldlayout::Cut;
using fieldlayout::In;
using fieldlayout::Measure;
using fieldlayout::Out;

// The card code's field also carries the order's creation time, after the
// code's NUL and filler, where every reader of the code skips it: a file
// with the time reads in an older program as before, a file without it
// (an older program's, or an order with no time yet) reads here with none,
// and an order without a time is written byte for byte as before.
template <class IO, class O>
void CodeAndCreation(IO& io, O& o) {
    io.Text(o.Kod, 30);
}

template <class O>
void CodeAndCreation(Out& out, O& o) {
    QByteArray created;
    if (o.DAT_SOZD > 9999) {
        quint64 bits = 0;
        std::memcpy(&bits, &o.DAT_SOZD, sizeof bits);
        created.resize(sizeof bits);
        qToLittleEndian<quint64>(bits, created.data());
    }
    out.w.PutTextWithExtra(o.Kod, 30, created);
}

template <class O>
void CodeAndCreation(In& in, O& o) {
    QByteArray extra;
    o.Kod = in.r.GetText(extra);
    if (extra.size() != 8)
        return;
    const quint64 bits = qFromLittleEndian<quint64>(extra.constData());
    double t = 0;
    std::memcpy(&t, &bits, sizeof t);
    t = fielddomain::Time(t);
    if (t > 9999)
        o.DAT_SOZD = t;
}

// The fields of an order before its lines; serves the hall's orders (writing)
// and StoredOrder (reading), which have the same field names.
template <class IO, class O>
void OrderLayout(IO& io, O& o) {
    io.Text(o.Naim_OB, 150);
    io.Byte(o.Otvets);
    io.Flag(o.BPChek);
    io.Int(o.NChek);
    io.Byte(o.Skidka, fieldlayout::kPercent);
    io.Byte(o.Klient);
    CodeAndCreation(io, o);
    io.Real(o.Obsluz, fieldlayout::Num::NotNegative);
    io.Real(o.Avans, fieldlayout::Num::NotNegative);
    io.Real(o.Nalich, fieldlayout::Num::NotNegative);
    io.Real(o.Sdacha, fieldlayout::Num::NotNegative);
    io.Flag(o.IzmObsl);
    io.Int(o.ID_Dost);
}

void WriteOrder(FieldWriter& w, AListStol& order) {
    if (order.PLStol.empty())
        order.NChek = 0;
    Out out{w};
    OrderLayout(out, order);
    fieldlayout::WriteList(
        w, order.PLStol, [](FieldWriter& ww, AListStolB& line) { recordfields::WriteLine(ww, line, LineForm::Order); });
}

// An order as stored; applied to the hall's order only when the whole image
// has been read.
struct StoredOrder {
    QString Naim_OB;
    quint8 Otvets = 0;
    bool BPChek = false;
    qint32 NChek = 0;
    quint8 Skidka = 0;
    quint8 Klient = 0;
    QString Kod;
    TDateTime DAT_SOZD = 0;
    double Obsluz = 0, Avans = 0, Nalich = 0, Sdacha = 0;
    bool IzmObsl = false;
    qint32 ID_Dost = 0;
    StolBList Lines;
};

struct StoredTable {
    QString Prim;
    std::vector<StoredOrder> Orders;
};

struct StoredState {
    qint32 NomCheta = 0;
    std::vector<StoredTable> Tables;
    OwnedList<AListKas> Shift;
};

// The smallest stored table (an empty note, no orders) and order (no lines).
constexpr qsizetype kMinTableRecord = fieldcodec::kMinText + fieldlayout::kCountSize;

qsizetype MinOrderRecord() {
    StoredOrder o;
    Measure m;
    OrderLayout(m, o);
    return m.n + fieldlayout::kCountSize;
}

StoredOrder ReadOrder(FieldReader& r) {
    StoredOrder o;
    In in{r};
    OrderLayout(in, o);
    o.Lines =
        fieldlayout::ReadList<AListStolB>(r, recordfields::MinLineSize(LineForm::Order), recordlimits::kLinesPerOrder,
                                          [](FieldReader& rr) { return recordfields::ReadLine(rr, LineForm::Order); });
    return o;
}

// Throws CorruptImage when anything runs past the image.
StoredState ReadState(FieldReader& r) {
    StoredState st;
    st.NomCheta = r.GetInteger();
    const qint32 tables = r.GetCountLessOne(kMinTableRecord, recordlimits::kTables);
    st.Tables.resize(size_t(tables));
    const qsizetype minOrder = MinOrderRecord();
    for (StoredTable& t : st.Tables) {
        t.Prim = r.GetText();
        const qint32 orders = r.GetCount(minOrder, recordlimits::kOrdersPerTable);
        t.Orders.reserve(size_t(orders));
        for (qint32 j = 0; j < orders; ++j)
            t.Orders.push_back(ReadOrder(r));
    }
    r.GetInteger(); // reserved
    st.Shift = recordfields::ReadCashList(r, LineForm::Shift, recordlimits::kShiftChecks);
    r.SkipClose();
    return st;
}

// The hall's stored values, taken on the UI thread (the texts cut in memory
// as writing cuts them, an order without lines given check number 0), for a
// worker to write while the hall goes on changing. The orders and their
// lines lie in hall order.
struct HallCopy {
    qint32 NomCheta = 0;
    std::vector<QString> notes;      // one for each table
    std::vector<qint32> orderCounts; // one for each table
    std::vector<StoredOrder> orders; // their lines are in `lines`
    std::vector<qint32> lineCounts;  // one for each order
    std::vector<AListStolB> lines;
    bool shift = false; // HranKas: the shift checks are stored
    std::vector<recordfields::CheckCopy> checks;
};

void CopyOrder(AListStol& order, StoredOrder& o) {
    if (order.PLStol.empty())
        order.NChek = 0;
    Cut cut;
    OrderLayout(cut, order);
    o.Naim_OB = order.Naim_OB;
    o.Otvets = order.Otvets;
    o.BPChek = order.BPChek;
    o.NChek = order.NChek;
    o.Skidka = order.Skidka;
    o.Klient = order.Klient;
    o.Kod = order.Kod;
    o.DAT_SOZD = order.DAT_SOZD;
    o.Obsluz = order.Obsluz;
    o.Avans = order.Avans;
    o.Nalich = order.Nalich;
    o.Sdacha = order.Sdacha;
    o.IzmObsl = order.IzmObsl;
    o.ID_Dost = order.ID_Dost;
}

HallCopy CopyHall() {
    Model& m = TheModel();
    HallCopy c;
    c.NomCheta = m.NomCheta;
    size_t orders = 0, lines = 0;
    for (auto& table : m.ListStolK) {
        orders += table->PLStol.size();
        for (auto& order : table->PLStol)
            lines += order->PLStol.size();
    }
    c.notes.reserve(m.ListStolK.size());
    c.orderCounts.reserve(m.ListStolK.size());
    c.orders.resize(orders);
    c.lineCounts.reserve(orders);
    c.lines.reserve(lines);
    Cut cut;
    size_t o = 0;
    for (auto& table : m.ListStolK) {
        cut.Text(table->Prim, 300);
        c.notes.push_back(table->Prim);
        c.orderCounts.push_back(qint32(table->PLStol.size()));
        for (auto& order : table->PLStol) {
            CopyOrder(*order, c.orders[o++]);
            c.lineCounts.push_back(qint32(order->PLStol.size()));
            for (auto& line : order->PLStol)
                c.lines.push_back(recordfields::CopyLine(*line, LineForm::Order));
        }
    }
    c.shift = TheSettings().HranKas;
    if (c.shift)
        c.checks = recordfields::CopyCashList(m.ListKas, LineForm::Shift);
    return c;
}

// The same bytes as BuildStateImage gives for the hall the copy was taken
// of; reads the copy only, so it may run on any thread.
QByteArray EncodeHall(HallCopy& c) {
    FieldWriter w(256 * 1024);
    w.PutVersionTag();
    w.PutInteger(c.NomCheta);
    w.PutCountLessOne(qint32(c.notes.size()));
    Out out{w};
    size_t o = 0, l = 0;
    for (size_t t = 0; t < c.notes.size(); ++t) {
        w.PutText(c.notes[t], 300);
        w.PutCount(c.orderCounts[t]);
        for (qint32 j = 0; j < c.orderCounts[t]; ++j, ++o) {
            OrderLayout(out, c.orders[o]);
            w.PutCount(c.lineCounts[o]);
            for (qint32 k = 0; k < c.lineCounts[o]; ++k)
                recordfields::WriteLine(w, c.lines[l++], LineForm::Order);
        }
    }
    w.PutInteger(0); // reserved
    if (c.shift)
        recordfields::WriteCashList(w, c.checks, LineForm::Shift);
    else
        w.PutCount(0);
    w.PutClose();
    return w.TakeImage();
}

void ApplyOrder(AListStol& order, StoredOrder& o) {
    order.Naim_OB = o.Naim_OB;
    order.Otvets = o.Otvets;
    order.BPChek = o.BPChek;
    order.NChek = o.NChek;
    order.Skidka = o.Skidka;
    order.Klient = o.Klient;
    order.Kod = o.Kod;
    order.DAT_SOZD = o.DAT_SOZD;
    order.Obsluz = o.Obsluz;
    order.Avans = o.Avans;
    order.Nalich = o.Nalich;
    order.Sdacha = o.Sdacha;
    order.IzmObsl = o.IzmObsl;
    order.ID_Dost = o.ID_Dost;
    // The file's lines replace what the order held: reading the file again
    // must not give a second copy of every line.
    order.PLStol.swap(o.Lines);
    if (order.PLStol.empty())
        order.Klient = 1;
    order.ID_OB = 0;
    order.IDKL = 0;
    if (order.BPChek)
        order.BPChekR = true;
}

// A shift check as the file stores it: two checks are the same when every
// stored field and line agrees.
QByteArray StoredBytes(AListKas& check) {
    FieldWriter w(256);
    recordfields::WriteCashRecord(w, check, LineForm::Shift);
    return w.TakeImage();
}

void ApplyState(StoredState& st) {
    Model& m = TheModel();
    if (st.NomCheta > m.NomCheta && !TheSettings().NNomChetaB)
        m.NomCheta = st.NomCheta;
    const StorageHooks& hooks = GetStorageHooks();
    // Tables and orders beyond the hall (never written by this program) are
    // left out.
    const size_t tables = std::min(st.Tables.size(), m.ListStolK.size());
    for (size_t i = 0; i < tables; ++i) {
        AListStolK& table = *m.ListStolK[i];
        StoredTable& t = st.Tables[i];
        table.Prim = t.Prim;
        bool anyLines = false;
        const size_t orders = std::min(t.Orders.size(), table.PLStol.size());
        for (size_t j = 0; j < orders; ++j) {
            ApplyOrder(*table.PLStol[j], t.Orders[j]);
            anyLines = anyLines || !table.PLStol[j]->PLStol.empty();
        }
        if (anyLines && hooks.UpdateTableButton)
            hooks.UpdateTableButton(qint32(i));
    }
    // Shift checks already in memory (the file is read again after a change
    // of establishment) are not added twice. Only what was there before this
    // read counts, each of it once: checks of the file that agree with each
    // other (cash operations of one millisecond) are all kept.
    QHash<QByteArray, int> inMemory;
    for (auto& k : m.ListKas)
        if (k)
            ++inMemory[StoredBytes(*k)];
    for (auto& check : st.Shift) {
        if (!inMemory.isEmpty()) {
            auto it = inMemory.find(StoredBytes(*check));
            if (it != inMemory.end() && it.value() > 0) {
                --it.value();
                continue;
            }
        }
        m.ListKas.push_back(std::move(check));
    }
}

// Reading: once the container was decoded, tagged or not.
void AfterDecode(TDateTime now) {
    Model& m = TheModel();
    if (m.NomCheta < 0 || m.NomCheta > 999999)
        m.NomCheta = 0;
    const Settings& s = TheSettings();
    if (s.IstorZakz) {
        m.StolChanged = false;
        const auto old = std::remove_if(m.ListKas.begin(), m.ListKas.end(),
                                        [&](const auto& k) { return !k || k->Dat + s.IstorZakzD < now; });
        if (old != m.ListKas.end()) {
            m.ListKas.erase(old, m.ListKas.end());
            m.StolChanged = true;
        }
        // A failed rewrite keeps the state marked changed for the next save.
        (void)SaveStateFile();
    } else {
        FreeCashList();
    }
}

} // namespace

QString StateFilePath() { return ThePaths().ExeDirBS + QStringLiteral("Stol.kv9"); }

QByteArray BuildStateImage() {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    FieldWriter w(256 * 1024);
    w.PutVersionTag();
    w.PutInteger(m.NomCheta);
    w.PutCountLessOne(qint32(m.ListStolK.size()));
    for (auto& table : m.ListStolK) {
        w.PutText(table->Prim, 300);
        w.PutCount(qint32(table->PLStol.size()));
        for (auto& order : table->PLStol)
            WriteOrder(w, *order);
    }
    w.PutInteger(0); // reserved
    if (s.HranKas)
        recordfields::WriteCashList(w, m.ListKas, LineForm::Shift);
    else
        w.PutCount(0);
    w.PutClose();
    return w.TakeImage();
}

namespace {

// Writes the hall when it changed, whatever the mode; on the worker with
// background saving on or when `onWorker`.
SaveResult WriteStateFile(bool onWorker = false) {
    Model& m = TheModel();
    const StorageHooks& hooks = GetStorageHooks();
    if (!m.StolChanged)
        return SaveResult::nothingToSave();
    if (!ProgramFolderSet())
        return SaveResult::failed(ProgramFolderUnsetReason());
    m.StolChanged = false;
    // An image too small to shrink is stored as literal items rather than
    // keeping a stale file; the padding keeps it above the missing size.
    auto hall = std::make_shared<HallCopy>(CopyHall());
    SaveResult result;
    if (BackgroundSaving() || onWorker) {
        // The hall is copied here; encoding, packing and writing go to the
        // worker. A failure marks the state changed again when it comes back.
        StateFileSaver().Start(
            StateFilePath(), [hall] { return EncodeHall(*hall); }, kStateFileMissingSize + 1, kOwnerOnly,
            [](const SaveResult& r) {
                if (!r.ok()) {
                    TheModel().StolChanged = true;
                    qCWarning(lcStorage).noquote() << "state file not saved:" << r.reason;
                }
            });
        result = {SaveStatus::Writing, {}};
    } else {
        // A save started on the worker (StartStateFileSave) lands first, so
        // that it cannot replace this newer one.
        StateFileSaver().Wait();
        result = PackAndWriteFile(StateFilePath(), EncodeHall(*hall), kStateFileMissingSize + 1, kOwnerOnly,
                                  CurrentWriteFailureHook());
        if (!result.ok()) {
            m.StolChanged = true;
            return result;
        }
    }
    if (hooks.FocusOrderInput)
        hooks.FocusOrderInput();
    return result;
}

} // namespace

SaveResult SaveStateFile() {
    // In network mode only while the refresh timer runs (not while a read
    // has stopped it).
    if (!(RefreshTimerRunning() || LocalMode()))
        return SaveResult::nothingToSave();
    return WriteStateFile();
}

SaveResult SaveStateFileNow() {
    TheModel().StolChanged = true;
    SaveResult r = WriteStateFile();
    if (r.status == SaveStatus::Writing)
        r = StateFileSaver().Wait();
    return r;
}

SaveResult StartStateFileSave() {
    TheModel().StolChanged = true;
    return WriteStateFile(true);
}

std::unique_ptr<StagedFile> StageStateFile() {
    Model& m = TheModel();
    if (!ProgramFolderSet())
        return nullptr;
    m.StolChanged = false;
    auto hall = std::make_shared<HallCopy>(CopyHall());
    return std::make_unique<StagedFile>(
        StateFilePath(), [hall] { return EncodeHall(*hall); }, kStateFileMissingSize + 1, kOwnerOnly);
}

SaveResult CommitStateFile(StagedFile* staged, bool syncFolder) {
    if (!staged) {
        TheModel().StolChanged = true;
        return SaveResult::failed(ProgramFolderUnsetReason());
    }
    // A save still on its way lands first: the staged image is the newer one.
    StateFileSaver().Wait();
    const SaveResult r = staged->Commit(syncFolder);
    if (!r.ok()) {
        TheModel().StolChanged = true;
        return r;
    }
    if (const StorageHooks& hooks = GetStorageHooks(); hooks.FocusOrderInput)
        hooks.FocusOrderInput();
    return r;
}

FileLoadResult LoadStateFile() {
    StateFileSaver().Wait(); // a save still being written is read back whole
    const TDateTime now = StorageServerNow();
    // No refresh meets the hall while it is read (nor does the save below
    // run in network mode); afterwards the timer runs by its rule.
    RefreshPause reading;
    StoredState st;
    const FileLoadResult result = ReadPackedFile(StateFilePath(), kStateFileMissingSize, [&](FieldReader& r) {
        // A busy hall holds the same dishes, units, notes and waiters at
        // many tables: each text is kept once.
        r.ShareRepeatedTexts();
        st = ReadState(r);
    });
    if (result == FileLoadResult::Missing || result == FileLoadResult::Corrupt)
        return result;
    if (result == FileLoadResult::Loaded)
        ApplyState(st);
    AfterDecode(now);
    return result;
}

FileLoadResult LoadStateFileAtStart() {
    try {
        return LoadStateFile();
    } catch (...) {
        return FileLoadResult::Corrupt;
    }
}

void SaveStateFileOnTimer() {
    // Its own guard, not the refresh timer's state: that timer is off for
    // every order action and every pass, and a save that waited for it would
    // stop with it.
    if (!LocalMode() && RefreshPassOn())
        return;
    // A failure keeps StolChanged set: the next tick tries again.
    const SaveResult r = WriteStateFile();
    if (r.status == SaveStatus::Failed)
        qCWarning(lcStorage).noquote() << "state file not saved:" << r.reason;
}

SaveResult SaveStateFileAtClose() {
    TheModel().StolChanged = true;
    SaveResult r;
    try {
        // In network mode too, although the timers have stopped: table notes,
        // note texts and shift records live only in this file, and the last
        // timed save may be half a minute old.
        r = WriteStateFile();
    } catch (const std::exception& e) {
        r = SaveResult::failed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        r = SaveResult::failed(QStringLiteral("unknown error"));
    }
    // The program ends after this: every save still running is waited for
    // (a data file that could not be written shows its own message).
    DataFileSaver().Wait();
    if (r.status == SaveStatus::Writing)
        r = StateFileSaver().Wait();
    if (r.status == SaveStatus::Failed)
        ReportStorageProblem(StateNotSavedText(r.reason));
    return r;
}

QString StateNotSavedText(const QString& reason) {
    return QStringLiteral("Состояние столов не сохранено (Stol.kv9): %1").arg(reason);
}
