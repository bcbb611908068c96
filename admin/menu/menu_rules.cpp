/*
 * Holds the menu editor's rules that need no screen. They work on the model's type list ListTip,
 * where each type owns its dishes in Bludi, and on its unit list, and they read TheSettings. The
 * dialogs call CheckTypeName or CheckDishForm first, which sanitize the typed text and name a
 * refusal by UI line, and take the returned values only on a pass. Moves, copies, sorts and the
 * discount change the lists in place and set the records' change flags (Tip_Izm, IzmPozBl,
 * Blud_Izm). One shared MenuEditState carries the sort column and direction from one header click
 * to the next.
 */
#include "admin/menu/menu_rules.h"

#include "core/base/program_state.h"
#include "admin/menu/menu_db.h"
#include "core/base/storable_number.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

// A function-local static built on first call, so every caller sees the same state;
// ResetMenuEditState assigns a fresh value into it rather than replacing the object.
MenuEditState& TheMenuEditState() {
    static MenuEditState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetMenuEditState);

void ResetMenuEditState() { TheMenuEditState() = MenuEditState{}; }

bool SharedMenuOn() { return TheSettings().IspEdinMenu || TheModel().IspEdinMenuStart; }

// Example: units with IDs 1, 4 and 7 give 10; an empty list gives 0 + 3 = 3.
qint32 NextUnitId() {
    qint32 highest = 0;
    for (const auto& u : TheModel().ListEdIzm)
        highest = std::max(highest, u->ID_ED);
    return highest + 3;
}

// The search compares the sanitized name with exact case, so "kg" and "KG" become two units.
qint32 FindOrAddUnit(const QString& typed) {
    const QString name = SanitizeSqlText(typed);
    if (name.isEmpty())
        return 0;
    for (const auto& u : TheModel().ListEdIzm)
        if (u->Naim_ED == name)
            return u->ID_ED;
    auto unit = std::make_unique<AListEdIzm>();
    unit->Naim_ED = name;
    unit->ID_ED = NextUnitId();
    // Network mode: the database's key replaces the local one; a failed write
    // keeps the local ID so the dish still names its unit.
    AListEdIzm* u = unit.get();
    // The unit is in the model before the write, and the vector holds unique_ptrs, so the pointer
    // captured by the lambda stays valid. The ID is read after the write, so a key the write gives
    // back is the one returned.
    TheModel().ListEdIzm.push_back(std::move(unit));
    WriteMenuChange([u] { StoreUnitRow(*u); });
    return u->ID_ED;
}

std::optional<double> ParseDecimalText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The comma becomes a point before counting, so "1,000.5" holds two points and is refused
    // rather than read as 1.0005.
    t.replace(u',', u'.');
    if (t.count(u'.') > 1)
        return std::nullopt;
    for (QChar c : t)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+'))
            return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // A number no price or portion can be (a barcode in the wrong box) is
    // not a number here: the data file could not be read back with it.
    if (!ok || !StorableNumber(v))
        return std::nullopt;
    return v;
}

// The comparison is upper-cased, so "Soups" clashes with "SOUPS". Skipping index `editing` lets a
// type keep its own name when it is saved again.
int CheckTypeName(const QString& typed, int editing, QString& name) {
    name = SanitizeSqlText(typed);
    const QString upper = name.toUpper();
    if (upper == SanitizeSqlText(UiLine(UiLineId::NewDishType)).toUpper())
        return 267;
    const auto& types = TheModel().ListTip;
    for (int i = 0; i < int(types.size()); ++i) {
        if (i == editing)
            continue;
        if (types[size_t(i)]->Naim_Tip.toUpper() == upper)
            return 268;
    }
    return 0;
}

AListTip* TypeOfDish(const AListBl* dish) {
    if (!dish)
        return nullptr;
    for (const auto& t : TheModel().ListTip)
        for (const auto& d : t->Bludi)
            if (d.get() == dish)
                return t.get();
    return nullptr;
}

// The checks run in order: placeholder name, duplicate name, barcode, portion, price. The first
// failure returns a copy of r, with the fields taken so far already set.
DishCheck CheckDishForm(const DishFormInput& in, const AListBl* orig) {
    DishCheck r;
    auto refuse = [&r](int line, DishField focus, QString message = {}) {
        r.uiLine = line;
        r.focus = focus;
        r.message = message.isEmpty() ? UiLine(line) : message;
        return r;
    };
    r.name = SanitizeSqlText(in.name);
    const QString upper = r.name.toUpper();
    if (upper == SanitizeSqlText(UiLine(UiLineId::NewDish)).toUpper())
        return refuse(269, DishField::Name);
    for (const auto& t : TheModel().ListTip)
        for (const auto& d : t->Bludi)
            if (d.get() != orig && d->Naim_Bl.toUpper() == upper)
                return refuse(270, DishField::Name);
    if (TheSettings().IspStrih) {
        const QString code = DigitsOnly(in.barcode);
        // A code of fewer than 5 characters after DigitsOnly is neither checked nor stored, so
        // r.barcode stays empty and the dish has no code.
        if (code.size() >= 5) {
            for (const auto& t : TheModel().ListTip)
                for (const auto& d : t->Bludi)
                    if (d.get() != orig && d->Strih == code)
                        return refuse(982, DishField::Barcode,
                                      // UI line 982: "Данный код уже зарегистрирован…"
                                      UiLine(UiLineId::CodeRegisteredFor) + QStringLiteral(" ") + d->Naim_Bl +
                                          QStringLiteral(" (") + t->Naim_Tip + QStringLiteral(")"));
            r.barcode = code;
        }
    } else if (orig) {
        r.barcode = orig->Strih; // the box is off: the dish keeps its code
    }
    const auto portion = ParseDecimalText(in.portion);
    if (!portion || !PortionAllowed(*portion))
        return refuse(271, DishField::Portion);
    r.portion = Round3(*portion);
    // An empty price box is no refusal: r.price stays 0.
    if (!in.price.trimmed().isEmpty()) {
        const auto price = ParseDecimalText(in.price);
        if (!price)
            return refuse(272, DishField::Price);
        r.price = Round2(*price);
    }
    return r;
}

bool PortionAllowed(double portion) { return std::isfinite(portion) && portion >= 0; }

// Any column other than 1 to 4 compares equal, so the stable sort in SortTypeDishes keeps the
// rows' order for it.
int DishCompare(const AListBl& a, const AListBl& b, int column, bool descending) {
    int c = 0;
    auto num = [](double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (column) {
    case 1: c = QString::compare(a.Naim_Bl.toUpper(), b.Naim_Bl.toUpper(), Qt::CaseInsensitive); break;
    case 2: c = num(a.Porciy, b.Porciy); break;
    case 3: c = num(a.KolSL, b.KolSL); break;
    case 4: c = num(a.Cena, b.Cena); break;
    default: return 0;
    }
    return descending ? -c : c;
}

int SortTypeDishes(int typeIndex, int column, const QString& keepName) {
    auto& types = TheModel().ListTip;
    if (typeIndex < 0 || typeIndex >= int(types.size()))
        return -1;
    AListTip& type = *types[size_t(typeIndex)];
    if (type.Bludi.empty())
        return -1;
    type.IzmPozBl = true;
    MenuEditState& st = TheMenuEditState();
    // Clicking the same column again flips the direction, and a new column starts ascending. A
    // type with no dishes returned above and leaves this state as it was.
    if (column == st.DishSortColumn)
        st.DishSortDescending = !st.DishSortDescending;
    else
        st.DishSortDescending = false;
    st.DishSortColumn = column;
    if (column >= 1 && column <= 4)
        std::stable_sort(type.Bludi.begin(), type.Bludi.end(), [&](const auto& a, const auto& b) {
            return DishCompare(*a, *b, column, st.DishSortDescending) < 0;
        });
    // When two dishes share keepName, the first of them after the sort is the one returned.
    for (int i = 0; i < int(type.Bludi.size()); ++i)
        if (type.Bludi[size_t(i)]->Naim_Bl == keepName)
            return i;
    return -1;
}

// `to` is the dish's final index. Example: with n=4, from=0 and to=3, the erase leaves 3 dishes
// and the insert at 3 puts the dish last.
bool MoveDishWithinType(AListTip& type, int from, int to) {
    const int n = int(type.Bludi.size());
    if (n < 2 || from < 0 || from >= n)
        return false;
    to = std::clamp(to, 0, n - 1);
    if (to == from)
        return false;
    auto dish = std::move(type.Bludi[size_t(from)]);
    type.Bludi.erase(type.Bludi.begin() + from);
    type.Bludi.insert(type.Bludi.begin() + to, std::move(dish));
    type.IzmPozBl = true;
    return true;
}

AListBl* MoveDishToType(AListTip& source, int dishIndex, AListTip& target, bool copy) {
    // A dish dropped on its own type stays where it is (a copy there would
    // only duplicate it under the same name).
    if (dishIndex < 0 || dishIndex >= int(source.Bludi.size()) || &source == &target)
        return nullptr;
    if (copy) {
        auto dup = std::make_unique<AListBl>();
        CopyDish(*dup, *source.Bludi[size_t(dishIndex)]);
        // ID 0 makes the copy a new record. It keeps the name of its original, which CheckDishForm
        // allows because it compares records, not IDs.
        dup->ID = 0;
        dup->Blud_Izm = true;
        dup->Strih.clear(); // one code names one dish
        target.Bludi.push_back(std::move(dup));
        return target.Bludi.back().get();
    }
    auto dish = std::move(source.Bludi[size_t(dishIndex)]);
    source.Bludi.erase(source.Bludi.begin() + dishIndex);
    dish->Blud_Izm = true;
    target.Bludi.push_back(std::move(dish));
    target.IzmPozBl = true;
    return target.Bludi.back().get();
}

bool MoveType(int from, int to) {
    auto& types = TheModel().ListTip;
    const int n = int(types.size());
    if (n < 2 || from < 0 || from >= n)
        return false;
    to = std::clamp(to, 0, n - 1);
    if (to == from)
        return false;
    auto type = std::move(types[size_t(from)]);
    types.erase(types.begin() + from);
    // Only the moved type is marked changed; the types it shifts keep their flags.
    type->Tip_Izm = true;
    types.insert(types.begin() + to, std::move(type));
    return true;
}

bool ApplyTypeDiscount(AListTip& type, qint64 value) {
    if (value <= 0)
        return false;
    // Example: a value of 250 gives 100 and a value of 15 gives 15.
    const quint8 percent = quint8(std::min<qint64>(value, 100));
    for (auto& dish : type.Bludi) {
        dish->PostSkid = percent;
        dish->Blud_Izm = true;
    }
    return true;
}

// Later rules override earlier ones: role colour, then station colour, then the stop-list colour.
// A row whose role matches RoleNames[1] with CvB set, and whose station's Color is above 0, takes
// the station's colour.
TColor DishRowColor(const QString& portionText, const QString& remainderText, const QString& roleText,
                    const QString& stationText) {
    const Settings& s = TheSettings();
    const Model& m = TheModel();
    TColor color = 0;
    if (!portionText.isEmpty() && s.IfAd) {
        const TColor byRole[4] = {s.CvK, s.CvB, s.CvO, s.CvKs};
        for (int r = 0; r < 4; ++r)
            if (roleText == m.RoleNames[size_t(r)] && byRole[r] > 0)
                color = byRole[r];
    }
    if (s.SpisKuh && s.IspCvKuh && !stationText.isEmpty())
        for (const auto& k : m.ListKuh)
            if (k->Povar == stationText) {
                if (k->Color > 0)
                    color = k->Color;
                break;
            }
    if (s.IspStopList && s.CvtNulBl) {
        // In stop-list mode 1, CvtNulBlC is applied even when it is 0, which returns the row to
        // the list's colour.
        if (remainderText == QStringLiteral("0") && s.StopListBl == 1)
            color = s.CvtNulBlC;
        else if (remainderText == QStringLiteral("-") && s.StopListBl == 2 && s.CvtNulBlC > 0)
            color = s.CvtNulBlC;
    }
    return color;
}

bool SetDishOnSale(AListBl& dish, bool onSale) {
    bool changed = false;
    if (dish.Blud_Isp != onSale) {
        dish.Blud_Isp = onSale;
        dish.Blud_Izm = true;
        changed = true;
    }
    const Settings& s = TheSettings();
    // Example: ticking a dish with KolSL 0 that is not Beskon, in stop-list mode 1, sets Blud_Isp
    // and then clears it again. The call returns true with Blud_Izm set, even though the dish ends
    // off sale as before.
    if (s.IspStopList && s.StopListBl == 1 && dish.Blud_Isp && !dish.Beskon && dish.KolSL < 0.001) {
        dish.Blud_Isp = false; // nothing left: it cannot go on sale
        dish.Blud_Izm = true;
        changed = true;
    }
    return changed;
}
