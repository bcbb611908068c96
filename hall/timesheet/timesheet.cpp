/*
 * Clocks a worker in or out of the time sheet from the Табель button or Ctrl+Shift+T. A click
 * identifies the worker, finds their latest entry (in ListTabelVrem locally, a TABEL row on the
 * server in network mode), and clocks out when that entry has an arrival but no leave; otherwise,
 * or when the open start was stale and dropped, it clocks in. Local changes are undone when the
 * history file fails to save. Server work runs through the wait of shell/db_wait.h; a step the
 * waiter gives up reports its outcome later from its completion callback.
 */
#include "hall/timesheet/timesheet.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/timesheet_db.h"
#include "core/log/logging.h"
#include "core/db/db_connection.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/settings/work_day.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/hall_widgets.h"
#include "hall/timesheet/timesheet_rules.h"
#include "hall/timesheet/timesheet_worker_dialog.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/program_texts.h"
#include "shell/db_wait.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/modes.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>

#include <exception>
#include <memory>

namespace {

constexpr int kTimesheetButton = 1; // Button_TabelVrem in OrderPanelButtonNames

QString DateTimeText(TDateTime t) { return FormatDateDMY(t) + QStringLiteral(" ") + FormatTimeHMS(t); }

// The worker who clocks: false when nobody was identified.
bool ChooseWorker(QString& name, qint32& id) {
    // The exchange is cleared first so a name or index left by an earlier dialog cannot pass as
    // this worker.
    DialogExchange& d = TheDialogExchange();
    d.DialogIndex = 0;
    d.DialogWorker.clear();
    // With IspCvOfPar the card dialog must be accepted and its card lookup must have found
    // someone; otherwise the time-sheet worker dialog chooses.
    if (TheSettings().IspCvOfPar) {
        d.PinCode.clear();
        d.DialogFoto.clear();
        d.DialogMode = 0;
        TAForm12 dialog(AForm1());
        if (Dialogs().exec(dialog) != QDialog::Accepted || !LastCardLookup().found)
            return false;
    } else if (!ShowTimesheetWorkerDialog()) {
        return false;
    }
    name = d.DialogWorker;
    id = d.DialogIndex;
    // In network mode a worker without a positive index is refused, since the server lookup and
    // insert go by the index; locally a name is enough.
    return !name.isEmpty() && (!IsNetworkMode() || id > 0);
}

// Where the worker's latest entry lives: an entry of ListTabelVrem (local
// mode) or a TABEL row (network mode).
struct Latest {
    AListTabelVrem* entry = nullptr;
    TimesheetRow row;
    bool found = false;
    // An entry pointer means a local entry; without it the values come from the server row.
    TDateTime arrival() const { return entry ? entry->DatPrih : row.DatPrih; }
    TDateTime leave() const { return entry ? entry->DatUhod : row.DatUhod; }
};

// What the server is asked here is waited for in the wait of
// shell/db_wait.h; a step the waiter gave up goes on, and only its failure is
// told, when it comes.
void TellNotStored(std::exception_ptr error) {
    // A null error means the step succeeded, so nothing is shown.
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "time sheet not stored:" << e.what();
        ShowInfo(ProgramText(ProgramTextId::TimesheetNotStored).arg(QString::fromUtf8(e.what())), true);
    }
}

// False when the waiter gave up waiting for the server.
bool FindLatest(const QString& name, qint32 id, Latest& l) {
    if (IsNetworkMode()) {
        // An empty answer means the waiter gave up, and the click then does nothing.
        const std::optional<Latest> found = AnswerWithWait<Latest>([id] {
            Latest latest;
            latest.found = LatestTimesheetRow(id, latest.row);
            return latest;
        });
        if (!found)
            return false;
        l = *found;
        return true;
    }
    auto& list = TheModel().ListTabelVrem;
    // Searching from the end makes the newest entry with this name the latest; entries are matched
    // by name, not by index.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->Naim_OB == name) {
            l.entry = it->get();
            l.found = true;
            break;
        }
    // Locally the search always answers true; `found` stays false when the worker has no entry.
    return true;
}

// Saves the history file; false (and the reason shown) when it failed.
bool SaveHistory() {
    const SaveResult r = SaveHistoryFile();
    if (r.ok())
        return true;
    ShowInfo(r.reason, true);
    return false;
}

void RemoveEntry(const AListTabelVrem* entry) {
    auto& list = TheModel().ListTabelVrem;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == entry) {
            list.erase(it);
            return;
        }
}

// The clock-out of an open shift; false when the start is stale (and was
// dropped) so that an arrival follows.
bool ClockOut(const QString& name, Latest& latest, TDateTime t) {
    const Settings& s = TheSettings();
    const TDateTime arrival = latest.arrival();
    const TDateTime leave = LeaveAt(t, arrival, WorkDayAt(t, WorkDayClock(s.NachRab), WorkDayClock(s.KonRab)));
    const bool network = IsNetworkMode();
    // A stale start is not closed: it is deleted, and false makes the caller clock in at the same
    // time.
    if (!IsStaleStart(arrival, leave)) {
        auto ended = [network, name, arrival, leave](qint32 row) {
            // A network log entry carries the TABEL row and no name; a local one carries the name
            // and row 0.
            WriteLog(LogEvent::WorkEnded, LogTable::TABEL, network ? row : 0, QString(), network ? QString() : name);
            ShowInfo(UiLine(UiLineId::WorkEnd) + QStringLiteral(": ") + DateTimeText(leave) + QStringLiteral(" - ") +
                     FormatTimeHMS(leave - arrival) + QStringLiteral(" - ") + name);
        };
        if (network) {
            const qint32 row = latest.row.ID;
            auto store = [row, t, leave] {
                if (!StoreTimesheetLeave(row, t, leave))
                    throw DbError(QStringLiteral("TABEL ") + QString::number(row) + QStringLiteral(" is not there"));
            };
            // Given up, the clock-out is told when it comes.
            if (!WaitForServerWork(store, [ended, row](std::exception_ptr error) {
                    if (error)
                        TellNotStored(error);
                    else
                        ended(row);
                }))
                return true;
        } else {
            // The copy restores the entry when the history file cannot be saved.
            const AListTabelVrem before = *latest.entry;
            latest.entry->DatRegU = t;
            latest.entry->DatUhod = leave;
            if (!SaveHistory()) {
                *latest.entry = before;
                return true;
            }
        }
        // Locally `ended` ignores the row and logs 0, so the empty server row here does no harm.
        ended(latest.row.ID);
        return true;
    }
    if (network) {
        const qint32 row = latest.row.ID;
        if (!WaitForServerWork([row] { DeleteTimesheetRow(row); },
                               [](std::exception_ptr error) {
                                   if (error)
                                       TellNotStored(error);
                                   else
                                       ShowInfo(UiLine(UiLineId::YesterdayStartRemoved), true);
                               }))
            return true;
    } else {
        const AListTabelVrem before = *latest.entry;
        // RemoveEntry destroys the entry, so the copy is taken first and the pointer cleared.
        RemoveEntry(latest.entry);
        latest.entry = nullptr;
        if (!SaveHistory()) {
            // The copy goes back at the end of the list; no later entry had this name, so the
            // reverse search still finds it as the latest.
            TheModel().ListTabelVrem.push_back(std::make_unique<AListTabelVrem>(before));
            return true;
        }
    }
    // Reached only once the stale start is gone, in either mode.
    ShowInfo(UiLine(UiLineId::YesterdayStartRemoved), true);
    return false;
}

void ClockIn(const QString& name, qint32 id, TDateTime t) {
    const Settings& s = TheSettings();
    const TDateTime arrival = ArrivalAt(t, WorkDayAt(t, WorkDayClock(s.NachRab), WorkDayClock(s.KonRab)));
    const bool network = IsNetworkMode();
    auto started = [network, name, arrival](qint32 row) {
        WriteLog(LogEvent::WorkStarted, LogTable::TABEL, row, QString(), network ? QString() : name);
        ShowInfo(UiLine(UiLineId::WorkStart) + QStringLiteral(": ") + DateTimeText(arrival) + QStringLiteral(" - ") +
                 name);
    };
    if (network) {
        // The key is shared so the server step and the completion callback, which may run after
        // this function returned, see the same value.
        auto key = std::make_shared<qint32>(0);
        auto insert = [id, name, t, arrival, key] {
            *key = InsertTimesheetArrival(id, name, t, arrival);
            // A key of 0 or less is thrown as a failure, so the callback tells it instead of
            // logging a clock-in.
            if (*key <= 0)
                throw DbError(QStringLiteral("TABEL gave no key"));
        };
        // Given up, the clock-in is told when it comes.
        if (!WaitForServerWork(insert, [started, key](std::exception_ptr error) {
                if (error)
                    TellNotStored(error);
                else
                    started(*key);
            }))
            return;
        // The wait went through, so the clock-in is told here rather than by the callback.
        started(*key);
        return;
    }
    auto entry = std::make_unique<AListTabelVrem>();
    entry->ID_OB = id;
    entry->Naim_OB = name;
    entry->DatRegP = t;
    entry->DatPrih = arrival;
    TheModel().ListTabelVrem.push_back(std::move(entry));
    if (!SaveHistory()) {
        // Removes the entry just added, so the list matches the history file that was not saved.
        TheModel().ListTabelVrem.pop_back();
        return;
    }
    started(0);
}

} // namespace

void Button_TabelVremClick() {
    if (!TheSettings().TabelVrem)
        return;
    QString name;
    qint32 id = 0;
    if (!ChooseWorker(name, id))
        return;
    try {
        Latest latest;
        if (!FindLatest(name, id, latest))
            return;
        const TDateTime t = ServerNow();
        // A clock-out is tried only for an arrival with no leave; its false (a stale start) falls
        // through to a clock-in.
        if (latest.found && TimeSet(latest.arrival()) && !TimeSet(latest.leave()) && ClockOut(name, latest, t))
            return;
        ClockIn(name, id, t);
    } catch (...) {
        TellNotStored(std::current_exception());
    }
}

void InstallTimesheet(TAForm1& form) {
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->Panel_KnopBO) {
        auto* b = new QPushButton(QStringLiteral("Табель"), hw->Panel_KnopBO);
        b->setObjectName(QStringLiteral("Button_TabelVrem"));
        b->setMinimumSize(1, 36); // the row gives each button its width
        b->setFocusPolicy(Qt::NoFocus);
        if (QLayout* row = hw->Panel_KnopBO->layout())
            row->addWidget(b);
        hw->OrderPanelButtons[size_t(kTimesheetButton)] = b;
        QObject::connect(b, &QPushButton::clicked, &form, [] { Button_TabelVremClick(); });
    }
    auto* action = new QAction(&form);
    action->setObjectName(QStringLiteral("ActionShift_T"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    action->setShortcutContext(Qt::WindowShortcut);
    form.addAction(action);
    // The shortcut checks the hall mode itself; the button does not, and TabelVrem is checked
    // inside the click.
    QObject::connect(action, &QAction::triggered, &form, [] {
        if (TheSettings().WorkMode == ModeHall)
            Button_TabelVremClick();
    });
}
