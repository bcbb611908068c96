#include "hall/adding/stop_list.h"

#include "core/db/db_common.h"
#include "core/db/reference_db.h"
#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "shell/messages.h"

#include <cmath>

bool StopListCounts(const AListBl& dish) {
    const Settings& s = TheSettings();
    return s.IspStopList && s.StopListBl == 1 && !dish.Beskon;
}

bool SameQuantity(double a, double b) { return std::fabs(RoundQty(a) - RoundQty(b)) < 0.0005; }

bool StopListAllows(const AListBl& dish, double quantity) {
    if (!StopListCounts(dish))
        return true;
    return quantity < dish.KolSL || SameQuantity(quantity, dish.KolSL);
}

namespace {
// Whether a change of the dish's stop-list count is announced to the other
// workstations (network mode, the stop list by dishes, a dish not unlimited):
// the menu change stamp DATTU, so that they read the menu again.
bool DishChangeAnnounced(const AListBl* dish) {
    return IsNetworkMode() && TheSettings().IspStopList && TheSettings().StopListBl == 1 && dish && !dish->Beskon;
}
} // namespace

void TakeDishOffSale(AListBl& dish, bool database) {
    dish.Blud_Isp = false;
    SelectDishType();
    if (database && IsNetworkMode()) {
        // Nobody waits for the server: the switch goes to it on the
        // database thread (what fails there is only logged; the dish is off
        // sale here already).
        const qint32 id = dish.ID;
        const TDateTime time = ServerNow();
        const bool announce = DishChangeAnnounced(&dish);
        const qint32 establishment = TheSettings().CurZavedId;
        RunServerWorkLater(
            [id, time, announce, establishment] {
                TakeDishOffSaleInDb(id, time);
                if (announce)
                    StampChangeOf(establishment, QStringLiteral("DATTU"), time);
            },
            "A dish taken off sale was not written");
    }
}

void CountDownStopList(AListBl& dish, double quantity) {
    if (!StopListCounts(dish) || quantity <= 0.999)
        return;
    const Settings& s = TheSettings();
    if (SameQuantity(dish.KolSL, quantity)) {
        QString text = UiLine(486); // "Данное блюдо уже закончилось."
        if (s.NulOtklBl)
            text += QLatin1Char(' ') + UiLine(487); // "И поэтому оно будет…"
        ShowInfo(text);
        if (s.NulOtklBl)
            TakeDishOffSale(dish, false);
    }
    if (!IsNetworkMode())
        MarkCatalogueChanged();
    dish.KolSL = RoundQty(dish.KolSL - quantity);
}
