#include "core/storage/historyfile.h"

#include "core/model/model.h"
#include "core/model/paths.h"
#include "core/settings/settings.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/record_fields.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QFileInfo>

using recordfields::LineForm;

namespace {

constexpr qsizetype kMinRemoved = 4 + 8 + 4 + 4 + 2 + 8 + 2 + 2 + 1;
constexpr qsizetype kMinDayClose = 4 + 1 + 8 + 8 + 4 * 4 + 8 + 4 + 4 + 9 * 8 + 4 + 8 + 4 + 8 + 2;
constexpr qsizetype kMinTimeSheet = 4 + 2 + 4 * 8;
constexpr qsizetype kMinReturn = 2 + 8 + 4 + 8 + 8 + 4;

bool HistoryActive() { return S().DbMode != 2 && S().IstorZakz; }

void WriteRemoved(FieldWriter& w, AListUdalBl& u) {
    w.PutInteger(u.ID);
    w.PutTime(u.DatUdl);
    w.PutInteger(u.Stol);
    w.PutInteger(u.NChet);
    w.PutText(u.NaimBl, 150);
    w.PutReal(u.Kol);
    w.PutText(u.Kto, 150);
    w.PutText(u.Prim, 300);
    w.PutByte(u.Spis);
}

std::unique_ptr<AListUdalBl> ReadRemoved(FieldReader& r) {
    auto u = std::make_unique<AListUdalBl>();
    u->ID = r.GetInteger();
    u->DatUdl = r.GetTime();
    u->Stol = r.GetInteger();
    u->NChet = r.GetInteger();
    u->NaimBl = r.GetText();
    u->Kol = r.GetReal();
    u->Kto = r.GetText();
    u->Prim = r.GetText();
    u->Spis = r.GetByte();
    return u;
}

// The reals of a day close in stored order, after GostObsl.
template <class Z>
auto DayCloseReals(Z& z) {
    return std::array{&z.SummObsl, &z.Summa, &z.Nalich, &z.Avans, &z.CeniK,
                      &z.CeniB,    &z.CeniO, &z.CeniKs, &z.SummaZkr};
}

void WriteDayClose(FieldWriter& w, AListZDen& z) {
    w.PutInteger(z.KasDen);
    w.PutByte(z.Smena);
    w.PutTime(z.VremNach);
    w.PutTime(z.VremZkr);
    w.PutInteger(z.Chekov);
    w.PutInteger(z.Gostey);
    w.PutInteger(z.ChekSkid);
    w.PutInteger(z.GostSkid);
    w.PutReal(z.SummSkid);
    w.PutInteger(z.ChekObsl);
    w.PutInteger(z.GostObsl);
    for (double* v : DayCloseReals(z))
        w.PutReal(*v);
    w.PutInteger(z.ChekVnes);
    w.PutReal(z.VnesenDn);
    w.PutInteger(z.ChekIzyt);
    w.PutReal(z.IzyatDn);
    w.PutText(z.Zakril, 150);
}

std::unique_ptr<AListZDen> ReadDayClose(FieldReader& r) {
    auto z = std::make_unique<AListZDen>();
    z->KasDen = r.GetInteger();
    z->Smena = r.GetByte();
    z->VremNach = r.GetTime();
    z->VremZkr = r.GetTime();
    z->Chekov = r.GetInteger();
    z->Gostey = r.GetInteger();
    z->ChekSkid = r.GetInteger();
    z->GostSkid = r.GetInteger();
    z->SummSkid = r.GetReal();
    z->ChekObsl = r.GetInteger();
    z->GostObsl = r.GetInteger();
    for (double* v : DayCloseReals(*z))
        *v = r.GetReal();
    z->ChekVnes = r.GetInteger();
    z->VnesenDn = r.GetReal();
    z->ChekIzyt = r.GetInteger();
    z->IzyatDn = r.GetReal();
    z->Zakril = r.GetText();
    return z;
}

void WriteTimeSheet(FieldWriter& w, AListTabelVrem& t) {
    w.PutInteger(t.ID_OB);
    w.PutText(t.Naim_OB, 150);
    w.PutTime(t.DatRegP);
    w.PutTime(t.DatPrih);
    w.PutTime(t.DatRegU);
    w.PutTime(t.DatUhod);
}

std::unique_ptr<AListTabelVrem> ReadTimeSheet(FieldReader& r) {
    auto t = std::make_unique<AListTabelVrem>();
    t->ID_OB = r.GetInteger();
    t->Naim_OB = r.GetText();
    t->DatRegP = r.GetTime();
    t->DatPrih = r.GetTime();
    t->DatRegU = r.GetTime();
    t->DatUhod = r.GetTime();
    return t;
}

void WriteReturn(FieldWriter& w, AListVozvBl& v) {
    w.PutText(v.NDOC, 50);
    w.PutTime(v.DAT);
    w.PutInteger(v.IDBL);
    w.PutReal(v.KOL);
    w.PutReal(v.CENA);
    w.PutInteger(v.KASS);
}

std::unique_ptr<AListVozvBl> ReadReturn(FieldReader& r) {
    auto v = std::make_unique<AListVozvBl>();
    v->NDOC = r.GetText();
    v->DAT = r.GetTime();
    v->IDBL = r.GetInteger();
    v->KOL = r.GetReal();
    v->CENA = r.GetReal();
    v->KASS = r.GetInteger();
    return v;
}

template <class T, class F>
void WriteList(FieldWriter& w, OwnedList<T>& list, F write) {
    w.PutCount(qint32(list.size()));
    for (auto& rec : list)
        write(w, *rec);
}

template <class T, class F>
OwnedList<T> ReadList(FieldReader& r, qsizetype minSize, F read) {
    const qint32 n = r.GetCount(minSize);
    OwnedList<T> list;
    list.reserve(size_t(n));
    for (qint32 i = 0; i < n; ++i)
        list.push_back(read(r));
    return list;
}

struct StoredHistory {
    OwnedList<AListKas> Checks;
    OwnedList<AListUdalBl> Removed;
    OwnedList<AListZDen> DayCloses;
    OwnedList<AListTabelVrem> TimeSheet;
    OwnedList<AListVozvBl> Returns;
};

StoredHistory ReadHistory(FieldReader& r) {
    StoredHistory h;
    h.Checks = ReadList<AListKas>(r, recordfields::kMinCashRecord,
                                  [](FieldReader& rr) { return recordfields::ReadCashRecord(rr, LineForm::History); });
    r.GetInteger(); // reserved
    h.Removed = ReadList<AListUdalBl>(r, kMinRemoved, ReadRemoved);
    h.DayCloses = ReadList<AListZDen>(r, kMinDayClose, ReadDayClose);
    h.TimeSheet = ReadList<AListTabelVrem>(r, kMinTimeSheet, ReadTimeSheet);
    h.Returns = ReadList<AListVozvBl>(r, kMinReturn, ReadReturn);
    r.SkipClose();
    return h;
}

template <class T, class Old>
void DropOld(OwnedList<T>& list, Old isOld) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return !p || isOld(*p); }), list.end());
}

} // namespace

QString HistoryFilePath() { return P().ExeDirBS + QStringLiteral("Istr.kv9"); }

QByteArray BuildHistoryImage() {
    Model& m = M();
    FieldWriter w(64 * 1024);
    w.PutVersionTag();
    WriteList(w, m.ListKasIstr,
              [](FieldWriter& ww, AListKas& k) { recordfields::WriteCashRecord(ww, k, LineForm::History); });
    w.PutInteger(0); // reserved
    WriteList(w, m.ListUdalBl, WriteRemoved);
    WriteList(w, m.ListZDen, WriteDayClose);
    WriteList(w, m.ListTabelVrem, WriteTimeSheet);
    WriteList(w, m.ListVozvBl, WriteReturn);
    w.PutClose();
    return w.TakeImage();
}

void SaveHistoryFile() {
    if (!HistoryActive())
        return;
    // An emptied history must replace the old file too: an image too small to
    // shrink is stored as literal items, padded above the missing size.
    WriteFileAtomic(HistoryFilePath(), imagefile::Pack(BuildHistoryImage(), kHistoryFileMissingSize + 1));
}

FileLoadResult LoadHistoryFile() {
    if (!HistoryActive())
        return FileLoadResult::Skipped;
    const QString path = HistoryFilePath();
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= kHistoryFileMissingSize)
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
    StoredHistory h;
    if (how == imagefile::Unpacked::Ok) {
        FieldReader r(image);
        r.CheckVersionTag();
        try {
            h = ReadHistory(r);
        } catch (const CorruptImage&) {
            SetAsideUnreadable(path);
            return FileLoadResult::Corrupt;
        }
    } else {
        SetAsideUnreadable(path);
    }
    // The lists take what the file holds (nothing for a wrongly tagged file):
    // reading again never doubles a record.
    Model& m = M();
    m.ListKasIstr = std::move(h.Checks);
    m.ListUdalBl = std::move(h.Removed);
    m.ListZDen = std::move(h.DayCloses);
    m.ListTabelVrem = std::move(h.TimeSheet);
    m.ListVozvBl = std::move(h.Returns);

    Settings& s = S();
    s.IstorZakzD = 10;
    const TDateTime now = StorageServerNow();
    const double days = s.IstorZakzD;
    DropOld(m.ListKasIstr, [&](const AListKas& k) { return k.Dat + days < now; });
    DropOld(m.ListUdalBl, [&](const AListUdalBl& u) { return u.DatUdl + days < now; });
    DropOld(m.ListZDen, [&](const AListZDen& z) { return double(z.KasDen) + days < now; });
    DropOld(m.ListVozvBl, [&](const AListVozvBl& v) { return v.DAT + days < now; });
    DropOld(m.ListTabelVrem, [&](const AListTabelVrem& t) { return t.DatRegP + s.TabelVremI < now; });
    return how == imagefile::Unpacked::Ok ? FileLoadResult::Loaded : FileLoadResult::WrongTag;
}

FileLoadResult LoadHistoryFileAtStart() {
    try {
        return LoadHistoryFile();
    } catch (...) {
        return FileLoadResult::Corrupt;
    }
}
