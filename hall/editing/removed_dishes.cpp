#include "hall/editing/removed_dishes.h"

#include "core/db/db_common.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "hall/adding/stop_list.h"
#include "hall/dialogs/removal_reason_dialog.h"
#include "hall/editing/editing_common.h"
#include "hall/editing/editing_seams.h"
#include "hall/menu/menu_browse.h"
#include "hall/waiter_login.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <exception>
#include <set>

bool RoleKeepsJournal(const AListStolB& line) {
    const Settings& s = TheSettings();
    switch (line.Otvets) {
    case 0: return s.VUchetUdalK;
    case 1: return s.VUchetUdalB;
    case 2: return s.VUchetUdalO;
    case 3: return s.VUchetUdalKs;
    default: return false;
    }
}

RemovalWorker CurrentRemovalWorker(const AListStol& order) {
    RemovalWorker w{order.Naim_OB, 0};
    const Settings& s = TheSettings();
    if (!(s.IspDanBO && s.IspCvOfPar) || TheAccessState().WaiterLoggedOut || TheAccessState().LogWorkerId <= 0)
        return w;
    for (const auto& ob : TheModel().ListOB)
        if (ob->ID == TheAccessState().LogWorkerId) {
            w.name = ob->Naim_OB;
            w.staffId = ob->ID;
            return w;
        }
    return w;
}

bool AskRemovalReason(RemovalReason& reason) {
    DialogExchange& d = TheDialogExchange();
    d.DialogOk = true;
    d.DialogValue2 = 0;
    d.DialogText.clear();
    if (TheSettings().VUchetUdalPS && !ShowDishRemovalDialog())
        return false;
    reason.text = d.DialogText;
    reason.writtenOff = quint8(d.DialogValue2 == 1 ? 1 : 0);
    return true;
}

void AddJournalEntry(const AListStol& order, const AListStolB& line, double quantity, TDateTime time,
                     const RemovalWorker& worker, const RemovalReason& reason) {
    const Model& m = TheModel();
    auto entry = std::make_unique<AListUdalBl>();
    entry->ID = line.ID;
    entry->DatUdl = time;
    entry->Stol = m.CurStol + 1;
    entry->NChet = order.NChek;
    entry->NaimBl = line.Naim_nBl;
    entry->Kol = RoundQty(quantity);
    entry->Kto = worker.name;
    entry->Prim = reason.text;
    entry->Spis = reason.writtenOff;
    TheModel().ListUdalBl.push_back(std::move(entry));

    const QString place = OrderPlaceText(m.CurStol, m.CurZak);
    if (IsNetworkMode()) {
        QString text = line.Naim + QStringLiteral(" - ") + QtyTextOf(quantity);
        if (!worker.name.isEmpty())
            text += QStringLiteral(" - ") + worker.name;
        if (!reason.text.isEmpty())
            text += QStringLiteral(" - ") + reason.text;
        WriteLog(LogEvent::DishRemoved, LogTable::UDALBL, worker.staffId, text, place);
    } else {
        WriteLog(LogEvent::DishRemoved, LogTable::UDALBL, 0, QString(), place);
    }
}

void SaveJournal() {
    try {
        SaveHistoryFile();
    } catch (const std::exception& e) {
        qCWarning(lcHall) << "removed-dish journal not written:" << e.what();
    }
}

bool RecordRemovedDish(const AListStol& order, const AListStolB& line, double quantity, TDateTime time) {
    if (!RoleKeepsJournal(line))
        return true;
    RemovalReason reason;
    if (!AskRemovalReason(reason))
        return false;
    AddJournalEntry(order, line, quantity, time, CurrentRemovalWorker(order), reason);
    SaveJournal();
    return true;
}

void ReturnToStopList(const AListStolB& line, double quantity) {
    const Settings& s = TheSettings();
    if (IsNetworkMode() || !s.IspStopList || s.StopListBl != 1 || quantity <= 0)
        return;
    AListBl* dish = FindDishById(line.ID);
    if (!dish || dish->Beskon)
        return;
    dish->KolSL = RoundQty(dish->KolSL + quantity);
    TheModel().SettingsChanged = true;
    TheModel().PoslChanged = true;
    if (!dish->Blud_Isp) {
        dish->Blud_Isp = true;
        SelectDishType();
    }
}

RefusalJob MakeRefusalJob(const AListStolB& line, double quantity) {
    RefusalJob job;
    job.role = line.Otvets;
    job.station = line.OtvKuh;
    job.porc = line.Porc;
    job.edIzm = line.EdIzm;
    job.name = line.Naim_nBl;
    job.prim = line.Prim;
    job.modif = line.Modif;
    job.idModif = line.IDModif;
    job.quantity = RoundQty(quantity);
    return job;
}

namespace {

QString RefusalTitle() { return UiLine(827); } // "Отказ от блюда"

// The ticket rows of the refused lines, one per line.
std::vector<AListZakPr> TicketRows(const std::vector<const RefusalJob*>& jobs, const RefusalOrigin& from) {
    std::vector<AListZakPr> rows;
    int n = 0;
    for (const RefusalJob* job : jobs) {
        AListZakPr row;
        row.Np = ++n;
        row.Stol = from.table + 1;
        row.Porc = QtyTextOf(job->porc);
        row.EdIzm = job->edIzm;
        row.FIO = job->name;
        row.Prim = job->prim;
        row.Modif = job->modif;
        row.IDModif = job->idModif;
        row.Kol = job->quantity;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Runs one print; a failure is shown and reported to the caller.
template <class Print>
bool TryPrint(Print&& print) {
    try {
        print();
        return true;
    } catch (const std::exception& e) {
        ShowInfo(ProgramText(ProgramTextId::RefusalNotPrinted).arg(ActionErrorText("printing a refusal ticket", e)),
                 true);
        return false;
    }
}

bool RoleOn(int role, bool second) {
    const Settings& s = TheSettings();
    switch (role) {
    case 0: return second ? s.CK2 : s.CK;
    case 1: return second ? s.CB2 : s.CB;
    case 2: return second ? s.CO2 : s.CO;
    case 3: return second ? s.CKs2 : s.CKs;
    default: return false;
    }
}

// The station tickets of the jobs (grouped by station), for dishes of every
// role, as the service check sent them; answers which stations printed, so
// the role printers leave their lines out.
bool PrintStations(const std::vector<RefusalJob>& jobs, const RefusalOrigin& from, std::set<qint32>& printed) {
    bool ok = true;
    if (!TheSettings().SpisKuh)
        return ok;
    for (const auto& station : TheModel().ListKuh) {
        if (station->Printr.trimmed().isEmpty())
            continue;
        std::vector<const RefusalJob*> rows;
        for (const RefusalJob& job : jobs)
            if (job.station == station->ID && job.quantity > 0)
                rows.push_back(&job);
        if (rows.empty())
            continue;
        const std::vector<AListZakPr> ticket = TicketRows(rows, from);
        printed.insert(station->ID);
        const AListKuh& st = *station;
        ok = TryPrint([&] {
                 RefusalTickets().printStationTicket(st, RefusalTitle() + QStringLiteral(" - ") + st.Povar, from,
                                                     ticket);
             }) &&
             ok;
    }
    return ok;
}

bool PrintRoles(const std::vector<RefusalJob>& jobs, const RefusalOrigin& from,
                const std::set<qint32>& stationsPrinted) {
    bool ok = true;
    for (bool second : {false, true})
        for (int role = 0; role < 4; ++role) {
            if (!RoleOn(role, second))
                continue;
            std::vector<const RefusalJob*> rows;
            for (const RefusalJob& job : jobs)
                if (job.role == role && job.quantity > 0 && !stationsPrinted.count(job.station))
                    rows.push_back(&job);
            if (rows.empty())
                continue;
            const std::vector<AListZakPr> ticket = TicketRows(rows, from);
            ok = TryPrint([&] { RefusalTickets().printRoleTicket(role, second, RefusalTitle(), from, ticket); }) && ok;
        }
    return ok;
}

} // namespace

bool PrintOrderRefusal(const std::vector<RefusalJob>& jobs, const RefusalOrigin& from) {
    if (!TheSettings().ChekUdlBl || jobs.empty())
        return true;
    std::set<qint32> stations;
    const bool a = PrintStations(jobs, from, stations);
    const bool b = PrintRoles(jobs, from, stations);
    return a && b;
}

bool PrintLineRefusal(const RefusalJob& job, const RefusalOrigin& from) { return PrintOrderRefusal({job}, from); }
