#include "core/storage/datafile.h"

#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/connection_choice.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/eventlog.h"
#include "core/storage/field_layout.h"
#include "core/storage/network_load.h"
#include "core/storage/safe_file.h"
#include "core/storage/settings_block.h"
#include "core/storage/storage_hooks.h"
#include "core/storage/unpack_ahead.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <tuple>

// ---------------------------------------------------------------------------
// Hooks

namespace {
std::unique_ptr<NetworkLoad>& NetLoadSlot() {
    static std::unique_ptr<NetworkLoad> impl = std::make_unique<NetworkLoad>();
    return impl;
}
KAVIO_PROGRAM_STATE(impl, SetNetworkLoad(nullptr));
} // namespace

NetworkLoad& NetLoad() { return *NetLoadSlot(); }

void SetNetworkLoad(std::unique_ptr<NetworkLoad> impl) {
    NetLoadSlot() = impl ? std::move(impl) : std::make_unique<NetworkLoad>();
}

DataFileHooks& DataFileEnv() {
    static DataFileHooks hooks;
    return hooks;
}
KAVIO_PROGRAM_STATE_BY(hooks, ResetDataFileHooks);

void ResetDataFileHooks() { DataFileEnv() = DataFileHooks{}; }
KAVIO_PROGRAM_RESET(ResetDataFileHooks, kResetRankCore + 92);

QString DataFilePath() { return ThePaths().ExeDirBS + QLatin1String(kDataFileName); }

QStringList ProgramFileNames() {
    // The language index first: the start reads it before any other.
    return {QStringLiteral("yazik.txt"),
            QLatin1String(kDataFileName),
            QStringLiteral("Stol.kv9"),
            QStringLiteral("Istr.kv9"),
            QStringLiteral("log.kv9"),
            QStringLiteral("log.tmp"),
            QStringLiteral("paid_pending.json"),
            QStringLiteral("returns_pending.json"),
            QStringLiteral("unsent_orders.json"),
            QStringLiteral("tickets_owed.json"),
            QStringLiteral("pay_journal.kv9")};
}

void DataFileNotSaved(const SaveResult& r) {
    qCWarning(lcStorage).noquote() << "data file not saved:" << r.reason;
    if (DataFileEnv().showInfo)
        DataFileEnv().showInfo(UiLine(UiLineId::DataNotSaved));
}

namespace {

constexpr quint8 kNetworkMode = 2;

bool NetworkMode() { return TheSettings().DbMode == kNetworkMode; }

void Log(LogEvent code, LogTable table, qint32 objectId, const QString& text = {}, const QString& extra = {}) {
    if (DataFileEnv().writeLog)
        DataFileEnv().writeLog(qint32(code), qint32(table), objectId, text, extra);
    else
        WriteLog(code, table, objectId, text, extra);
}

QSize ScreenSize() { return DataFileEnv().screenSize ? DataFileEnv().screenSize() : QSize(1920, 1080); }

// ---------------------------------------------------------------------------
// Record layouts. Each layout is written once and serves the writer, the
// reader and the smallest-record measure (which bounds a stored count).

using fieldlayout::Cut;
using fieldlayout::In;
using fieldlayout::Measure;
using fieldlayout::Out;

template <class IO>
void Layout(IO& io, AListEdIzm& r) {
    io.Int(r.ID_ED);
    io.Text(r.Naim_ED, 30);
}

template <class IO>
void Layout(IO& io, AListModif& r) {
    io.Int(r.ID);
    io.Text(r.Modif, 100);
}

template <class IO>
void Layout(IO& io, AListOB& r) {
    io.Int(r.ID);
    io.Text(r.Naim_OB, 150);
    io.Byte(r.Otvets);
    io.Colour(r.Color);
    io.Text(r.Parol, 30);
    io.Text(r.Foto, 300);
}

template <class IO>
void Layout(IO& io, AListKuh& r) {
    io.Int(r.ID);
    io.Text(r.Povar, 100);
    io.Colour(r.Color);
    io.Text(r.Parol, 30);
    io.Text(r.Printr, 300);
    io.Text(r.FilChk, 300);
}

template <class IO>
void Layout(IO& io, NarSkidStep& r) {
    io.Int(r.ID);
    io.Real(r.SUMMA, fieldlayout::Num::NotNegative);
    io.Byte(r.SKIDKA, fieldlayout::kPercent);
}

template <class IO>
void Layout(IO& io, AListKlSkid& r) {
    io.Int(r.ID);
    io.Time(r.DatS);
    io.Time(r.DAT_IZM);
    io.Text(r.FIO, 150);
    io.Text(r.Adres, 200);
    io.Text(r.Foto, 300);
    io.Text(r.Tel, 70);
    io.Text(r.Email, 100);
    io.Text(r.Kod, 60);
    io.Byte(r.Skidka, fieldlayout::kPercent);
    io.Real(r.Avans);
    io.Int(r.DR);
    io.Real(r.Summa);
    io.Real(r.UtogSm);
    io.Int(r.DatRas);
}

template <class IO>
void Layout(IO& io, AListPrimUdalBl& r) {
    io.Int(r.ID);
    io.Text(r.Prim, 300);
}

template <class IO>
void Layout(IO& io, AListDost& r) {
    io.Int(r.ID);
    io.Int(r.ID_KL);
    io.Text(r.SpDost, 100);
    io.Text(r.Prim, 300);
}

template <class IO>
void Layout(IO& io, AListDostKl& r) {
    io.Int(r.ID);
    io.Text(r.Tel, 70);
    io.Text(r.FIO, 150);
    io.Text(r.Adr, 200);
}

template <class IO>
void Layout(IO& io, AListBron& r) {
    io.Int(r.ID);
    io.Int(r.Stol);
    io.Time(r.DatVrem);
    io.Byte(r.Prodolz);
    io.Byte(r.KGost);
    io.Text(r.Prim, 300);
}

template <class IO>
void Layout(IO& io, AListMYzik& r) {
    io.Int(r.ID);
    io.Text(r.Name, 100);
    io.Text(r.Flag, 300);
    io.Text(r.Chek, 300);
}

template <class IO>
void Layout(IO& io, AListMYBl& r) {
    io.Int(r.ID);
    io.Text(r.Name_Bl, 150);
    io.Text(r.Name_MY, 150);
}

// The dish record; its name field is handled by the callers (the base-language
// name is stored, cut in a copy).
constexpr int kDishNameLimit = 150;

template <class IO, class D>
void DishTail(IO& io, D& r) {
    io.Text(r.Strih, 60);
    // The portion and the prices are kept as typed or imported, a negative
    // one too (a coupon, a deduction).
    io.Real(r.Porciy);
    io.Text(r.Naim_ED, 30);
    io.Real(r.Cena);
    io.Real(r.CenaKalk);
    io.Real(r.KolSL);
    io.Byte(r.Otvets);
    io.Int(r.OtvKuh);
    io.Text(r.Foto, 300);
    io.Flag(r.NotSkid);
    io.Byte(r.PostSkid);
    io.Flag(r.ObzModif);
    io.Flag(r.Beskon);
}

// A dish type before its dishes; serves the type of the model and its copy.
template <class IO, class T>
void TypeHead(IO& io, T& t) {
    io.Int(t.ID);
    io.Time(t.DAT_IZM);
    io.Flag(t.Tip_Isp);
    io.Text(t.Naim_Tip, 100);
    io.Byte(t.N_Yarl);
}

qsizetype MinDishSize() {
    AListBl d;
    Measure m;
    m.Int(d.ID);
    m.Time(d.DAT_IZM);
    m.Flag(d.Blud_Isp);
    m.Text(d.Naim_Bl, kDishNameLimit);
    DishTail(m, d);
    return m.n;
}

// A dish type with an empty nested catalogue.
constexpr qsizetype kMinTypeSize = 4 + 8 + 1 + fieldcodec::kMinText + 1 + 4;

// ---------------------------------------------------------------------------
// Writing

template <class R>
void PutCatalogue(FieldWriter& w, OwnedList<R>& list) {
    w.PutCountLessOne(qint32(list.size()));
    Out out{w};
    for (auto& p : list)
        Layout(out, *p);
}

bool StopListMode1() { return TheSettings().IspStopList && TheSettings().StopListBl == 1; }

// The stop-list remainder cut to a whole number, as event text. It comes from
// the file or a row unchecked: a value past the 64-bit range keeps its digits
// and one that is not a number gives "0" (no undefined conversion).
QString WholeRemainderText(double x) {
    const double whole = std::trunc(x);
    if (!std::isfinite(whole))
        return QStringLiteral("0");
    if (std::fabs(whole) < 9.0e18)
        return QString::number(static_cast<qint64>(whole));
    return QString::number(whole, 'f', 0);
}

bool StopListEvents() { return TheSettings().VestiLog && StopListMode1(); }

// What writing a dish does besides its bytes, before them: the stop-list
// event of a new or changed dish (StopListEvents on).
void LogStopListDish(const AListBl& d) {
    if (!d.Beskon) {
        const QString rest = WholeRemainderText(d.KolSL);
        if (d.ID < 1)
            Log(LogEvent::StopListDishAdded, LogTable::BLUDO, d.ID, d.Naim_Bl, rest);
        else if (d.Blud_Izm)
            Log(LogEvent::StopListDishChanged, LogTable::BLUDO, d.ID, d.Naim_Bl, rest);
    }
}

// A new dish (local mode) takes the next dish ID.
void GiveNextDishId(AListBl& d) {
    d.ID = TheModel().NextDishId;
    TheModel().NextDishId += 3;
}

// The base-language name is stored; while a menu language is chosen the
// shown name holds its translation.
const QString& StoredDishName(const AListBl& d) { return TheSettings().MultiYzikTek != 0 ? d.Naim_nBl : d.Naim_Bl; }

// The dish's bytes with `name` as its stored name (cut in the copy only).
template <class D>
void WriteDish(FieldWriter& w, D& d, const QString& name) {
    Out out{w};
    out.Int(d.ID);
    out.Time(d.DAT_IZM);
    out.Flag(d.Blud_Isp);
    w.PutTextCopy(name, kDishNameLimit);
    DishTail(out, d);
}

void PutDish(FieldWriter& w, AListBl& d) {
    const bool local = !NetworkMode();
    if (StopListEvents())
        LogStopListDish(d);
    if (local && d.ID < 1)
        GiveNextDishId(d);
    WriteDish(w, d, StoredDishName(d));
    if (local)
        d.Blud_Izm = false;
}

void PutTypes(FieldWriter& w) {
    auto& types = TheModel().ListTip;
    w.PutCountLessOne(qint32(types.size()));
    Out out{w};
    for (auto& t : types) {
        TypeHead(out, *t);
        w.PutCountLessOne(qint32(t->Bludi.size()));
        for (auto& d : t->Bludi)
            PutDish(w, *d);
    }
}

// The twelve catalogues after the dish types, in their stored order.
auto SmallCatalogues(Model& m) {
    return std::tie(m.ListEdIzm, m.ListModif, m.ListOB, m.ListKuh, m.ListNarSkid, m.ListKlSkid, m.ListPrimUdalBl,
                    m.ListDost, m.ListDostKl, m.ListBron, m.ListMYzik, m.ListMYBl);
}

// ---------------------------------------------------------------------------
// Copies for the worker

// The catalogues' stored values, taken on the UI thread (with every text cut
// in memory as writing cuts it, and what writing a dish does to it done), for
// a worker to write while the model goes on changing.
struct TypeCopy {
    qint32 ID = 0;
    TDateTime DAT_IZM = 0;
    bool Tip_Isp = false;
    QString Naim_Tip;
    quint8 N_Yarl = 0;
    qint32 dishes = 0; // its dishes follow in CatalogueCopy::dishes
};

template <class R>
std::vector<R> CopyOf(OwnedList<R>& list) {
    std::vector<R> copies;
    copies.reserve(list.size());
    Cut cut;
    for (auto& p : list) {
        Layout(cut, *p);
        copies.push_back(*p);
    }
    return copies;
}

template <class... R>
std::tuple<std::vector<R>...> CopiesOf(std::tuple<OwnedList<R>&...> lists) {
    return std::apply([](auto&... list) { return std::tuple<std::vector<R>...>{CopyOf(list)...}; }, lists);
}

// A dish's stored fields, its stored name in `name`; its texts lie in the
// copy's text store (CatalogueCopy::texts). A text is copied there rather
// than shared: a shared string would be counted up here and down on the
// worker, each count an atomic step on the string's own memory, one after the
// other, which is the most of what the copy of a large menu costs.
struct TextSpan {
    qsizetype at = 0;
    qsizetype size = 0;
};

struct DishCopy {
    qint32 ID = 0;
    TDateTime DAT_IZM = 0;
    bool Blud_Isp = false;
    TextSpan name;
    TextSpan Strih;
    double Porciy = 0;
    TextSpan Naim_ED;
    double Cena = 0;
    double CenaKalk = 0;
    double KolSL = 0;
    quint8 Otvets = 0;
    qint32 OtvKuh = 0;
    TextSpan Foto;
    bool NotSkid = false;
    quint8 PostSkid = 0;
    bool ObzModif = false;
    bool Beskon = false;
};

struct CatalogueCopy {
    std::vector<TypeCopy> types;
    std::vector<DishCopy> dishes; // the dishes of every type in turn
    std::vector<char16_t> texts;  // the dishes' texts one after the other
    decltype(CopiesOf(SmallCatalogues(TheModel()))) small;

    TextSpan Keep(const QString& text, qsizetype size) {
        const TextSpan span{qsizetype(texts.size()), size};
        const auto* from = reinterpret_cast<const char16_t*>(text.constData());
        texts.insert(texts.end(), from, from + size);
        return span;
    }
    TextSpan Keep(const QString& text) { return Keep(text, text.size()); }
    QStringView Text(TextSpan span) const { return QStringView(texts.data() + span.at, span.size); }
};

// Room for the dishes' texts of the last copy, so that the store is not
// moved as it grows.
std::atomic<size_t> lastTextUnits = 0;
KAVIO_PROGRAM_STATE(lastTextUnits, lastTextUnits = 0);

DishCopy CopyDish(CatalogueCopy& c, const AListBl& d, const QString& storedName) {
    DishCopy k;
    k.ID = d.ID;
    k.DAT_IZM = d.DAT_IZM;
    k.Blud_Isp = d.Blud_Isp;
    k.name = c.Keep(storedName, std::min<qsizetype>(storedName.size(), kDishNameLimit - 1));
    k.Strih = c.Keep(d.Strih);
    k.Porciy = d.Porciy;
    k.Naim_ED = c.Keep(d.Naim_ED);
    k.Cena = d.Cena;
    k.CenaKalk = d.CenaKalk;
    k.KolSL = d.KolSL;
    k.Otvets = d.Otvets;
    k.OtvKuh = d.OtvKuh;
    k.Foto = c.Keep(d.Foto);
    k.NotSkid = d.NotSkid;
    k.PostSkid = d.PostSkid;
    k.ObzModif = d.ObzModif;
    k.Beskon = d.Beskon;
    return k;
}

// Out for a copied dish: its texts come from the copy's text store.
struct CopyOut : Out {
    const CatalogueCopy& c;
    using Out::Text;
    void Text(TextSpan& span, int limit) { w.PutTextCopy(c.Text(span), limit); }
};

// The bytes of WriteDish for a copied dish.
void WriteDishCopy(FieldWriter& w, const CatalogueCopy& c, DishCopy& d) {
    CopyOut out{{w}, c};
    out.Int(d.ID);
    out.Time(d.DAT_IZM);
    out.Flag(d.Blud_Isp);
    out.Text(d.name, kDishNameLimit);
    DishTail(out, d);
}

// One pass over the menu: the next dish ID is found as MaxDishIdPlus3 finds
// it and given to the new dishes (in local mode) once the pass has seen every
// dish, in the order of the menu, as writing them one by one does.
CatalogueCopy CopyCatalogues() {
    Model& m = TheModel();
    CatalogueCopy c;
    const bool local = !NetworkMode();
    const bool multi = TheSettings().MultiYzikTek != 0;
    const bool stopEvents = StopListEvents();
    size_t dishes = 0;
    for (auto& t : m.ListTip)
        dishes += t->Bludi.size();
    c.types.reserve(m.ListTip.size());
    c.dishes.reserve(dishes);
    c.texts.reserve(std::max<size_t>(lastTextUnits + lastTextUnits / 8, 1024));
    std::vector<std::pair<AListBl*, size_t>> newDishes;
    qint32 highest = 0;
    Cut cut;
    for (auto& t : m.ListTip) {
        TypeHead(cut, *t);
        c.types.push_back({t->ID, t->DAT_IZM, t->Tip_Isp, t->Naim_Tip, t->N_Yarl, qint32(t->Bludi.size())});
        for (auto& p : t->Bludi) {
            AListBl& d = *p;
            highest = std::max(highest, d.ID);
            if (stopEvents)
                LogStopListDish(d);
            if (local && d.ID < 1)
                newDishes.emplace_back(&d, c.dishes.size());
            DishTail(cut, d);
            c.dishes.push_back(CopyDish(c, d, multi ? d.Naim_nBl : d.Naim_Bl));
            if (local)
                d.Blud_Izm = false;
        }
    }
    lastTextUnits = c.texts.size();
    m.NextDishId = highest + 3;
    for (auto [d, at] : newDishes) {
        GiveNextDishId(*d);
        c.dishes[at].ID = d->ID;
    }
    c.small = CopiesOf(SmallCatalogues(m));
    return c;
}

// The same bytes as WriteCatalogues gives for the model the copy was taken
// of; reads the copy only, so it may run on any thread.
void WriteCatalogueCopy(FieldWriter& w, CatalogueCopy& c) {
    w.PutCountLessOne(qint32(c.types.size()));
    Out out{w};
    size_t d = 0;
    for (TypeCopy& t : c.types) {
        TypeHead(out, t);
        w.PutCountLessOne(t.dishes);
        for (qint32 j = 0; j < t.dishes; ++j, ++d)
            WriteDishCopy(w, c, c.dishes[d]);
    }
    std::apply(
        [&](auto&... list) {
            auto put = [&](auto& records) {
                w.PutCountLessOne(qint32(records.size()));
                for (auto& r : records)
                    Layout(out, r);
            };
            (put(list), ...);
        },
        c.small);
}

// ---------------------------------------------------------------------------
// Reading

bool InFotoDir(const QString& storedName) {
    if (storedName.isEmpty())
        return false;
    const QString path = StoredNameToPath(ThePaths().FotoDir, storedName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Reads one catalogue; `keep` applies the reading rules to a record (with
// its position) and answers whether it joins the list.
// The most records of one catalogue a file may hold.
template <class R>
constexpr qint32 CatalogueLimit() {
    if constexpr (std::is_same_v<R, AListKlSkid> || std::is_same_v<R, AListDostKl> || std::is_same_v<R, AListDost>)
        return recordlimits::kPeopleRecords;
    else
        return recordlimits::kCatalogueRecords;
}

// The records from `from` up to `to` of a catalogue, read where `r` stands.
template <class R, class Keep>
OwnedList<R> GetRecords(FieldReader& r, qint32 from, qint32 to, const Keep& keep) {
    OwnedList<R> records;
    records.reserve(size_t(to - from));
    In in{r};
    for (qint32 i = from; i < to; ++i) {
        auto rec = std::make_unique<R>();
        Layout(in, *rec);
        if (keep(*rec, i))
            records.push_back(std::move(rec));
    }
    return records;
}

// The same for a part read on its own; `r` must end at `end`, where the next
// part starts.
template <class R, class Keep>
OwnedList<R> GetRecordPart(FieldReader r, qint32 from, qint32 to, qsizetype end, const Keep& keep) {
    OwnedList<R> records = GetRecords<R>(r, from, to, keep);
    if (r.Pos() != end)
        throw CorruptImage("records out of step");
    return records;
}

// The card holders and the delivery lists of a large restaurant are read in
// parts side by side (their reading rules touch nothing shared).
constexpr qint32 kRecordsPerPart = 3000;
// At most this many parts of one list.
constexpr size_t kMostParts = 4;

template <class R, class Keep>
void GetCatalogue(FieldReader& r, OwnedList<R>& into, Keep keep) {
    const qint32 count = r.GetCountLessOne(fieldlayout::MinSize<R>(Layout), CatalogueLimit<R>());
    into.reserve(into.size() + size_t(count));
    const size_t parts = CatalogueLimit<R>() == recordlimits::kPeopleRecords
                             ? std::clamp<size_t>(size_t(count / kRecordsPerPart), 1, kMostParts)
                             : 1;
    if (parts == 1) {
        for (auto& rec : GetRecords<R>(r, 0, count, keep))
            into.push_back(std::move(rec));
        return;
    }
    // Where each part of `step` records starts, found by a pass that makes
    // no record.
    const qint32 step = count / qint32(parts) + 1;
    const qsizetype first = r.Pos();
    std::vector<qsizetype> starts{first};
    fieldlayout::Skip skip{r};
    R scratch;
    for (qint32 i = 0; i < count; ++i) {
        if (i > 0 && i % step == 0)
            starts.push_back(r.Pos());
        Layout(skip, scratch);
    }
    starts.push_back(r.Pos());
    std::vector<std::future<OwnedList<R>>> later;
    struct WaitAll {
        std::vector<std::future<OwnedList<R>>>& f;
        ~WaitAll() {
            for (auto& p : f)
                if (p.valid())
                    p.wait();
        }
    } waitAll{later};
    for (size_t p = 1; p + 1 < starts.size(); ++p)
        later.push_back(std::async(std::launch::async, GetRecordPart<R, Keep>, r.At(starts[p]), qint32(p) * step,
                                   std::min(count, qint32(p + 1) * step), starts[p + 1], std::cref(keep)));
    for (auto& rec : GetRecordPart<R>(r.At(first), 0, std::min(count, step), starts[1], keep))
        into.push_back(std::move(rec));
    for (auto& p : later)
        for (auto& rec : p.get())
            into.push_back(std::move(rec));
}

template <class R>
void GetCatalogue(FieldReader& r, OwnedList<R>& into) {
    GetCatalogue(r, into, [](R&, qint32) { return true; });
}

// Reads a dish as DishTail lays it out; the unit, which most dishes share
// with the dish before them, is kept once.
struct DishIn : In {
    QString& lastUnit;
    const QString* unit;
    void Text(QString& v, int limit) {
        if (&v == unit)
            v = r.GetRepeatedText(lastUnit);
        else
            In::Text(v, limit);
    }
};

// Every field of a fresh dish (InitNewDish) is read from the file.
std::unique_ptr<AListBl> GetDish(FieldReader& r, QString& lastUnit, bool stopList) {
    auto d = std::make_unique<AListBl>();
    DishIn in{{r}, lastUnit, &d->Naim_ED};
    in.Int(d->ID);
    in.Time(d->DAT_IZM);
    in.Flag(d->Blud_Isp);
    d->Naim_Bl = r.GetText();
    d->Naim_nBl = d->Naim_Bl;
    DishTail(in, *d);
    d->ID_ED = 0; // the dish names its unit by Naim_ED only
    if (d->PostSkid > 100)
        d->PostSkid = 100;
    if (!InFotoDir(d->Foto))
        d->Foto.clear();
    if (stopList && d->KolSL <= 0 && !d->Beskon)
        d->Blud_Isp = false;
    return d;
}

// The dish types from `from` up to `to`, read from `r` standing at the first;
// `r` must end where the next part starts. `stopList`: StopListMode1.
OwnedList<AListTip> GetTypeRange(FieldReader r, qint32 from, qint32 to, qsizetype end, bool stopList) {
    const qsizetype minDish = MinDishSize();
    In in{r};
    QString lastUnit;
    OwnedList<AListTip> types;
    types.reserve(size_t(to - from));
    for (qint32 i = from; i < to; ++i) {
        auto t = std::make_unique<AListTip>();
        TypeHead(in, *t);
        t->Tip_Izm = false;
        t->IzmPozBl = false;
        const qint32 dishes = r.GetCountLessOne(minDish, recordlimits::kDishesPerType);
        t->Bludi.reserve(size_t(dishes));
        for (qint32 j = 0; j < dishes; ++j)
            t->Bludi.push_back(GetDish(r, lastUnit, stopList));
        types.push_back(std::move(t));
    }
    if (r.Pos() != end)
        throw CorruptImage("dish types out of step");
    return types;
}

// A large menu is read in parts side by side, each part's types from where
// a first pass, which makes no record, found them to start.
constexpr qsizetype kDishesPerPart = 4000;

// The dish types being read; `r` stands after them.
class TypesRead {
public:
    explicit TypesRead(FieldReader& r) {
        const qint32 count = r.GetCountLessOne(kMinTypeSize, recordlimits::kDishTypes);
        const qsizetype minDish = MinDishSize();
        const bool stopList = StopListMode1();
        const qsizetype first = r.Pos();
        // Where each type starts, and the dishes before it.
        std::vector<qsizetype> starts;
        std::vector<qsizetype> dishesBefore;
        starts.reserve(size_t(count) + 1);
        dishesBefore.reserve(size_t(count) + 1);
        fieldlayout::Skip skip{r};
        AListTip type;
        AListBl dish;
        qsizetype total = 0;
        for (qint32 i = 0; i < count; ++i) {
            starts.push_back(r.Pos());
            dishesBefore.push_back(total);
            TypeHead(skip, type);
            const qint32 dishes = r.GetCountLessOne(minDish, recordlimits::kDishesPerType);
            for (qint32 j = 0; j < dishes; ++j) {
                skip.Int(dish.ID);
                skip.Time(dish.DAT_IZM);
                skip.Flag(dish.Blud_Isp);
                skip.Text(dish.Naim_Bl, kDishNameLimit);
                DishTail(skip, dish);
            }
            total += dishes;
        }
        starts.push_back(r.Pos());
        dishesBefore.push_back(total);
        const size_t parts = std::clamp<size_t>(size_t(total / kDishesPerPart), 1, kMostParts);
        if (parts == 1) {
            // A small menu is read here at once.
            ready_ = GetTypeRange(r.At(first), 0, count, starts.back(), stopList);
            return;
        }
        qint32 from = 0;
        for (size_t p = 1; p <= parts; ++p) {
            qint32 to = from;
            const qsizetype upTo = total * qsizetype(p) / qsizetype(parts);
            while (to < count && (dishesBefore[size_t(to)] < upTo || to == from))
                ++to;
            if (p == parts)
                to = count;
            if (to > from)
                parts_.push_back(std::async(std::launch::async, GetTypeRange, r.At(starts[size_t(from)]), from, to,
                                            starts[size_t(to)], stopList));
            from = to;
        }
    }
    TypesRead(const TypesRead&) = delete;
    TypesRead& operator=(const TypesRead&) = delete;
    // A part still being read when the load gives up is waited for.
    ~TypesRead() {
        for (auto& p : parts_)
            if (p.valid())
                p.wait();
    }

    // The types in their stored order; throws what a part threw.
    OwnedList<AListTip> Take() {
        for (auto& p : parts_) {
            OwnedList<AListTip> part = p.get();
            ready_.reserve(ready_.size() + part.size());
            for (auto& t : part)
                ready_.push_back(std::move(t));
        }
        parts_.clear();
        return std::move(ready_);
    }

private:
    OwnedList<AListTip> ready_;
    std::vector<std::future<OwnedList<AListTip>>> parts_;
};

// The thirteen catalogues, read aside and put in place only when all of them
// came in whole.
struct Catalogues {
    OwnedList<AListTip> ListTip;
    OwnedList<AListEdIzm> ListEdIzm;
    OwnedList<AListModif> ListModif;
    OwnedList<AListOB> ListOB;
    OwnedList<AListKuh> ListKuh;
    OwnedList<NarSkidStep> ListNarSkid;
    OwnedList<AListKlSkid> ListKlSkid;
    OwnedList<AListPrimUdalBl> ListPrimUdalBl;
    OwnedList<AListDost> ListDost;
    OwnedList<AListDostKl> ListDostKl;
    OwnedList<AListBron> ListBron;
    OwnedList<AListMYzik> ListMYzik;
    OwnedList<AListMYBl> ListMYBl;
};

// ---------------------------------------------------------------------------
// Start-up work after reading

void RefillFunctionKeys() {
    for (auto& line : TheModel().ListBlF) {
        if (!line || line->ID <= 0)
            continue;
        if (const AListBl* dish = FindDishById(line->ID)) {
            OrderLineFromDish(*line, *dish);
        } else {
            InitOrderLine(*line);
        }
    }
}

QString DefaultPhotoLogDir() {
    const QString configured = TheSettings().FotoLogMesto;
    if (configured.size() > 2 && QFileInfo(configured).isDir())
        return configured;
    return ThePaths().FotoLogDirDefault;
}

// What is kept of the settings block and its model fields when the block turns
// out to be cut short: all of it is put back.
struct BlockSnapshot {
    Settings settings;
    qint32 nomCheta;
    std::vector<qint32> keyIds;
    struct Table {
        QString NameStol, Naim_OB;
        qint32 Left, Top, Width, Height;
        TColor Color;
        quint8 Skidka;
    };
    std::vector<Table> tables;

    BlockSnapshot() : settings(TheSettings()), nomCheta(TheModel().NomCheta) {
        for (auto& k : TheModel().ListBlF)
            keyIds.push_back(k ? k->ID : 0);
        for (auto& t : TheModel().ListStolK)
            tables.push_back(
                t ? Table{t->NameStol, t->Naim_OB, t->Left, t->Top, t->Width, t->Height, t->Color, t->Skidka}
                  : Table{});
    }

    void Restore() const {
        TheSettings() = settings;
        TheModel().NomCheta = nomCheta;
        auto& keys = TheModel().ListBlF;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i])
                keys[i]->ID = i < keyIds.size() ? keyIds[i] : 0;
        auto& hall = TheModel().ListStolK;
        for (size_t i = 0; i < hall.size() && i < tables.size(); ++i) {
            if (!hall[i])
                continue;
            const Table& t = tables[i];
            hall[i]->NameStol = t.NameStol;
            hall[i]->Naim_OB = t.Naim_OB;
            hall[i]->Left = t.Left;
            hall[i]->Top = t.Top;
            hall[i]->Width = t.Width;
            hall[i]->Height = t.Height;
            hall[i]->Color = t.Color;
            hall[i]->Skidka = t.Skidka;
        }
    }
};

enum class Step { Go, EndProgram };

// Network mode: connect, check the establishment and load the reference data.
// Answers whether the catalogues of the file are still to be read.
Step ConnectAtStart(bool ctrlHeld, bool& readCatalogues) {
    NetworkLoad& net = NetLoad();
    readCatalogues = true;
    bool open = false;
    try {
        open = net.Connect();
    } catch (...) {
        open = false;
    }
    if (open) {
        bool known = false;
        try {
            known = net.EstablishmentExists(TheSettings().CurZavedId);
        } catch (...) {
            known = false;
        }
        if (known) {
            // A failed load of the reference data leaves the lists as the
            // database layer left them; the file's catalogues are not read
            // over them, and the start goes on.
            try {
                net.LoadReferenceData();
            } catch (const std::exception& e) {
                qCWarning(lcStorage) << "reference data not loaded:" << e.what();
            } catch (...) {
                qCWarning(lcStorage) << "reference data not loaded";
            }
            readCatalogues = false;
        }
        return Step::Go;
    }
    TheSettings().DbMode = 0;
    const auto& ask = DataFileEnv().askYesNo;
    const bool yes = ask ? ask(UiLine(UiLineId::ServerWrongUseFile)) : true;
    if (!ctrlHeld && TheSettings().ZaprRabProg)
        return Step::EndProgram;
    return yes ? Step::Go : Step::EndProgram;
}

} // namespace

// ---------------------------------------------------------------------------

void WriteCatalogues(FieldWriter& w) {
    Model& m = TheModel();
    MaxDishIdPlus3();
    PutTypes(w);
    std::apply([&](auto&... list) { (PutCatalogue(w, list), ...); }, SmallCatalogues(m));
}

void ReadCatalogues(FieldReader& r) {
    Catalogues c;
    // The dishes are made on workers while the catalogues after them are read here.
    TypesRead types(r);
    GetCatalogue(r, c.ListEdIzm);
    GetCatalogue(r, c.ListModif);
    GetCatalogue(r, c.ListOB, [](AListOB& ob, qint32 pos) {
        if (ob.ID < 1)
            ob.ID = pos + 1;
        ob.Izm = false;
        return true;
    });
    GetCatalogue(r, c.ListKuh, [](AListKuh& k, qint32) {
        if (!InFotoDir(k.FilChk))
            k.FilChk.clear();
        k.IDbd = 0;
        k.Izm = false;
        return true;
    });
    GetCatalogue(r, c.ListNarSkid);
    GetCatalogue(r, c.ListKlSkid, [](AListKlSkid& h, qint32) {
        if (!InFotoDir(h.Foto))
            h.Foto.clear();
        h.Izm = false;
        return true;
    });
    GetCatalogue(r, c.ListPrimUdalBl, [](AListPrimUdalBl& p, qint32) { return !p.Prim.isEmpty(); });
    GetCatalogue(r, c.ListDost);
    GetCatalogue(r, c.ListDostKl);
    GetCatalogue(r, c.ListBron);
    // The chosen menu language is its position in this list (from 1): the
    // languages left out before it move it up, and leaving it out chooses
    // the base language, so that the language in force stays the one chosen.
    const qint32 chosen = TheSettings().MultiYzikTek;
    qint32 leftOutBefore = 0;
    bool chosenLeftOut = false;
    GetCatalogue(r, c.ListMYzik, [&](AListMYzik& y, qint32 pos) {
        if (!InFotoDir(y.Chek))
            y.Chek.clear();
        y.IDbd = 0;
        y.Izm = false;
        const bool kept = !y.Flag.isEmpty() && InFotoDir(y.Flag) && !y.Name.isEmpty();
        if (!kept && pos + 1 < chosen)
            ++leftOutBefore;
        if (!kept && pos + 1 == chosen)
            chosenLeftOut = true;
        return kept;
    });
    GetCatalogue(r, c.ListMYBl);
    c.ListTip = types.Take();
    if (chosen > 0)
        TheSettings().MultiYzikTek = chosenLeftOut ? 0 : chosen - leftOutBefore;

    // Every record is added to what the lists already hold.
    Model& m = TheModel();
    auto append = [](auto& to, auto& from) {
        for (auto& p : from)
            to.push_back(std::move(p));
    };
    append(m.ListTip, c.ListTip);
    append(m.ListEdIzm, c.ListEdIzm);
    append(m.ListModif, c.ListModif);
    append(m.ListOB, c.ListOB);
    append(m.ListKuh, c.ListKuh);
    append(m.ListNarSkid, c.ListNarSkid);
    append(m.ListKlSkid, c.ListKlSkid);
    append(m.ListPrimUdalBl, c.ListPrimUdalBl);
    append(m.ListDost, c.ListDost);
    append(m.ListDostKl, c.ListDostKl);
    append(m.ListBron, c.ListBron);
    append(m.ListMYzik, c.ListMYzik);
    append(m.ListMYBl, c.ListMYBl);
}

namespace {
// Room for as much as the last save wrote, so that a large menu's image is
// not copied over and over as it grows (set by the worker).
std::atomic<qsizetype> lastImageSize = 0;
} // namespace
KAVIO_PROGRAM_STATE(lastImageSize, lastImageSize = 0);

SaveResult SaveDataFile(bool logEvent) {
    if (!ProgramFolderSet())
        return SaveResult::failed(ProgramFolderUnsetReason());
    if (!NetworkMode())
        TheModel().PoslChanged = false;
    RefreshPause pause;

    if (DataFileEnv().takeWindowPlace)
        DataFileEnv().takeWindowPlace();
    Settings& s = TheSettings();
    // The head (the frame and the settings block) is encoded here; the room
    // for the whole image is taken where the catalogues are encoded.
    struct Image {
        FieldWriter head{1 << 14};
        CatalogueCopy catalogues;
    };
    auto image = std::make_shared<Image>();
    FieldWriter& w = image->head;
    w.PutVersionTag();
    // A storage mode or server chosen in the settings is stored for the next start.
    ConnectionChoice stored = StoredConnection();
    const bool pending = ConnectionChoicePending();
    w.PutByte(stored.DbMode);
    w.PutText(pending ? stored.ServerHost : s.ServerHost, 30);
    w.PutInteger(stored.ServerPort);
    w.PutText(pending ? stored.DbFile : s.DbFile, 300);
    w.PutInteger(s.CurZavedId);
    WriteSettingsBlock(w);
    // The catalogues are copied here and encoded with the rest of the image
    // where it is packed (on the worker with background saving on).
    image->catalogues = CopyCatalogues();
    auto finish = [image] {
        const qsizetype last = lastImageSize;
        FieldWriter whole(std::max<qsizetype>(1 << 16, last + last / 8));
        whole.PutBytes(image->head.TakeImage());
        WriteCatalogueCopy(whole, image->catalogues);
        whole.PutClose();
        lastImageSize = whole.Size();
        return whole.TakeImage();
    };

    // The file holds passwords and personal data: the owner's alone.
    const QString path = DataFilePath();
    SaveResult result;
    if (BackgroundSaving()) {
        DataFileSaver().Start(path, std::move(finish), kDataFileMinSize, kOwnerOnly, [](const SaveResult& r) {
            if (!r.ok())
                DataFileNotSaved(r);
        });
        result = {SaveStatus::Writing, {}};
    } else {
        result = PackAndWriteFile(path, finish(), kDataFileMinSize, kOwnerOnly, CurrentWriteFailureHook());
        if (!result.ok())
            DataFileNotSaved(result);
    }

    TheModel().SettingsChanged = false;
    if (logEvent)
        Log(LogEvent::DataSaved, LogTable::None, 0);
    return result;
}

DataFileLoad LoadDataFile() {
    const bool ctrlHeld = DataFileEnv().ctrlHeld && DataFileEnv().ctrlHeld();
    DataFileSaver().Wait();
    // What a save killed between writing and renaming left behind.
    RemoveStaleTemporaries(ThePaths().ExeDir, ProgramFileNames());
    const QString path = DataFilePath();
    // A data file that is there but cannot be read is never replaced by a
    // fresh one: it holds the menu, the staff and every setting.
    if (KeepIfUnreadable(path))
        return DataFileLoad::EndProgram;
    const QFileInfo info(path);

    // The image the start unpacked while the window was built, when the
    // file is still the one read then.
    std::optional<UnpackedAhead> ahead;
    std::optional<QByteArray> bytes;
    if (info.exists() && info.size() >= kDataFileMinSize) {
        ahead = TakeUnpackedAhead(path);
        if (ahead && ahead->fileSize < kDataFileMinSize)
            ahead.reset();
        if (!ahead)
            bytes = ReadWholeFile(path);
    }
    if (!ahead && (!bytes || bytes->size() < kDataFileMinSize)) {
        // Whatever stood there could not be used; keep a copy before the
        // fresh file replaces it.
        if (info.exists() && info.size() > 0)
            ReportUnreadableFile(path, SetAsideUnreadable(path));
        Settings& s = TheSettings();
        // A fresh file starts from the settings' defaults, the check number 1
        // among them.
        if (TheModel().NomCheta < 1)
            TheModel().NomCheta = 1;
        s.MainLeft = 50;
        s.MainTop = 50;
        s.MainHeight = 670;
        s.MainWidth = 800;
        if (DataFileEnv().freshDefaults)
            DataFileEnv().freshDefaults();
        (void)SaveDataFile(false);
        return DataFileLoad::FreshDefaults;
    }

    RefreshPause pause;
    DataFileLoad result = DataFileLoad::Loaded;
    QByteArray image;
    imagefile::Unpacked unpacked = imagefile::Unpacked::Corrupt;
    if (ahead) {
        unpacked = ahead->unpacked;
        image = std::move(ahead->image);
        ahead.reset();
    } else {
        unpacked = imagefile::Unpack(*bytes, image);
        bytes.reset(); // the packed bytes go before the records are made
    }
    if (unpacked != imagefile::Unpacked::Ok) {
        result = DataFileLoad::Unreadable;
    } else {
        FieldReader r(image);
        r.CheckVersionTag();
        BlockSnapshot before;
        bool blockRead = false;
        try {
            Settings& s = TheSettings();
            s.DbMode = r.GetByte();
            s.ServerHost = r.GetText();
            s.ServerPort = r.GetInteger();
            s.DbFile = r.GetText();
            s.CurZavedId = r.GetInteger();
            ReadSettingsBlock(r, ScreenSize());
            blockRead = true;
        } catch (const CorruptImage&) {
            before.Restore();
            result = DataFileLoad::Unreadable;
        }
        if (blockRead) {
            bool readCatalogues = true;
            if (NetworkMode() && ConnectAtStart(ctrlHeld, readCatalogues) == Step::EndProgram) {
                pause.endStopped();
                return DataFileLoad::EndProgram;
            }
            if (readCatalogues) {
                try {
                    ReadCatalogues(r);
                    r.SkipClose();
                } catch (const CorruptImage&) {
                    result = DataFileLoad::Unreadable;
                }
            }
        }
    }
    if (result == DataFileLoad::Unreadable)
        ReportUnreadableFile(path, SetAsideUnreadable(path));

    Settings& s = TheSettings();
    Model& m = TheModel();
    if (s.NNomChetaB)
        m.NomCheta = s.NNomCheta - 1;
    if (m.NomCheta < 0)
        m.NomCheta = 1;
    else if (m.NomCheta > 999999)
        m.NomCheta = 0;
    SetRefreshInterval(s.AvtoObovKI * 1000);
    if (DataFileEnv().syncIntervalRead)
        DataFileEnv().syncIntervalRead(s.AvtoObovKI);

    if (!NetworkMode())
        RefillFunctionKeys();

    if (m.ListNarSkid.empty())
        s.SkidDK = false;
    if (!NetworkMode())
        s.FotoBD = false;
    if (!s.IspDK)
        s.PetDanDK = false;
    // A menu language index past the list would pick another language.
    if (s.MultiYzikTek < 0 || s.MultiYzikTek > qint32(m.ListMYzik.size()))
        s.MultiYzikTek = 0;
    if (DataFileEnv().applyToolPanelMode)
        DataFileEnv().applyToolPanelMode();
    if (DataFileEnv().applyWindowPlace)
        DataFileEnv().applyWindowPlace();

    s.VestiLogD = 15;
    if (!NetworkMode()) {
        if (DataFileEnv().trimEventLog)
            DataFileEnv().trimEventLog();
        else
            TrimEventLog();
    }

    if (s.VestiLog && s.VestiFotoLog) {
        const QString folder = PhotoLogFolderAsIs();
        CleanPhotoLog(folder, s.VestiLogD, NetLoad().ServerNow());
    }

    return result;
}

int CleanPhotoLog(const QString& folder, qint32 days, TDateTime now) {
    if (folder.isEmpty())
        return 0;
    static const QRegularExpression kPhotoName(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}__\\d{2}_\\d{2}_\\d{2}\\.jpg$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    int deleted = 0;
    const auto entries = dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& f : entries) {
        if (!kPhotoName.match(f.fileName()).hasMatch())
            continue;
        const bool old = ToDateTime(f.lastModified()) < now - days;
        if ((old || f.size() < 10) && QFile::remove(f.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

QString PhotoLogFolderAsIs() { return DataFileEnv().photoLogDir ? DataFileEnv().photoLogDir() : DefaultPhotoLogDir(); }
