#include "core/db/menu_db.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/settings/settings.h"

#include <algorithm>

namespace {

void AnnounceMenuChange(TDateTime t) { StampChange(QStringLiteral("DATTU"), t); }

} // namespace

void StoreDishTypeRow(AListTip& type, int position) {
    if (!IsNetworkMode())
        return;
    const TDateTime t = ServerNow();
    if (type.ID <= 0) {
        DbQuery q(QStringLiteral("insert into TIP (ID_ZAV, POZ, NAZVA, VKL, YARL, DAT_IZM) values (") +
                  SqlInt(TheSettings().CurZavedId) + QStringLiteral(", ") + SqlInt(std::max(1, position)) +
                  QStringLiteral(", :f0, :f1, :f2, ") + SqlReal(t) + QStringLiteral(") returning ID"));
        q.setText(0, type.Naim_Tip);
        q.setFlag(1, type.Tip_Isp);
        q.setIntIfNonZero(2, type.N_Yarl);
        q.execFirst();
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
    type.DAT_IZM = t;
    type.Tip_Izm = false;
    AnnounceMenuChange(t);
}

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
        DbQuery q(QStringLiteral("update BLUDO set ID_TIP=") + SqlInt(type.ID) + QStringLiteral(", POZ=") +
                  SqlInt(std::max(1, position)) + QStringLiteral(", ") + sets + QStringLiteral(", DAT_IZM=") +
                  SqlReal(t) + QStringLiteral(" where ID=") + SqlInt(dish.ID));
        bind(q);
        q.exec();
        q.finish();
    }
    dish.DAT_IZM = t;
    dish.Blud_Izm = false;
    AnnounceMenuChange(t);
}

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
        const bool found = q.execFirst() && !q.isNull(QStringLiteral("MID"));
        const qint32 id = found ? q.intField(QStringLiteral("MID")) : 0;
        q.finish();
        if (found) {
            unit.ID_ED = id;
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
