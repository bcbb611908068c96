#include "core/storage/statefile.h"

#include "core/model/model.h"
#include "core/model/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/record_fields.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QFileInfo>

using recordfields::LineForm;

namespace {

constexpr qsizetype kMinTableRecord = 2 + 4;
constexpr qsizetype kMinOrderRecord = 2 + 1 + 1 + 4 + 1 + 1 + 2 + 4 * 8 + 1 + 4 + 4;

bool LocalMode() { return S().DbMode != 2; }

void WriteOrder(FieldWriter& w, AListStol& order) {
    if (order.PLStol.empty())
        order.NChek = 0;
    w.PutText(order.Naim_OB, 150);
    w.PutByte(order.Otvets);
    w.PutFlag(order.BPChek);
    w.PutInteger(order.NChek);
    w.PutByte(order.Skidka);
    w.PutByte(order.Klient);
    w.PutText(order.Kod, 30);
    w.PutReal(order.Obsluz);
    w.PutReal(order.Avans);
    w.PutReal(order.Nalich);
    w.PutReal(order.Sdacha);
    w.PutFlag(order.IzmObsl);
    w.PutInteger(order.ID_Dost);
    w.PutCount(qint32(order.PLStol.size()));
    for (auto& line : order.PLStol)
        recordfields::WriteLine(w, *line, LineForm::Order);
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

StoredOrder ReadOrder(FieldReader& r) {
    StoredOrder o;
    o.Naim_OB = r.GetText();
    o.Otvets = r.GetByte();
    o.BPChek = r.GetFlag();
    o.NChek = r.GetInteger();
    o.Skidka = r.GetByte();
    o.Klient = r.GetByte();
    o.Kod = r.GetText();
    o.Obsluz = r.GetReal();
    o.Avans = r.GetReal();
    o.Nalich = r.GetReal();
    o.Sdacha = r.GetReal();
    o.IzmObsl = r.GetFlag();
    o.ID_Dost = r.GetInteger();
    const qint32 lines = r.GetCount(recordfields::MinLineSize(LineForm::Order));
    o.Lines.reserve(size_t(lines));
    for (qint32 i = 0; i < lines; ++i)
        o.Lines.push_back(recordfields::ReadLine(r, LineForm::Order));
    return o;
}

// Throws CorruptImage when anything runs past the image.
StoredState ReadState(FieldReader& r) {
    StoredState st;
    st.NomCheta = r.GetInteger();
    const qint32 tables = r.GetCountLessOne(kMinTableRecord);
    st.Tables.resize(size_t(tables));
    for (StoredTable& t : st.Tables) {
        t.Prim = r.GetText();
        const qint32 orders = r.GetCount(kMinOrderRecord);
        t.Orders.reserve(size_t(orders));
        for (qint32 j = 0; j < orders; ++j)
            t.Orders.push_back(ReadOrder(r));
    }
    r.GetInteger(); // reserved
    const qint32 shift = r.GetCount(recordfields::kMinCashRecord);
    st.Shift.reserve(size_t(shift));
    for (qint32 i = 0; i < shift; ++i)
        st.Shift.push_back(recordfields::ReadCashRecord(r, LineForm::Shift));
    r.SkipClose();
    return st;
}

void ApplyOrder(AListStol& order, StoredOrder& o) {
    order.Naim_OB = o.Naim_OB;
    order.Otvets = o.Otvets;
    order.BPChek = o.BPChek;
    order.NChek = o.NChek;
    order.Skidka = o.Skidka;
    order.Klient = o.Klient;
    order.Kod = o.Kod;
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

bool SameCheck(const AListKas& a, const AListKas& b) {
    return a.Dat == b.Dat && a.NStol == b.NStol && a.NChek == b.NChek && a.ID_OB == b.ID_OB &&
           a.Summa == b.Summa && a.Sum_Itg == b.Sum_Itg && a.PLStol.size() == b.PLStol.size();
}

void ApplyState(StoredState& st) {
    Model& m = M();
    if (st.NomCheta > m.NomCheta && !S().NNomChetaB)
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
    // of establishment) are not added twice.
    for (auto& check : st.Shift) {
        const bool known = std::any_of(m.ListKas.begin(), m.ListKas.end(),
                                       [&](const auto& k) { return k && SameCheck(*k, *check); });
        if (!known)
            m.ListKas.push_back(std::move(check));
    }
}

// Step 4 of reading: once the container was decoded, tagged or not.
void AfterDecode(TDateTime now) {
    Model& m = M();
    if (m.NomCheta < 0 || m.NomCheta > 999999)
        m.NomCheta = 0;
    const Settings& s = S();
    if (s.IstorZakz) {
        m.StolChanged = false;
        const auto old = std::remove_if(m.ListKas.begin(), m.ListKas.end(), [&](const auto& k) {
            return !k || k->Dat + s.IstorZakzD < now;
        });
        if (old != m.ListKas.end()) {
            m.ListKas.erase(old, m.ListKas.end());
            m.StolChanged = true;
        }
        try {
            SaveStateFile();
        } catch (const FileWriteError&) {
            // The file was read; the rewrite waits for the next save, as the
            // state stays marked changed.
        }
    } else {
        FreeCashList();
    }
}

} // namespace

QString StateFilePath() { return P().ExeDirBS + QStringLiteral("Stol.kv9"); }

QByteArray BuildStateImage() {
    Model& m = M();
    const Settings& s = S();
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
    if (s.HranKas) {
        w.PutCount(qint32(m.ListKas.size()));
        for (auto& check : m.ListKas)
            recordfields::WriteCashRecord(w, *check, LineForm::Shift);
    } else {
        w.PutCount(0);
    }
    w.PutClose();
    return w.TakeImage();
}

void SaveStateFile() {
    Model& m = M();
    const StorageHooks& hooks = GetStorageHooks();
    const bool timerRuns = hooks.RefreshTimerRunning && hooks.RefreshTimerRunning();
    if (!m.StolChanged || !(timerRuns || LocalMode()))
        return;
    m.StolChanged = false;
    try {
        // An image too small to shrink is stored as literal items rather than
        // keeping a stale file; the padding keeps it above the missing size.
        WriteFileAtomic(StateFilePath(), imagefile::Pack(BuildStateImage(), kStateFileMissingSize + 1));
    } catch (...) {
        m.StolChanged = true;
        throw;
    }
    if (hooks.FocusOrderInput)
        hooks.FocusOrderInput();
}

FileLoadResult LoadStateFile() {
    const TDateTime now = StorageServerNow();
    if (!LocalMode()) {
        const StorageHooks& hooks = GetStorageHooks();
        if (hooks.StopRefreshTimer)
            hooks.StopRefreshTimer();
    }
    const QString path = StateFilePath();
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= kStateFileMissingSize)
        return FileLoadResult::Missing;
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return FileLoadResult::Missing;
    QByteArray image;
    const imagefile::Unpacked how = imagefile::Unpack(*bytes, image);
    if (how == imagefile::Unpacked::Corrupt) {
        SetAsideUnreadable(path);
        return FileLoadResult::Corrupt;
    }
    FileLoadResult result = FileLoadResult::WrongTag;
    if (how == imagefile::Unpacked::Ok) {
        FieldReader r(image);
        r.CheckVersionTag();
        StoredState st;
        try {
            st = ReadState(r);
        } catch (const CorruptImage&) {
            SetAsideUnreadable(path);
            return FileLoadResult::Corrupt;
        }
        ApplyState(st);
        result = FileLoadResult::Loaded;
    } else {
        SetAsideUnreadable(path);
    }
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
    try {
        SaveStateFile();
    } catch (...) {
        // StolChanged stays set: the next tick tries again.
    }
}

void SaveStateFileAtClose() {
    M().StolChanged = true;
    try {
        SaveStateFile();
    } catch (...) {
    }
}
