#include "core/db/reference_db.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/safe_file.h"
#include "core/text/numbers.h"
#include "core/settings/money.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct RefState {
    ReferenceHooks hooks;
    std::unordered_map<qint32, qint32> typePoz; // POZ of each loaded dish type
    std::unordered_map<qint32, qint32> dishPoz; // POZ of each loaded dish
};

RefState& RS() {
    static RefState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetReferenceState);

const QString kCardColumns =
    QStringLiteral("ID, DATS, DAT_IZM, FIO, ADRES, EMAIL, FOTO, TEL, KOD, SKIDKA, DR, AVANS, SUMMA, UTOGSM, RAS");

quint8 ToByte(qint32 v, qint32 max = 255) { return quint8(std::clamp(v, 0, max)); }

void EnsurePictureFolder() { QDir().mkpath(ThePaths().FotoDir); }

QString PicturePath(const QString& bareName) { return ThePaths().FotoDirBS + bareName; }

// Where a row's picture or template name goes in the picture folder; a name
// that is not a bare file name is cleared and the path is empty.
QString PicturePathOrClear(QString& name) {
    const QString bare = PictureFileName(name);
    if (bare.isEmpty()) {
        name.clear();
        return {};
    }
    return PicturePath(bare);
}

// The blob `column` of the row `id` of `table` (empty when there is none).
QByteArray ReadBlob(const QString& table, const QString& column, qint32 id) {
    DbQuery q(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ID=") +
              SqlInt(id));
    q.execFirst();
    const QByteArray blob = q.blobField(column);
    q.finish();
    return blob;
}

bool LooksLikeJpeg(const QByteArray& b) {
    return b.size() > 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}
bool LooksLikePng(const QByteArray& b) { return b.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); }

// The picture rule of staff, card holders and flags: only when the name is
// longer than 4 characters and no such file is in the picture folder, the
// blob is read; 100 bytes or less clears the name, a larger picture of the
// expected kind is saved under it. An unusable name or picture clears it.
void FetchPicture(QString& name, const QString& table, const QString& column, qint32 id, bool png) {
    if (name.size() <= 4)
        return;
    const QString path = PicturePathOrClear(name);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    const QByteArray blob = ReadBlob(table, column, id);
    if (blob.size() <= 100 || !(png ? LooksLikePng(blob) : LooksLikeJpeg(blob))) {
        name.clear();
        return;
    }
    if (!TryWriteFileAtomic(path, blob, kOwnerOnly))
        name.clear();
}

void SetFileTime(const QString& path, TDateTime t) {
    if (t <= 9999)
        return;
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(FromDateTime(t), QFileDevice::FileModificationTime);
}

// A ticket or receipt template from a row into the picture folder, with the
// row's template time as the file's time. An unusable name is cleared.
void FetchTemplate(QString& name, const QString& table, qint32 id, TDateTime time, bool onlyWhenOlder) {
    if (name.isEmpty())
        return;
    const QString path = PicturePathOrClear(name);
    if (path.isEmpty())
        return;
    if (onlyWhenOlder) {
        const QFileInfo info(path);
        if (info.exists() && (time <= 9999 || ToDateTime(info.lastModified()) >= time))
            return;
    }
    const QByteArray blob = ReadBlob(table, QStringLiteral("FCHEK"), id);
    if (blob.isEmpty())
        return; // nothing stored: an existing file is better than an empty one
    if (TryWriteFileAtomic(path, blob, kOwnerOnly))
        SetFileTime(path, time);
}

// Runs one step of the load; a failure is reported and the step's old list
// stays (the step replaces its list only at its end). The kind of the first
// database failure goes to `failure`.
template <class F>
bool Step(const char* what, F&& f, std::optional<DbErrorKind>& failure) {
    try {
        f();
        return true;
    } catch (const DbError& e) {
        qWarning("Loading %s from the database failed: %s", what, qPrintable(e.detail()));
        if (!failure)
            failure = e.kind();
    } catch (const std::exception& e) {
        qWarning("Loading %s from the database failed: %s", what, e.what());
    } catch (...) {
        qWarning("Loading %s from the database failed", what);
    }
    return false;
}

// One row of a catalogue; a row that cannot be used is skipped.
template <class F>
void Row(const char* what, F&& f) {
    try {
        f();
    } catch (const DbError& e) {
        qWarning("A row of %s was skipped: %s", what, qPrintable(e.detail()));
    } catch (const std::exception& e) {
        qWarning("A row of %s was skipped: %s", what, e.what());
    }
}

// Every row of `sql` into a new list, `fill` setting a record from the current
// row. With `skipWhat`, a row that cannot be used is skipped (Row); without
// it, a failed row ends the step and the old list stays.
template <class T, class F>
OwnedList<T> ReadRows(const QString& sql, F&& fill, const char* skipWhat = nullptr) {
    OwnedList<T> list;
    DbQuery q(sql);
    q.exec();
    while (q.next()) {
        auto read = [&] {
            auto rec = std::make_unique<T>();
            fill(*rec, q);
            list.push_back(std::move(rec));
        };
        if (skipWhat)
            Row(skipWhat, read);
        else
            read();
    }
    q.finish();
    return list;
}

// The place a record of position `poz` takes in a list kept in POZ order.
template <class T>
qsizetype PlaceByPoz(const OwnedList<T>& list, const std::unordered_map<qint32, qint32>& poz, qint32 p) {
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        const auto it = poz.find(list[i]->ID);
        if (it != poz.end() && it->second > p)
            return i;
    }
    return qsizetype(list.size());
}

template <class T>
std::unique_ptr<T> TakeById(OwnedList<T>& list, qint32 id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it && (*it)->ID == id) {
            std::unique_ptr<T> r = std::move(*it);
            list.erase(it);
            return r;
        }
    }
    return nullptr;
}

// The dish columns a load reads: everything but the picture blobs, which are
// read one by one and only for a picture whose cache file is missing.
const QString kDishColumns = QStringLiteral(
    "BLUDO.ID, BLUDO.ID_TIP, BLUDO.POZ, BLUDO.NAZVA, BLUDO.SHTRIH, BLUDO.PORC, BLUDO.EDIZM, BLUDO.CENA, "
    "BLUDO.CENAZAKUP, BLUDO.KOLSLR, BLUDO.OTV, BLUDO.OTVKUH, BLUDO.NOTSKID, BLUDO.POSTSKID, BLUDO.OBZMODIF, "
    "BLUDO.BESKON, BLUDO.VKL, BLUDO.SIZEB, BLUDO.SIZES, BLUDO.SIZEM, BLUDO.RASSH, BLUDO.DAT_IZM, BLUDO.UDAL_DT, "
    "EDIZM.NAME, EDIZM.IDED");

QString DishSelect() {
    return QStringLiteral("select ") + kDishColumns +
           QStringLiteral(" from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED");
}

// The menu replaced: the shown-dish aliases would point at freed dishes.
void ForgetShownDishes() { TheModel().ListBlVid.clear(); }

// What the reads of the catalogues need of this workstation's state, taken
// on the UI thread: the reads themselves may then run on a database thread,
// touching neither the model nor the settings.
struct ReadContext {
    qint32 establishment = 0;      // CurZavedId
    QString zavedFilter;           // ZavedFilterSql
    QString establishmentFilter;   // EstablishmentFilter()
    QString establishmentIdFilter; // EstablishmentIdFilter()
    bool fotoBD = false;
    // A dish with nothing left on the stop list goes off sale.
    bool stopListOff = false;
    bool reservations = false;
    bool deliveries = false;
    bool askClock = false; // the stamps' time from the server
    std::function<QString(const AListBl&, qint64, const QString&)> dishPhoto;
    std::set<qint32> menuTypes; // the dish types loaded
    std::set<qint32> keyDishes; // the dishes the function keys hold
};

ReadContext ContextNow() {
    const Settings& s = TheSettings();
    ReadContext c;
    c.establishment = s.CurZavedId;
    c.zavedFilter = TheDbGlobals().ZavedFilterSql;
    c.establishmentFilter = EstablishmentFilter();
    c.establishmentIdFilter = EstablishmentIdFilter();
    c.fotoBD = s.FotoBD;
    c.stopListOff = s.IspStopList && s.StopListBl == 1;
    c.reservations = s.IspBronStol;
    c.deliveries = s.IspDostavka;
    c.askClock = ServerNowAsksServer();
    c.dishPhoto = RS().hooks.dishPhoto;
    for (const auto& t : TheModel().ListTip)
        if (t)
            c.menuTypes.insert(t->ID);
    for (const auto& line : TheModel().ListBlF)
        if (line && line->ID > 0)
            c.keyDishes.insert(line->ID);
    return c;
}

// A dish from the current row, as a record of its own.
void FillDish(AListBl& dish, const DbQuery& q, const ReadContext& c) {
    dish = AListBl{};
    dish.ID = q.intField(QStringLiteral("ID"));
    dish.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    dish.Blud_Isp = q.intField(QStringLiteral("VKL")) != 0;
    dish.Naim_Bl = q.textField(QStringLiteral("NAZVA"));
    dish.Naim_nBl = dish.Naim_Bl;
    dish.Strih = q.textField(QStringLiteral("SHTRIH"));
    dish.Porciy = Round3(q.realField(QStringLiteral("PORC")));
    dish.Naim_ED = q.textField(QStringLiteral("NAME"));
    dish.ID_ED = q.intField(QStringLiteral("IDED"));
    dish.Cena = RoundMoney(q.realField(QStringLiteral("CENA")));
    dish.CenaKalk = Round2(q.realField(QStringLiteral("CENAZAKUP")));
    dish.KolSL = q.realField(QStringLiteral("KOLSLR"));
    dish.Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
    dish.OtvKuh = q.intField(QStringLiteral("OTVKUH"));
    dish.NotSkid = q.intField(QStringLiteral("NOTSKID")) != 0;
    dish.PostSkid = ToByte(q.intField(QStringLiteral("POSTSKID")), 100);
    dish.ObzModif = q.intField(QStringLiteral("OBZMODIF")) != 0;
    dish.Beskon = q.intField(QStringLiteral("BESKON")) != 0;
    if (!c.fotoBD && c.dishPhoto) {
        const qint64 size = q.hasField(QStringLiteral("SIZES")) ? q.int64Field(QStringLiteral("SIZES")) : -1;
        dish.Foto = c.dishPhoto(dish, size, q.textField(QStringLiteral("RASSH")));
    }
    if (c.stopListOff && dish.Blud_Isp && dish.KolSL <= 0 && !dish.Beskon) {
        dish.Blud_Isp = false;
        dish.Blud_Izm = true;
    }
}

void FillCard(AListKlSkid& h, const DbQuery& q, const ReadContext& c) {
    h.ID = q.intField(QStringLiteral("ID"));
    h.DatS = q.realField(QStringLiteral("DATS"));
    h.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    h.FIO = q.textField(QStringLiteral("FIO"));
    h.Adres = q.textField(QStringLiteral("ADRES"));
    h.Foto = q.textField(QStringLiteral("FOTO"));
    h.Tel = q.textField(QStringLiteral("TEL"));
    h.Email = q.textField(QStringLiteral("EMAIL"));
    h.Kod = q.textField(QStringLiteral("KOD"));
    h.Skidka = ToByte(q.intField(QStringLiteral("SKIDKA")), 100);
    h.DR = q.intField(QStringLiteral("DR"));
    h.Avans = q.realField(QStringLiteral("AVANS"));
    h.Summa = q.realField(QStringLiteral("SUMMA"));
    h.UtogSm = q.realField(QStringLiteral("UTOGSM"));
    h.DatRas = q.intField(QStringLiteral("RAS"));
    h.Izm = false;
    if (!c.fotoBD)
        FetchPicture(h.Foto, QStringLiteral("KLSKID"), QStringLiteral("FOTOB"), h.ID, false);
}

// The fields of a dish type that its row gives (its dishes stay).
void TakeTypeFields(AListTip& to, const AListTip& from) {
    to.ID = from.ID;
    to.DAT_IZM = from.DAT_IZM;
    to.Tip_Isp = from.Tip_Isp;
    to.Naim_Tip = from.Naim_Tip;
    to.N_Yarl = from.N_Yarl;
    to.Tip_Izm = from.Tip_Izm;
    to.IzmPozBl = from.IzmPozBl;
}

// ---- the whole menu and the whole card list ----

struct WholeMenu {
    bool exists = false; // the establishment has its row
    TDateTime t = 0;
    OwnedList<AListTip> types;
    std::unordered_map<qint32, qint32> typePoz;
    std::unordered_map<qint32, qint32> dishPoz;
};

void ReadWholeMenu(const ReadContext& c, TDateTime t, WholeMenu& m) {
    m.t = t;
    m.exists = EstablishmentExists(c.establishment);
    if (!m.exists)
        return; // nothing to load for an unknown establishment: the menu stays
    m.types = ReadRows<AListTip>(QStringLiteral("select ID, DAT_IZM, VKL, NAZVA, YARL, POZ from TIP where") +
                                     c.establishmentFilter + QStringLiteral("(UDAL_DT is null) and POZ>0 order by POZ"),
                                 [&](AListTip& type, const DbQuery& q) {
                                     ReadDishTypeRow(type, q);
                                     m.typePoz[type.ID] = q.intField(QStringLiteral("POZ"));
                                 });
    for (auto& type : m.types) {
        type->Bludi = ReadRows<AListBl>(
            DishSelect() + QStringLiteral(" where ID_TIP=") + SqlInt(type->ID) +
                QStringLiteral(" and (BLUDO.UDAL_DT is null) order by BLUDO.POZ"),
            [&](AListBl& dish, const DbQuery& q) {
                FillDish(dish, q, c);
                m.dishPoz[dish.ID] = q.intField(QStringLiteral("POZ"));
            },
            "dishes");
    }
}

void PutWholeMenu(WholeMenu& m) {
    if (!m.exists)
        return;
    ForgetShownDishes();
    TheModel().ListTip.swap(m.types);
    RS().typePoz.swap(m.typePoz);
    RS().dishPoz.swap(m.dishPoz);
    TheDbGlobals().MenuStamp = m.t;
}

struct WholeCards {
    bool exists = false;
    TDateTime t = 0;
    OwnedList<AListKlSkid> list;
};

void ReadWholeCards(const ReadContext& c, TDateTime t, WholeCards& w) {
    w.t = t;
    w.exists = EstablishmentExists(c.establishment);
    if (!w.exists)
        return;
    w.list = ReadRows<AListKlSkid>(
        QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where") + c.establishmentIdFilter +
            QStringLiteral("(UDAL_DT is null)"),
        [&](AListKlSkid& h, const DbQuery& q) { FillCard(h, q, c); }, "card holders");
}

void PutWholeCards(WholeCards& w) {
    if (!w.exists)
        return;
    TheModel().ListKlSkid.swap(w.list);
    TheDbGlobals().CardStamp = w.t;
}

// ---- the changes since a time ----

// The menu changes since a time, as read. Applied in place in their list
// order; a refresh cut short applies what it read before (each change is
// applied in place, so reading one twice does no harm).
struct MenuChanges {
    bool complete = false; // every read ended
    std::vector<qint32> typesGone;
    std::vector<std::pair<qint32, std::unique_ptr<AListTip>>> types; // POZ and the fields
    std::vector<std::pair<qint32, qint32>> dishesGone;               // type and dish
    struct Dish {
        qint32 type = 0;
        qint32 poz = 0;
        std::unique_ptr<AListBl> dish;
    };
    std::vector<Dish> dishes;
};

void ReadMenuChanges(const ReadContext& c, TDateTime since, MenuChanges& m) {
    const QString s = SqlReal(since);
    // The types loaded once the type changes are in: dishes of others are
    // ignored.
    std::set<qint32> types = c.menuTypes;
    {
        DbQuery q(QStringLiteral("select ID from TIP where") + c.establishmentFilter +
                  QStringLiteral("POZ>0 and UDAL_DT>=") + s);
        q.exec();
        while (q.next()) {
            const qint32 id = q.intField(QStringLiteral("ID"));
            m.typesGone.push_back(id);
            types.erase(id);
        }
        q.finish();
    }
    {
        DbQuery q(QStringLiteral("select * from TIP where") + c.establishmentFilter +
                  QStringLiteral("(UDAL_DT is null) and POZ>0 and DAT_IZM>=") + s + QStringLiteral(" order by POZ"));
        q.exec();
        while (q.next()) {
            auto type = std::make_unique<AListTip>();
            ReadDishTypeRow(*type, q);
            types.insert(type->ID);
            m.types.emplace_back(q.intField(QStringLiteral("POZ")), std::move(type));
        }
        q.finish();
    }
    {
        DbQuery q(
            QStringLiteral("select TIP.ID as IDT, BLUDO.ID from BLUDO left join TIP on BLUDO.ID_TIP=TIP.ID where") +
            c.establishmentFilter + QStringLiteral("BLUDO.UDAL_DT>=") + s);
        q.exec();
        while (q.next())
            m.dishesGone.emplace_back(q.intField(QStringLiteral("IDT")), q.intField(QStringLiteral("ID")));
        q.finish();
    }
    {
        DbQuery q(
            QStringLiteral("select TIP.ID as IDT, ") + kDishColumns +
            QStringLiteral(
                " from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED left join TIP on BLUDO.ID_TIP=TIP.ID where") +
            c.establishmentFilter + QStringLiteral("(BLUDO.UDAL_DT is null) and BLUDO.DAT_IZM>=") + s +
            QStringLiteral(" order by BLUDO.POZ"));
        q.exec();
        while (q.next()) {
            Row("dishes", [&] {
                MenuChanges::Dish d;
                d.type = q.intField(QStringLiteral("IDT"));
                if (!types.count(d.type))
                    return; // dishes of types that are not loaded are ignored
                d.poz = q.intField(QStringLiteral("POZ"));
                d.dish = std::make_unique<AListBl>();
                FillDish(*d.dish, q, c);
                m.dishes.push_back(std::move(d));
            });
        }
        q.finish();
    }
    m.complete = true;
}

void PutMenuChanges(MenuChanges& m) {
    auto& tips = TheModel().ListTip;
    auto& typePoz = RS().typePoz;
    auto& dishPoz = RS().dishPoz;
    // Once a type or dish was taken out, put in or moved, the shown-dish
    // aliases may point at freed dishes: they are dropped on every way out.
    struct Structural {
        bool changed = false;
        ~Structural() {
            if (changed)
                ForgetShownDishes();
        }
    } shape;
    bool& structural = shape.changed;
    for (qint32 id : m.typesGone)
        if (TakeById(tips, id)) {
            typePoz.erase(id);
            structural = true;
        }
    for (auto& [poz, read] : m.types) {
        const qint32 id = read->ID;
        std::unique_ptr<AListTip> type = TakeById(tips, id);
        if (type)
            TakeTypeFields(*type, *read);
        else
            type = std::move(read);
        typePoz.erase(id);
        const qsizetype at = PlaceByPoz(tips, typePoz, poz);
        typePoz[id] = poz;
        tips.insert(tips.begin() + at, std::move(type));
        structural = true;
    }
    auto findType = [&](qint32 id) -> AListTip* {
        for (auto& t : tips)
            if (t && t->ID == id)
                return t.get();
        return nullptr;
    };
    for (const auto& [typeId, id] : m.dishesGone) {
        AListTip* type = findType(typeId);
        if (type && TakeById(type->Bludi, id)) {
            dishPoz.erase(id);
            structural = true;
        }
    }
    for (MenuChanges::Dish& d : m.dishes) {
        AListTip* type = findType(d.type);
        if (!type)
            continue;
        const qint32 id = d.dish->ID;
        // A dish moved to another type leaves its old one.
        std::unique_ptr<AListBl> dish;
        for (auto& t : tips)
            if (!dish)
                dish = TakeById(t->Bludi, id);
        if (dish)
            *dish = std::move(*d.dish);
        else
            dish = std::move(d.dish);
        dishPoz.erase(id);
        const qsizetype at = PlaceByPoz(type->Bludi, dishPoz, d.poz);
        dishPoz[id] = d.poz;
        type->Bludi.insert(type->Bludi.begin() + at, std::move(dish));
        structural = true;
    }
}

struct CardChanges {
    bool complete = false;
    std::vector<qint32> gone;
    OwnedList<AListKlSkid> changed;
};

void ReadCardChanges(const ReadContext& c, TDateTime since, CardChanges& m) {
    const QString s = SqlReal(since);
    {
        DbQuery q(QStringLiteral("select ID from KLSKID where") + c.establishmentIdFilter +
                  QStringLiteral("UDAL_DT>=") + s);
        q.exec();
        while (q.next())
            m.gone.push_back(q.intField(QStringLiteral("ID")));
        q.finish();
    }
    DbQuery q(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where DAT_IZM>=") + s +
              QStringLiteral(" and") + c.establishmentIdFilter + QStringLiteral("(UDAL_DT is null)"));
    q.exec();
    while (q.next()) {
        Row("card holders", [&] {
            auto h = std::make_unique<AListKlSkid>();
            FillCard(*h, q, c);
            m.changed.push_back(std::move(h));
        });
    }
    q.finish();
    m.complete = true;
}

void PutCardChanges(CardChanges& m) {
    auto& list = TheModel().ListKlSkid;
    for (qint32 id : m.gone)
        TakeById(list, id);
    for (auto& fresh : m.changed) {
        AListKlSkid* existing = nullptr;
        for (auto& h : list)
            if (h && h->ID == fresh->ID)
                existing = h.get();
        if (existing)
            *existing = std::move(*fresh);
        else
            list.push_back(std::move(fresh));
    }
}

// ---- the reference data ----

OwnedList<AListKuh> ReadStations(const ReadContext& c) {
    return ReadRows<AListKuh>(
        QStringLiteral("select ID, NAME, COL, PASW, PRINTER, NCHEK, DCHEK from KUH where") + c.establishmentFilter +
            QStringLiteral("(UDAL_DT is null) order by POZ"),
        [](AListKuh& k, const DbQuery& q) {
            k.ID = q.intField(QStringLiteral("ID"));
            k.IDbd = k.ID;
            k.Povar = q.textField(QStringLiteral("NAME"));
            k.Color = TColor(q.int64Field(QStringLiteral("COL")));
            k.Parol = q.textField(QStringLiteral("PASW"));
            k.Printr = q.textField(QStringLiteral("PRINTER"));
            k.FilChk = q.textField(QStringLiteral("NCHEK"));
            k.Izm = false;
            FetchTemplate(k.FilChk, QStringLiteral("KUH"), k.ID, q.realField(QStringLiteral("DCHEK")), false);
        },
        "stations");
}

OwnedList<AListEdIzm> ReadUnits() {
    return ReadRows<AListEdIzm>(
        QStringLiteral("select NAME, min(IDED) as MID FROM EDIZM where (NAME is not null) group by NAME order by NAME"),
        [](AListEdIzm& u, const DbQuery& q) {
            u.ID_ED = q.intField(QStringLiteral("MID"));
            u.Naim_ED = q.textField(QStringLiteral("NAME"));
        });
}

OwnedList<AListModif> ReadModifiers() {
    return ReadRows<AListModif>(QStringLiteral("select ID, MODIF from MODIFT where (UDAL_DT is null) order by POZ"),
                                [](AListModif& m, const DbQuery& q) {
                                    m.ID = q.intField(QStringLiteral("ID"));
                                    m.Modif = q.textField(QStringLiteral("MODIF"));
                                });
}

OwnedList<AListOB> ReadStaff(const ReadContext& c) {
    return ReadRows<AListOB>(
        QStringLiteral("select ID, NAME, OTV, COL, PASW, FOTO, POZ from OB where ") + c.zavedFilter +
            QStringLiteral(" and (UDAL_DT is null) and ((OTV<4) or (OTV is null)) order by POZ"),
        [&c](AListOB& ob, const DbQuery& q) {
            ob.ID = q.intField(QStringLiteral("ID"));
            ob.Naim_OB = q.textField(QStringLiteral("NAME"));
            ob.Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
            ob.Color = TColor(q.int64Field(QStringLiteral("COL")));
            ob.Parol = q.textField(QStringLiteral("PASW"));
            ob.Foto = q.textField(QStringLiteral("FOTO"));
            ob.Izm = false;
            if (!c.fotoBD)
                FetchPicture(ob.Foto, QStringLiteral("OB"), QStringLiteral("FOTOB"), ob.ID, false);
        },
        "staff");
}

OwnedList<AListPrimUdalBl> ReadRemovalReasons() {
    return ReadRows<AListPrimUdalBl>(
        QStringLiteral("select PRIM, min(ID) as MID FROM UDALBL where (PRIM is not null) group by PRIM order by PRIM"),
        [](AListPrimUdalBl& r, const DbQuery& q) {
            r.ID = q.intField(QStringLiteral("MID"));
            r.Prim = q.textField(QStringLiteral("PRIM"));
        });
}

OwnedList<NarSkidStep> ReadDiscountSteps(const ReadContext& c) {
    auto list = ReadRows<NarSkidStep>(QStringLiteral("select ID, SUMMA, SKIDKA from NARSKID where ID_ZAVED=") +
                                          SqlInt(c.establishment) + QStringLiteral(" and (UDAL_DT is null)"),
                                      [](NarSkidStep& st, const DbQuery& q) {
                                          st.ID = q.intField(QStringLiteral("ID"));
                                          st.SUMMA = q.realField(QStringLiteral("SUMMA"));
                                          st.SKIDKA = ToByte(q.intField(QStringLiteral("SKIDKA")), 100);
                                          st.Izm = false;
                                      });
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->SUMMA < b->SUMMA; });
    return list;
}

// The dishes of the function keys as their rows stand now; a dish deleted
// since the key was bound has none.
using KeyDishes = std::map<qint32, std::optional<AListStolB>>;

KeyDishes ReadKeyDishes(const ReadContext& c) {
    KeyDishes out;
    for (qint32 id : c.keyDishes) {
        DbQuery q(QStringLiteral("select ID, NAZVA, PORC, EDIZM.NAME, CENA, CENAZAKUP, OTV, OTVKUH, NOTSKID, POSTSKID "
                                 "from BLUDO left join EDIZM on bludo.edizm=EDIZM.IDED where BLUDO.ID=") +
                  SqlInt(id) + QStringLiteral(" and (BLUDO.UDAL_DT is null)"));
        std::optional<AListStolB>& dish = out[id];
        if (q.execFirst()) {
            AListStolB& line = dish.emplace();
            line.Naim = q.textField(QStringLiteral("NAZVA"));
            line.EdIzm = q.textField(QStringLiteral("NAME"));
            line.Porc = q.realField(QStringLiteral("PORC"));
            line.Cena = RoundMoney(q.realField(QStringLiteral("CENA")));
            line.CenaKalk = Round2(q.realField(QStringLiteral("CENAZAKUP")));
            line.Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
            line.OtvKuh = q.intField(QStringLiteral("OTVKUH"));
            line.NotSkid = q.intField(QStringLiteral("NOTSKID")) != 0;
            line.PostSkid = ToByte(q.intField(QStringLiteral("POSTSKID")), 100);
        }
        q.finish();
    }
    return out;
}

void PutKeyDishes(const KeyDishes& dishes) {
    for (auto& line : TheModel().ListBlF) {
        if (!line || line->ID <= 0)
            continue;
        const auto it = dishes.find(line->ID);
        if (it == dishes.end())
            continue; // bound while the rows were read
        if (!it->second) {
            // A dish deleted since the key was bound leaves the key.
            InitOrderLine(*line);
            continue;
        }
        const AListStolB& d = *it->second;
        line->Naim = d.Naim;
        line->Naim_nBl = d.Naim;
        line->EdIzm = d.EdIzm;
        line->Porc = d.Porc;
        line->Cena = d.Cena;
        line->CenaKalk = d.CenaKalk;
        line->Otvets = d.Otvets;
        line->OtvKuh = d.OtvKuh;
        line->NotSkid = d.NotSkid;
        line->PostSkid = d.PostSkid;
    }
}

OwnedList<AListBron> ReadReservations(const ReadContext& c) {
    return ReadRows<AListBron>(QStringLiteral("select ID, STOL, DAT, PRODLZ, KGOST, PRIM from BRON where ") +
                                   c.zavedFilter,
                               [](AListBron& b, const DbQuery& q) {
                                   b.ID = q.intField(QStringLiteral("ID"));
                                   b.Stol = q.intField(QStringLiteral("STOL"));
                                   b.DatVrem = q.realField(QStringLiteral("DAT"));
                                   b.Prodolz = ToByte(q.intField(QStringLiteral("PRODLZ")));
                                   b.KGost = ToByte(q.intField(QStringLiteral("KGOST")));
                                   b.Prim = q.textField(QStringLiteral("PRIM"));
                               });
}

OwnedList<AListDost> ReadOpenDeliveries() {
    return ReadRows<AListDost>(
        QStringLiteral("select DOST.* from STOL left join DOST on STOL.ID_DOST=DOST.ID where (STOL.DAT_OPL is null) "
                       "and (STOL.UDAL_DT is null)"),
        [](AListDost& d, const DbQuery& q) {
            d.ID = q.intField(QStringLiteral("ID"));
            d.ID_KL = q.intField(QStringLiteral("ID_KL"));
            d.SpDost = q.textField(QStringLiteral("SPDOST"));
            d.Prim = q.textField(QStringLiteral("PRIM"));
        });
}

void PutOpenDeliveries(OwnedList<AListDost>& list) {
    TheModel().CurDost = nullptr;
    TheModel().ListDost.swap(list);
}

struct LayoutRow {
    qint32 stol = 0, left = 0, top = 0, width = 0, height = 0;
};

std::vector<LayoutRow> ReadHallLayout(const ReadContext& c) {
    DbQuery q(QStringLiteral("select STOL, LEFTT, TOP, WIDTH, HEIGHT from NAZNOB where ") + c.zavedFilter);
    q.exec();
    std::vector<LayoutRow> rows;
    while (q.next())
        rows.push_back({q.intField(QStringLiteral("STOL")), q.intField(QStringLiteral("LEFTT")),
                        q.intField(QStringLiteral("TOP")), q.intField(QStringLiteral("WIDTH")),
                        q.intField(QStringLiteral("HEIGHT"))});
    q.finish();
    return rows;
}

void PutHallLayout(const std::vector<LayoutRow>& rows) {
    const QSize screen = RS().hooks.screenSize ? RS().hooks.screenSize() : QSize();
    auto& tables = TheModel().ListStolK;
    for (const LayoutRow& r : rows) {
        if (r.stol < 0 || r.stol >= qint32(tables.size()) || !tables[r.stol]) {
            qWarning("A hall-layout row for table index %d was skipped", r.stol);
            continue;
        }
        AListStolK& t = *tables[r.stol];
        qint32 left = r.left;
        qint32 top = r.top;
        if (left < 0 || (screen.isValid() && left >= screen.width()))
            left = 0;
        if (top < 0 || (screen.isValid() && top >= screen.height()))
            top = 0;
        t.Left = left;
        t.Top = top;
        t.Width = std::max(30, r.width);
        t.Height = std::max(30, r.height);
    }
}

QString MailingText(const QString& sql) {
    DbQuery q(sql);
    q.execFirst();
    const QString text = q.textField(QStringLiteral("RAST"));
    q.finish();
    return text;
}

// The news, the birthday text and the text a week ahead.
std::array<QString, 3> ReadMailingTexts() {
    return {MailingText(QStringLiteral("select RAST from RASSIL where ID=(select MAX(ID) from RASSIL)")),
            MailingText(QStringLiteral("select RAST from RASSIL where ID=1")),
            MailingText(QStringLiteral("select RAST from RASSIL where ID=2"))};
}

OwnedList<AListMYzik> ReadMenuLanguages(const ReadContext& c) {
    return ReadRows<AListMYzik>(
        QStringLiteral("select ID, NAME, NFLAG, NCHEK, DCHEK from MYZIK where ") + c.zavedFilter +
            QStringLiteral(" and (UDAL_DT is null) order by ID"),
        [](AListMYzik& y, const DbQuery& q) {
            y.ID = q.intField(QStringLiteral("ID"));
            y.IDbd = y.ID;
            y.Name = q.textField(QStringLiteral("NAME"));
            y.Flag = q.textField(QStringLiteral("NFLAG"));
            y.Chek = q.textField(QStringLiteral("NCHEK"));
            y.Izm = false;
            FetchPicture(y.Flag, QStringLiteral("MYZIK"), QStringLiteral("FLAG"), y.ID, true);
            FetchTemplate(y.Chek, QStringLiteral("MYZIK"), y.ID, q.realField(QStringLiteral("DCHEK")), true);
        },
        "menu languages");
}

OwnedList<AListMYBl> ReadTranslations(const ReadContext& c) {
    return ReadRows<AListMYBl>(
        QStringLiteral("select MYBLUDO.ID_MY, MYBLUDO.NAZVA as MYBL, BLUDO.NAZVA as BL from MYZIK left join "
                       "MYBLUDO on MYZIK.ID=MYBLUDO.ID_MY left join BLUDO on MYBLUDO.ID_BL=BLUDO.ID where MYZIK.") +
            c.zavedFilter + QStringLiteral(" and (MYZIK.UDAL_DT is null)"),
        [](AListMYBl& t, const DbQuery& q) {
            t.ID = q.intField(QStringLiteral("ID_MY"));
            t.Name_Bl = q.textField(QStringLiteral("BL"));
            t.Name_MY = q.textField(QStringLiteral("MYBL"));
        });
}

OwnedList<AListZav> ReadEstablishments() {
    return ReadRows<AListZav>(QStringLiteral("select ID, ZAVED, PREDPR, INN, ADR from ZAVED order by ID"),
                              [](AListZav& z, const DbQuery& q) {
                                  z.ID = q.intField(QStringLiteral("ID"));
                                  z.ZAVED = q.textField(QStringLiteral("ZAVED"));
                                  z.PREDPR = q.textField(QStringLiteral("PREDPR"));
                                  z.INN = q.textField(QStringLiteral("INN"));
                                  z.ADR = q.textField(QStringLiteral("ADR"));
                              });
}

// The texts of the current establishment's row.
struct EstablishmentRow {
    QString name, firm, inn, address, dolz1, fio1, dolz2, fio2, dolz3, fio3;
};

std::optional<EstablishmentRow> ReadCurrentEstablishment(const ReadContext& c) {
    DbQuery q(QStringLiteral("select * from ZAVED where ID=") + SqlInt(c.establishment));
    if (!q.execFirst())
        return std::nullopt;
    EstablishmentRow r{q.textField(QStringLiteral("ZAVED")), q.textField(QStringLiteral("PREDPR")),
                       q.textField(QStringLiteral("INN")),   q.textField(QStringLiteral("ADR")),
                       q.textField(QStringLiteral("DOLZ1")), q.textField(QStringLiteral("FIO1")),
                       q.textField(QStringLiteral("DOLZ2")), q.textField(QStringLiteral("FIO2")),
                       q.textField(QStringLiteral("DOLZ3")), q.textField(QStringLiteral("FIO3"))};
    q.finish();
    return r;
}

void PutCurrentEstablishment(const EstablishmentRow& r) {
    Settings& s = TheSettings();
    s.Name_Zavd = r.name;
    s.Name_Firm = r.firm;
    s.INN_Zavd = r.inn;
    s.Adr_Zavd = r.address;
    s.Dolz1 = r.dolz1;
    s.FIO1 = r.fio1;
    s.Dolz2 = r.dolz2;
    s.FIO2 = r.fio2;
    s.Dolz3 = r.dolz3;
    s.FIO3 = r.fio3;
}

// The full load, as read: each catalogue read to its end, or left out.
struct ReferenceRead {
    bool loadMenu = false;
    bool loadCards = false;
    // Each catalogue goes into the model as soon as it was read (the load
    // waited for on the UI thread).
    bool putEach = false;
    TDateTime t = 0;
    bool open = true;
    bool exists = false;
    bool ok = true;
    std::optional<DbErrorKind> failure;
    std::optional<OwnedList<AListZav>> establishments;
    std::optional<EstablishmentRow> current;
    std::optional<OwnedList<AListKuh>> stations;
    std::optional<WholeMenu> menu;
    std::optional<WholeCards> cards;
    std::optional<OwnedList<AListEdIzm>> units;
    std::optional<OwnedList<AListModif>> modifiers;
    std::optional<OwnedList<AListOB>> staff;
    std::optional<OwnedList<AListPrimUdalBl>> reasons;
    std::optional<OwnedList<NarSkidStep>> steps;
    std::optional<KeyDishes> keyDishes;
    std::optional<OwnedList<AListBron>> reservations;
    std::optional<OwnedList<AListDost>> deliveries;
    std::optional<std::vector<LayoutRow>> layout;
    std::optional<std::array<QString, 3>> mailing;
    std::optional<OwnedList<AListMYzik>> languages;
    std::optional<OwnedList<AListMYBl>> translations;
};

void PutReferenceParts(ReferenceRead& r);

void ReadReference(const ReadContext& c, ReferenceRead& r) {
    if (!IsDatabaseOpen()) {
        r.open = false;
        r.ok = false;
        r.failure = DbErrorKind::Connection;
        return;
    }
    auto step = [&](const char* what, auto&& f) {
        r.ok &= Step(what, f, r.failure);
        if (r.putEach)
            PutReferenceParts(r);
    };
    step("the establishment", [&] { r.exists = EstablishmentExists(c.establishment); });
    step("the establishments", [&] { r.establishments = ReadEstablishments(); });
    if (!r.exists) {
        // An establishment the database does not know: its catalogues stay as
        // the data file gave them rather than being mixed with other rows.
        return;
    }
    step("the current establishment", [&] { r.current = ReadCurrentEstablishment(c); });
    step("the cook stations", [&] { r.stations = ReadStations(c); });
    if (r.loadMenu)
        step("the menu", [&] {
            WholeMenu m;
            ReadWholeMenu(c, r.t, m);
            r.menu = std::move(m);
        });
    if (r.loadCards)
        step("the card holders", [&] {
            WholeCards w;
            ReadWholeCards(c, r.t, w);
            r.cards = std::move(w);
        });
    step("the units", [&] { r.units = ReadUnits(); });
    step("the modifiers", [&] { r.modifiers = ReadModifiers(); });
    step("the staff", [&] { r.staff = ReadStaff(c); });
    step("the removal reasons", [&] { r.reasons = ReadRemovalReasons(); });
    step("the discount steps", [&] { r.steps = ReadDiscountSteps(c); });
    step("the function-key dishes", [&] { r.keyDishes = ReadKeyDishes(c); });
    if (c.reservations)
        step("the reservations", [&] { r.reservations = ReadReservations(c); });
    if (c.deliveries)
        step("the deliveries", [&] { r.deliveries = ReadOpenDeliveries(); });
    step("the hall layout", [&] { r.layout = ReadHallLayout(c); });
    step("the mailing texts", [&] { r.mailing = ReadMailingTexts(); });
    step("the menu languages", [&] { r.languages = ReadMenuLanguages(c); });
    step("the dish-name translations", [&] { r.translations = ReadTranslations(c); });
}

// What was read and is not in the model yet goes there, each part once.
void PutReferenceParts(ReferenceRead& r) {
    Model& m = TheModel();
    // Puts a part read into its place, and lets go of it.
    auto put = [](auto& part, auto&& into) {
        if (!part)
            return;
        into(*part);
        part.reset();
    };
    put(r.establishments, [&](OwnedList<AListZav>& l) {
        m.ListZav.swap(l);
        if (RS().hooks.establishmentsLoaded)
            RS().hooks.establishmentsLoaded(int(m.ListZav.size()));
    });
    put(r.current, PutCurrentEstablishment);
    put(r.stations, [&](OwnedList<AListKuh>& l) { m.ListKuh.swap(l); });
    put(r.menu, PutWholeMenu);
    put(r.cards, PutWholeCards);
    put(r.units, [&](OwnedList<AListEdIzm>& l) { m.ListEdIzm.swap(l); });
    put(r.modifiers, [&](OwnedList<AListModif>& l) { m.ListModif.swap(l); });
    put(r.staff, [&](OwnedList<AListOB>& l) { m.ListOB.swap(l); });
    put(r.reasons, [&](OwnedList<AListPrimUdalBl>& l) { m.ListPrimUdalBl.swap(l); });
    put(r.steps, [&](OwnedList<NarSkidStep>& l) {
        m.ListNarSkid.swap(l);
        if (RS().hooks.discountStepsLoaded)
            RS().hooks.discountStepsLoaded(int(m.ListNarSkid.size()));
    });
    put(r.keyDishes, PutKeyDishes);
    put(r.reservations, [&](OwnedList<AListBron>& l) { m.ListBron.swap(l); });
    put(r.deliveries, [&](OwnedList<AListDost>& l) {
        PutOpenDeliveries(l);
        FreeRecordList(m.ListDostKl);
    });
    put(r.layout, PutHallLayout);
    put(r.mailing, [](const std::array<QString, 3>& texts) {
        Settings& s = TheSettings();
        s.RassilTekst = texts[0];
        s.RassilTekstDR = texts[1];
        s.RassilTekstDR7 = texts[2];
    });
    put(r.languages, [&](OwnedList<AListMYzik>& l) { m.ListMYzik.swap(l); });
    put(r.translations, [&](OwnedList<AListMYBl>& l) { m.ListMYBl.swap(l); });
}

// The end of the load: what is left goes into the model, then its stamp.
// False when the load failed (see LoadReferenceData).
bool FinishReference(ReferenceRead& r) {
    PutReferenceParts(r);
    if (!r.open || !r.exists)
        return false;
    // A catalogue that the lost link cut short is read again by the next
    // refresh: the stamp stays. One the server cannot give (its table is not
    // as this program reads it) would fail again on every pass and reload
    // the screens each time; the stamp moves past it as past a whole load.
    if (r.ok || r.failure != DbErrorKind::Connection)
        TheDbGlobals().RefStamp = r.t;
    if (RS().hooks.fillStaffCombo)
        RS().hooks.fillStaffCombo();
    return r.ok;
}

} // namespace

ReferenceHooks& RefHooks() { return RS().hooks; }

void ResetReferenceState() { RS() = RefState{}; }
KAVIO_PROGRAM_RESET(ResetReferenceState, kResetRankCore + 90);

QString PictureFileName(const QString& storedName) {
    if (storedName.isEmpty() || storedName.contains(u'/') || storedName.contains(u'\\') || storedName.contains(u':'))
        return {};
    const QString bare = BareFileName(storedName);
    return bare == storedName ? bare : QString();
}

QByteArray ReadDishPicture(qint32 dishId, QChar sizeClass) {
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return {};
    // On a database thread the work running there reached the server first.
    if (!OnDbThread())
        PrepareServerAccess();
    return ReadBlob(QStringLiteral("BLUDO"), QStringLiteral("FOTO") + c, dishId);
}

DishPictureInfo ReadDishPictureInfo(qint32 dishId, QChar sizeClass) {
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return {};
    if (!OnDbThread())
        PrepareServerAccess();
    DbQuery q(QStringLiteral("select SIZE") + c + QStringLiteral(", RASSH from BLUDO where ID=") + SqlInt(dishId));
    DishPictureInfo info;
    if (q.execFirst()) {
        info.size = q.int64Field(QStringLiteral("SIZE") + c);
        info.extension = q.textField(QStringLiteral("RASSH"));
    }
    q.finish();
    return info;
}

void TakeDishOffSaleInDb(qint32 dishId, TDateTime time) {
    // The change time goes with the switch, so the incremental menu refresh
    // of the other workstations sees it.
    DbQuery q(QStringLiteral("update BLUDO set VKL=null, DAT_IZM=:f0 where ID=") + SqlInt(dishId));
    q.setReal(0, time);
    q.exec();
    q.finish();
}

void TakeDishOffSaleInDb(qint32 dishId) {
    PrepareServerAccess();
    TakeDishOffSaleInDb(dishId, ServerNow());
}

bool EstablishmentExists(qint32 id) {
    DbQuery q(QStringLiteral("select ID from ZAVED where ID=") + SqlInt(id));
    const bool found = q.execFirst();
    q.finish();
    return found;
}

void ReadDishTypeRow(AListTip& type, const DbQuery& q) {
    type.ID = q.intField(QStringLiteral("ID"));
    type.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    type.Tip_Isp = q.intField(QStringLiteral("VKL")) != 0;
    type.Naim_Tip = q.textField(QStringLiteral("NAZVA"));
    type.N_Yarl = ToByte(q.intField(QStringLiteral("YARL")));
    type.Tip_Izm = false;
    type.IzmPozBl = false;
}

void ReadDishRow(AListBl& dish, const DbQuery& q) { FillDish(dish, q, ContextNow()); }

void LoadMenu() {
    PrepareServerAccess();
    const TDateTime t = ServerNow();
    WholeMenu m;
    ReadWholeMenu(ContextNow(), t, m);
    PutWholeMenu(m);
}

struct CatalogueReload {
    CatalogueReloadRequest what;
    ReadContext c;
    ServerAccessStep access;
    bool accessPlanned = false;
    // The stamps' time, when the caller took it; else asked before the
    // first read.
    std::optional<TDateTime> time;
    // What was read.
    TDateTime t = 0;
    MenuChanges menu;
    CardChanges cards;
    ReferenceRead reference;
    std::exception_ptr error; // what cut the menu's or the card holders' reads short
    bool applied = false;
};

namespace {

std::shared_ptr<CatalogueReload> TakeReload(const CatalogueReloadRequest& what, bool planAccess) {
    if (what.reference) {
        EnsurePictureFolder();
        UpdateZavedFilter();
    } else if (what.cards) {
        EnsurePictureFolder();
    }
    auto w = std::make_shared<CatalogueReload>();
    w->what = what;
    w->c = ContextNow();
    if (planAccess) {
        w->access = PlanServerAccessStep();
        w->accessPlanned = true;
    }
    return w;
}

} // namespace

std::shared_ptr<CatalogueReload> TakeCatalogueReload(const CatalogueReloadRequest& what) {
    return TakeReload(what, true);
}

void RunCatalogueReload(CatalogueReload& w) {
    try {
        if (w.accessPlanned)
            RunServerAccessStep(w.access);
        w.t = w.time ? *w.time : w.c.askClock ? ServerClockOnLink() : NowDateTime();
        if (w.what.menu)
            ReadMenuChanges(w.c, w.what.menuSince, w.menu);
        if (w.what.cards)
            ReadCardChanges(w.c, w.what.cardsSince, w.cards);
    } catch (...) {
        w.error = std::current_exception();
        return;
    }
    if (w.what.reference) {
        w.reference.t = w.t;
        ReadReference(w.c, w.reference);
    }
}

void ApplyCatalogueReload(CatalogueReload& w) {
    if (w.applied)
        return;
    w.applied = true;
    if (w.accessPlanned)
        NoteServerAccessStep(w.access);
    DbGlobals& g = TheDbGlobals();
    if (w.what.menu) {
        PutMenuChanges(w.menu);
        // The stamp moves only once every change was read: a refresh cut
        // short keeps the old one, so the next refresh reads the same
        // changes again.
        if (w.menu.complete)
            g.MenuStamp = w.what.menuStamp > 0 ? w.what.menuStamp : w.t;
    }
    if (w.what.cards) {
        PutCardChanges(w.cards);
        if (w.cards.complete && w.what.cardStamp > 0)
            g.CardStamp = w.what.cardStamp;
    }
    if (w.error)
        std::rethrow_exception(w.error);
    if (w.what.reference)
        FinishReference(w.reference);
}

void RefreshMenuSince(TDateTime since) {
    CatalogueReloadRequest what;
    what.menu = true;
    what.menuSince = since;
    const std::shared_ptr<CatalogueReload> w = TakeReload(what, false);
    w->time = ServerNow();
    RunCatalogueReload(*w);
    ApplyCatalogueReload(*w);
}

CardReadParams CardReadParamsNow() { return {EstablishmentIdFilter(), TheSettings().FotoBD}; }

void LoadCardClients() {
    EnsurePictureFolder();
    PrepareServerAccess();
    const TDateTime t = ServerNow();
    WholeCards w;
    ReadWholeCards(ContextNow(), t, w);
    PutWholeCards(w);
}

std::optional<AListKlSkid> ReadCardClientByCode(const QString& code, const CardReadParams& p) {
    if (code.isEmpty())
        return std::nullopt;
    DbQuery q(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where KOD=:f0 and") +
              p.establishmentIdFilter + QStringLiteral("(UDAL_DT is null)"));
    q.setText(0, code);
    if (!q.execFirst())
        return std::nullopt;
    ReadContext c;
    c.establishmentIdFilter = p.establishmentIdFilter;
    c.fotoBD = p.picturesInDb;
    AListKlSkid holder;
    FillCard(holder, q, c);
    q.finish();
    return holder;
}

void PutCardClient(AListKlSkid holder) {
    auto& list = TheModel().ListKlSkid;
    AListKlSkid* found = nullptr;
    for (auto& h : list)
        if (h->ID == holder.ID || (h->ID <= 0 && h->Kod == holder.Kod))
            found = h.get();
    if (!found) {
        list.push_back(std::make_unique<AListKlSkid>());
        found = list.back().get();
    }
    *found = std::move(holder);
}

bool ReloadCardClientByCode(const QString& code) {
    std::optional<AListKlSkid> holder = ReadCardClientByCode(code, CardReadParamsNow());
    if (!holder)
        return false;
    PutCardClient(std::move(*holder));
    return true;
}

void RefreshCardClientsSince(TDateTime since) {
    CatalogueReloadRequest what;
    what.cards = true;
    what.cardsSince = since;
    const std::shared_ptr<CatalogueReload> w = TakeReload(what, false);
    PrepareServerAccess();
    w->time = 0; // no stamp of its own
    RunCatalogueReload(*w);
    ApplyCatalogueReload(*w);
}

void LoadOpenDeliveries() {
    OwnedList<AListDost> list = ReadOpenDeliveries();
    PutOpenDeliveries(list);
}

bool LoadReferenceData(bool loadMenu, bool loadCardHolders, DbErrorKind* failureKind) {
    EnsurePictureFolder();
    UpdateZavedFilter();
    PrepareServerAccess();
    ReferenceRead r;
    r.loadMenu = loadMenu;
    r.loadCards = loadCardHolders;
    r.putEach = true;
    r.t = ServerNow();
    ReadReference(ContextNow(), r);
    if (FinishReference(r))
        return true;
    if (failureKind)
        *failureKind = r.failure.value_or(DbErrorKind::Other);
    return false;
}
