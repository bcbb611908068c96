/*
 * Builds the delivery report rows and shows the report. BuildDeliveryReportRows walks the given
 * checks and keeps those with a delivery inside the period. It looks up each delivery's customer:
 * from the database, once per delivery, in network mode, or from ListDost and ListDostKl
 * otherwise. It folds the checks into one ListOtch row per phone while summing the totals.
 * LinkBar_FasReportItems10Click first has a period chosen, which fills ListKasPeriod and the
 * period bounds, then builds the rows and passes the totals to the report service.
 */
#include "hall/delivery/delivery_report.h"

#include "core/db/db_common.h"
#include "core/db/delivery_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "hall/delivery/delivery_seams.h"
#include "shell/services.h"

#include <QHash>

#include <algorithm>

namespace {

struct Customer {
    QString tel;
    QString fio;
    QString adr;
};

// Finds the delivery, then its customer through ID_KL. An unknown delivery or customer gives an
// empty Customer, so such checks all fall into the row with the empty phone.
Customer LocalCustomerOf(qint32 deliveryId) {
    const Model& m = TheModel();
    for (const auto& d : m.ListDost)
        if (d->ID == deliveryId) {
            for (const auto& k : m.ListDostKl)
                if (k->ID == d->ID_KL)
                    return {k->Tel, k->FIO, k->Adr};
            // Once the delivery is found the search stops, even when no customer matched it.
            break;
        }
    return {};
}

QString CheckTime(TDateTime t) { return FormatTimeHMS(t) + QStringLiteral("  ") + FormatDateDMY(t); }

} // namespace

DeliveryReportTotals BuildDeliveryReportRows(const OwnedList<AListKas>& checks) {
    Model& m = TheModel();
    const DialogExchange& d = TheDialogExchange();
    const bool network = IsNetworkMode();
    m.ListOtch.clear();
    std::vector<TDateTime> newest;
    QHash<QString, size_t> byPhone;
    // Caches by delivery ID, so several checks of one delivery cost one load; a failed load is
    // cached as an empty customer too.
    QHash<qint32, Customer> networkCustomers;
    DeliveryReportTotals totals;
    for (const auto& k : checks) {
        if (k->ID_Dost <= 0 || k->Dat < d.PeriodStart || k->Dat > d.PeriodEnd)
            continue;
        Customer c;
        if (network) {
            auto it = networkCustomers.find(k->ID_Dost);
            if (it == networkCustomers.end()) {
                Customer loaded;
                if (const auto row = LoadDeliveryInfo(k->ID_Dost))
                    loaded = {row->TEL, row->FIO, row->ADR};
                it = networkCustomers.insert(k->ID_Dost, loaded);
            }
            c = *it;
        } else {
            c = LocalCustomerOf(k->ID_Dost);
        }
        // Rows are grouped by phone alone, so different names with the same phone share one row.
        const auto found = byPhone.constFind(c.tel);
        if (found == byPhone.constEnd()) {
            auto row = std::make_unique<AListOtch>();
            row->Kol = 1;
            row->Cena = RoundMoney(k->Sum_Itg);
            row->PokV[0] = CheckTime(k->Dat);
            row->PokV[1] = c.tel;
            row->PokV[2] = c.fio;
            row->PokV[3] = c.adr;
            // The index is taken before push_back, so it equals the new row's position; newest is
            // kept parallel to ListOtch by that index.
            byPhone.insert(c.tel, m.ListOtch.size());
            newest.push_back(k->Dat);
            m.ListOtch.push_back(std::move(row));
        } else {
            AListOtch& row = *m.ListOtch[*found];
            row.Kol += 1;
            row.Cena = RoundMoney(row.Cena + k->Sum_Itg);
            // Checks may come in any order, so the time shown is that of the latest check, not of
            // the last one met.
            if (k->Dat > newest[*found]) {
                newest[*found] = k->Dat;
                row.PokV[0] = CheckTime(k->Dat);
            }
            // A later non-empty name or address replaces the earlier one, so the row shows the
            // last non-empty value in check order.
            if (!c.fio.isEmpty())
                row.PokV[2] = c.fio;
            if (!c.adr.isEmpty())
                row.PokV[3] = c.adr;
        }
        totals.total = RoundMoney(totals.total + k->Sum_Itg);
        // The cash of a check is what was given less the change.
        totals.cash = RoundMoney(totals.cash + RoundMoney(k->Nalich - k->Sdacha));
        totals.advances = RoundMoney(totals.advances + k->Avans);
        ++totals.checks;
    }
    // A stable sort keeps rows with equal counts in order of first appearance; newest is not
    // reordered, but it is not read after this point.
    std::stable_sort(m.ListOtch.begin(), m.ListOtch.end(),
                     [](const auto& a, const auto& b) { return a->Kol > b->Kol; });
    for (size_t i = 0; i < m.ListOtch.size(); ++i)
        m.ListOtch[i]->ID = qint32(i + 1);
    return totals;
}

void LinkBar_FasReportItems10Click() {
    if (!SelectDeliveryReportPeriod(QStringLiteral("STOL.ID_DOST>0")))
        return;
    const DeliveryReportTotals totals = BuildDeliveryReportRows(TheModel().ListKasPeriod);
    // With no checks in the period no report is shown, and ListOtch is left empty.
    if (totals.checks == 0)
        return;
    if (HallReports* reports = HallReportsService())
        reports->showDeliveryReport(totals.total, totals.advances, totals.cash, TheSettings().IspSposOpl);
}
