// The menu in the database: the dish types and dishes read at the full load
// and in the incremental refresh, the function-key dishes read again, a
// dish's stop-list switch, and the menu editor's changes written.
#include "core/db/menu_db.h"

#include "core/db/catalogue_read.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"

#include <algorithm>

namespace {

// Every menu write ends here with the same server time it put into DAT_IZM, so the change mark and
// the rows it announces carry one time.
void AnnounceMenuChange(TDateTime t) { StampChange(QStringLiteral("DATTU"), t); }

} // namespace

// A key of 0 or less means the type was never stored, so it is inserted and takes the returned
// key; any other key updates its row. Position 0 is stored as 1 because the loads read only rows
// with POZ>0, so a type stored at 0 would never be read back.
void StoreDishTypeRow(AListTip& type, int position) {
    if (!IsNetworkMode())
        return;
    // One time serves the row, the in-memory stamp and the announcement, so the stored and the
    // held DAT_IZM are equal.
    const TDateTime t = ServerNow();
    if (type.ID <= 0) {
        DbQuery q(QStringLiteral("insert into TIP (ID_ZAV, POZ, NAZVA, VKL, YARL, DAT_IZM) values (") +
                  SqlInt(TheSettings().CurZavedId) + QStringLiteral(", ") + SqlInt(std::max(1, position)) +
                  QStringLiteral(", :f0, :f1, :f2, ") + SqlReal(t) + QStringLiteral(") returning ID"));
        q.setText(0, type.Naim_Tip);
        q.setFlag(1, type.Tip_Isp);
        q.setIntIfNonZero(2, type.N_Yarl);
        q.execFirst();
        // The new key is written back into the record, so the next store of this type takes the
        // update branch instead of inserting a second row.
        type.ID = q.intField(QStringLiteral("ID"));
        q.finish();
    } else {
        DbQuery q(QStringLiteral("update TIP set POZ=") + SqlInt(std::max(1, position)) +
                  QStringLiteral(", NAZVA=:f0, VKL=:f1, YARL=:f2, DAT_IZM=") + SqlReal(t) +
                  QStringLiteral(" where ID=") + SqlInt(type.ID));
        q.setText(0, type.Naim_Tip);
        q.setFlag(1, type.Tip_Isp);
        q.setIntIfNonZero(2, type.N_Yarl);
        q.exec();
        q.finish();
    }
    // These lines are reached only after the query succeeded. When the write throws, the type
    // keeps its old stamp and its Tip_Izm mark.
    type.DAT_IZM = t;
    type.Tip_Izm = false;
    AnnounceMenuChange(t);
}

// The type's key is needed for ID_TIP, so a type not yet stored is written first, at its 1-based
// place in ListTip, found by pointer identity. For example, the third type gets position 3, and a
// type missing from the list gets the size plus one.
void StoreDishRow(AListBl& dish, AListTip& type, int position) {
    if (!IsNetworkMode())
        return;
    if (type.ID <= 0) {
        // A type whose own write failed earlier is written first.
        int at = 1;
        for (const auto& t : TheModel().ListTip) {
            if (t.get() == &type)
                break;
            ++at;
        }
        StoreDishTypeRow(type, at);
    }
    const TDateTime t = ServerNow();
    // Columns after the key, in the order of the parameters.
    const QString sets = QStringLiteral(
        "NAZVA=:f0, SHTRIH=:f1, PORC=:f2, EDIZM=:f3, CENA=:f4, CENAZAKUP=:f5, KOLSLR=:f6, OTV=:f7, OTVKUH=:f8, "
        "NOTSKID=:f9, POSTSKID=:f10, OBZMODIF=:f11, BESKON=:f12, VKL=:f13");
    // Shared by both branches so the parameter numbers stay in step with the column lists.
    auto bind = [&](DbQuery& q) {
        // The base-language name, as the data file stores it.
        q.setText(0, TheSettings().MultiYzikTek != 0 && !dish.Naim_nBl.isEmpty() ? dish.Naim_nBl : dish.Naim_Bl);
        q.setTextIfNotEmpty(1, dish.Strih);
        q.setQty(2, dish.Porciy);
        q.setIntIfPositive(3, dish.ID_ED);
        q.setMoney(4, dish.Cena);
        q.setMoney(5, dish.CenaKalk);
        q.setQty(6, dish.KolSL);
        q.setIntIfNonZero(7, dish.Otvets);
        q.setIntIfPositive(8, dish.OtvKuh);
        q.setFlag(9, dish.NotSkid);
        q.setIntIfNonZero(10, dish.PostSkid);
        q.setFlag(11, dish.ObzModif);
        q.setFlag(12, dish.Beskon);
        q.setFlag(13, dish.Blud_Isp);
    };
    if (dish.ID <= 0) {
        DbQuery q(QStringLiteral("insert into BLUDO (ID_TIP, POZ, NAZVA, SHTRIH, PORC, EDIZM, CENA, CENAZAKUP, KOLSLR, "
                                 "OTV, OTVKUH, NOTSKID, POSTSKID, OBZMODIF, BESKON, VKL, DAT_IZM) values (") +
                  SqlInt(type.ID) + QStringLiteral(", ") + SqlInt(std::max(1, position)) +
                  QStringLiteral(", :f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9, :f10, :f11, :f12, :f13, ") +
                  SqlReal(t) + QStringLiteral(") returning ID"));
        bind(q);
        q.execFirst();
        dish.ID = q.intField(QStringLiteral("ID"));
        q.finish();
    } else {
        // The update also sets ID_TIP, so a dish moved to another type takes its new type with it.
        DbQuery q(QStringLiteral("update BLUDO set ID_TIP=") + SqlInt(type.ID) + QStringLiteral(", POZ=") +
                  SqlInt(std::max(1, position)) + QStringLiteral(", ") + sets + QStringLiteral(", DAT_IZM=") +
                  SqlReal(t) + QStringLiteral(" where ID=") + SqlInt(dish.ID));
        bind(q);
        q.exec();
        q.finish();
    }
    // As with the type, these are reached only after a successful write; on a throw Blud_Izm stays
    // set.
    dish.DAT_IZM = t;
    dish.Blud_Izm = false;
    AnnounceMenuChange(t);
}

// The lookup and the insert share one transaction, and the commit is reached only after the
// insert.
void StoreUnitRow(AListEdIzm& unit) {
    if (!IsNetworkMode())
        return;
    DbTransaction tr;
    // Another workstation may have added the unit since the list was loaded:
    // then that row is the unit, as the list would have found it (the
    // lowest key of the name, as the units are loaded).
    {
        DbQuery q(QStringLiteral("select min(IDED) as MID from EDIZM where NAME=:f0"));
        q.setText(0, unit.Naim_ED);
        // min() over no matching rows still yields one row whose MID is null, so the null check,
        // not the row count, tells whether the name exists.
        const bool found = q.execFirst() && !q.isNull(QStringLiteral("MID"));
        const qint32 id = found ? q.intField(QStringLiteral("MID")) : 0;
        q.finish();
        if (found) {
            unit.ID_ED = id;
            // Only a read has happened at this point, so the function returns without committing.
            return;
        }
    }
    DbQuery q(QStringLiteral("insert into EDIZM (NAME) values (:f0) returning IDED"));
    q.setText(0, unit.Naim_ED);
    q.execFirst();
    unit.ID_ED = q.intField(QStringLiteral("IDED"));
    q.finish();
    tr.commit();
}

// Positions follow the order of Bludi, 1-based. An unstored dish is skipped but still counts a
// place, so with A (key 5), a new dish, and C (key 7), A gets POZ 1 and C gets POZ 3. ID_TIP is
// set too, so a dish moved here follows the type.
void StoreTypeDishPositions(const AListTip& type) {
    if (!IsNetworkMode() || type.ID <= 0)
        return;
    const TDateTime t = ServerNow();
    int pos = 0;
    for (const auto& dish : type.Bludi) {
        ++pos;
        if (dish->ID <= 0)
            continue;
        DbExec(QStringLiteral("update BLUDO set ID_TIP=") + SqlInt(type.ID) + QStringLiteral(", POZ=") + SqlInt(pos) +
               QStringLiteral(", DAT_IZM=") + SqlReal(t) + QStringLiteral(" where ID=") + SqlInt(dish->ID));
    }
    AnnounceMenuChange(t);
}

// Same numbering as for dishes: every type in ListTip counts a position, and only stored types are
// written. The announcement is made even when no row was updated.
void StoreTypePositions() {
    if (!IsNetworkMode())
        return;
    const TDateTime t = ServerNow();
    int pos = 0;
    for (const auto& type : TheModel().ListTip) {
        ++pos;
        if (type->ID <= 0)
            continue;
        DbExec(QStringLiteral("update TIP set POZ=") + SqlInt(pos) + QStringLiteral(", DAT_IZM=") + SqlReal(t) +
               QStringLiteral(" where ID=") + SqlInt(type->ID));
    }
    AnnounceMenuChange(t);
}

// The dishes are marked first, only those not already removed, so a dish removed earlier keeps its
// own UDAL_DT. Then the type is marked.
void RemoveDishTypeRow(const AListTip& type) {
    if (!IsNetworkMode() || type.ID <= 0)
        return;
    const TDateTime t = ServerNow();
    DbExec(QStringLiteral("update BLUDO set UDAL_DT=") + SqlReal(t) + QStringLiteral(" where ID_TIP=") +
           SqlInt(type.ID) + QStringLiteral(" and (UDAL_DT is null)"));
    DbExec(QStringLiteral("update TIP set UDAL_DT=") + SqlReal(t) + QStringLiteral(" where ID=") + SqlInt(type.ID));
    AnnounceMenuChange(t);
}

void RemoveDishRow(const AListBl& dish) {
    if (!IsNetworkMode() || dish.ID <= 0)
        return;
    const TDateTime t = ServerNow();
    DbExec(QStringLiteral("update BLUDO set UDAL_DT=") + SqlReal(t) + QStringLiteral(" where ID=") + SqlInt(dish.ID));
    AnnounceMenuChange(t);
}

// ---- the reads ----

using namespace catalogue;

namespace {

// The dish columns a load reads: everything but the picture blobs, which are
// read one by one and only for a picture whose cache file is missing.
const QString kDishColumns = QStringLiteral(
    "BLUDO.ID, BLUDO.ID_TIP, BLUDO.POZ, BLUDO.NAZVA, BLUDO.SHTRIH, BLUDO.PORC, BLUDO.EDIZM, BLUDO.CENA, "
    "BLUDO.CENAZAKUP, BLUDO.KOLSLR, BLUDO.OTV, BLUDO.OTVKUH, BLUDO.NOTSKID, BLUDO.POSTSKID, BLUDO.OBZMODIF, "
    "BLUDO.BESKON, BLUDO.VKL, BLUDO.SIZEB, BLUDO.SIZES, BLUDO.SIZEM, BLUDO.RASSH, BLUDO.DAT_IZM, BLUDO.UDAL_DT, "
    "EDIZM.NAME, EDIZM.IDED");

// The left join keeps a dish that has no unit, with NAME and IDED read from null columns.
QString DishSelect() {
    return QStringLiteral("select ") + kDishColumns +
           QStringLiteral(" from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED");
}

// The menu replaced: the shown-dish aliases would point at freed dishes.
void ForgetShownDishes() { TheModel().ListBlVid.clear(); }

// A dish from the current row, as a record of its own.
void FillDish(AListBl& dish, const DbQuery& q, const ReadContext& c) {
    // The record is reset first, so fields the row does not give (the picture, the change mark)
    // start from their defaults.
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
    // The picture is asked for only when pictures are not kept in the database and a callback is
    // given. The size is -1 when the query has no SIZES column.
    if (!c.fotoBD && c.dishPhoto) {
        const qint64 size = q.hasField(QStringLiteral("SIZES")) ? q.int64Field(QStringLiteral("SIZES")) : -1;
        dish.Foto = c.dishPhoto(dish, size, q.textField(QStringLiteral("RASSH")));
    }
    // With stopListOff, an enabled dish with no stock left that is not Beskon is switched off in
    // memory and marked changed. For example, KolSL 0 with Beskon false turns Blud_Isp off.
    if (c.stopListOff && dish.Blud_Isp && dish.KolSL <= 0 && !dish.Beskon) {
        dish.Blud_Isp = false;
        dish.Blud_Izm = true;
    }
}

// The fields of a dish type that its row gives (its dishes stay).
void TakeTypeFields(AListTip& to, const AListTip& from) {
    // Only the row's own fields are copied; Bludi is left alone, so a type read again keeps the
    // dishes already under it.
    to.ID = from.ID;
    to.DAT_IZM = from.DAT_IZM;
    to.Tip_Isp = from.Tip_Isp;
    to.Naim_Tip = from.Naim_Tip;
    to.N_Yarl = from.N_Yarl;
    to.Tip_Izm = from.Tip_Izm;
    to.IzmPozBl = from.IzmPozBl;
}

} // namespace

namespace catalogue {

// The whole menu is read into `m` without touching the model; PutWholeMenu swaps it in afterwards.
// A type with POZ of 0 or less, or one that was removed, is not read. The dishes are read with one
// query per type, in POZ order, and each type's and dish's POZ is kept for later placing.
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

// The shown-dish aliases are cleared before the swap, because the old types end up in `m` and are
// freed with it. MenuStamp takes the time LoadMenu read before querying, so a change stored during
// the read is seen again by ReadMenuChanges, which compares with >=.
void PutWholeMenu(WholeMenu& m) {
    if (!m.exists)
        return;
    ForgetShownDishes();
    TheModel().ListTip.swap(m.types);
    RS().typePoz.swap(m.typePoz);
    RS().dishPoz.swap(m.dishPoz);
    TheDbGlobals().MenuStamp = m.t;
}

// `since` is inclusive. `types` starts as the loaded types: a removed type leaves it and a changed
// one joins it, so the dishes of a type that only now appears are read as well.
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
        // The pairs (type, dish) let PutMenuChanges look the dish up only under its type.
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
    // Set only after the last read, so it is reached only when every query succeeded.
    m.complete = true;
}

// The order is: removed types, changed types re-placed, removed dishes, then changed dishes. The
// dish steps look their types up in the list the type steps produced.
void PutMenuChanges(MenuChanges& m) {
    auto& tips = TheModel().ListTip;
    auto& typePoz = RS().typePoz;
    auto& dishPoz = RS().dishPoz;
    // Once a type or dish was taken out, put in or moved, the shown-dish
    // aliases may point at freed dishes: they are dropped on every way out.
    struct Structural {
        bool changed = false;
        // Runs on every way out, including a throw part-way, so aliases are dropped whenever any
        // change was already applied.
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
        // An existing type is taken out and keeps its object and dishes, only getting the read
        // fields; a type new to the model is the read record itself.
        std::unique_ptr<AListTip> type = TakeById(tips, id);
        if (type)
            TakeTypeFields(*type, *read);
        else
            type = std::move(read);
        // Its own old position is dropped before placing, so the placing looks only at the other
        // types.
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
        // Dishes of a type not in the model are skipped.
        if (!type)
            continue;
        const qint32 id = d.dish->ID;
        // A dish moved to another type leaves its old one.
        std::unique_ptr<AListBl> dish;
        // Every type is searched because the dish may have moved from another type. A found dish
        // keeps its object and gets the read contents.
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

KeyDishes ReadKeyDishes(const ReadContext& c) {
    KeyDishes out;
    // One query per function-key dish.
    for (qint32 id : c.keyDishes) {
        DbQuery q(QStringLiteral("select ID, NAZVA, PORC, EDIZM.NAME, CENA, CENAZAKUP, OTV, OTVKUH, NOTSKID, POSTSKID "
                                 "from BLUDO left join EDIZM on bludo.edizm=EDIZM.IDED where BLUDO.ID=") +
                  SqlInt(id) + QStringLiteral(" and (BLUDO.UDAL_DT is null)"));
        // The entry is created before the query, so a dish not found (missing or removed) leaves
        // an empty optional that PutKeyDishes reads as gone.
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

// Lines whose key is 0 or less, or whose key was not in the read, are left as they are.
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
        // Naim_nBl takes the same name as Naim.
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

} // namespace catalogue

// Unlike the editor writes, this runs in any mode and stamps only the dish row, with the time
// passed in.
void TakeDishOffSaleInDb(qint32 dishId, TDateTime time) {
    // The change time goes with the switch, so the incremental menu refresh
    // of the other workstations sees it.
    DbQuery q(QStringLiteral("update BLUDO set VKL=null, DAT_IZM=:f0 where ID=") + SqlInt(dishId));
    q.setReal(0, time);
    q.exec();
    q.finish();
}

void TakeDishOffSaleInDb(qint32 dishId) { TakeDishOffSaleInDb(dishId, ServerNow()); }

// Reads only the type's own fields and clears both change marks; Bludi is not touched.
// ReadMenuChanges uses it on a `select *` row.
void ReadDishTypeRow(AListTip& type, const DbQuery& q) {
    type.ID = q.intField(QStringLiteral("ID"));
    type.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    type.Tip_Isp = q.intField(QStringLiteral("VKL")) != 0;
    type.Naim_Tip = q.textField(QStringLiteral("NAZVA"));
    type.N_Yarl = ToByte(q.intField(QStringLiteral("YARL")));
    type.Tip_Izm = false;
    type.IzmPozBl = false;
}

// The same filling as the loads, with the context taken at the time of the call.
void ReadDishRow(AListBl& dish, const DbQuery& q) { FillDish(dish, q, ContextNow()); }

void LoadMenu() {
    // The time is taken before the read, as PutWholeMenu's stamp needs.
    const TDateTime t = ServerNow();
    WholeMenu m;
    ReadWholeMenu(ContextNow(), t, m);
    PutWholeMenu(m);
}
