/*
 * Keeps ListBron, the model's reservations, in step with the hall screen and, in network mode,
 * with the server. ReservationTick runs on Timer_Bron and drops reservations past their marking
 * window. It marks tables whose window is open, styling them inside one paint batch. Adding and
 * deleting wait on the server through WaitForServerWork in network mode; locally a new key is the
 * list's highest plus one. Bron_StolClick holds the refresh around the dialog, then reapplies the
 * table hints and syncs.
 */
#include "hall/reservations/reservations.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/reservation_db.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/hall_layout.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/reservations/booking_dialog.h"
#include "hall/tables/table_buttons.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/main_window.h"

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Bounds-checked lookup; null for a negative or too large table index.
TableButton* Button(const std::vector<TableButton*>& list, qint32 table) {
    return table >= 0 && size_t(table) < list.size() ? list[size_t(table)] : nullptr;
}

// The order a table's buttons are styled after: its first with lines, else the first.
const AListStol* StyleOrder(const AListStolK& t) {
    // With no order at all the result is null, and RedrawTable then draws nothing.
    for (const auto& order : t.PLStol)
        if (!order->PLStol.empty())
            return order.get();
    return t.PLStol.empty() ? nullptr : t.PLStol.front().get();
}

// Both buttons of the table drawn again after its state.
void RedrawTable(qint32 table) {
    const Model& m = TheModel();
    HallWidgets* hw = TheHallWidgets();
    if (!hw || table < 0 || size_t(table) >= m.ListStolK.size())
        return;
    const AListStolK& t = *m.ListStolK[size_t(table)];
    const AListStol* order = StyleOrder(t);
    if (!order)
        return;
    const int lines = TableLineCount(t);
    const bool current = table == m.CurStol;
    // The N and S buttons of the table get the same style.
    StyleTableButton(lines, table, current, Button(hw->TableButtonsN, table), *order, t);
    StyleTableButton(lines, table, current, Button(hw->TableButtonsS, table), *order, t);
}

bool BothButtonsExist(qint32 table) {
    HallWidgets* hw = TheHallWidgets();
    return hw && Button(hw->TableButtonsN, table) && Button(hw->TableButtonsS, table);
}

// The table loses the mark of its reservation and keeps only its own note in the hint.
void UnmarkTable(AListStolK& t, qint32 table) {
    // The hint is cleared before the redraw; PrimT then gets the note label only if the table has
    // its own note.
    t.ID_Bron = 0;
    if (HallWidgets* hw = TheHallWidgets()) {
        if (TableButton* b = Button(hw->TableButtonsN, table))
            b->clearTableHint();
        if (TableButton* b = Button(hw->TableButtonsS, table))
            b->clearTableHint();
    }
    RedrawTable(table);
    t.PrimT.clear();
    t.PrimV.clear();
    if (!t.Prim.isEmpty())
        t.PrimT = UiLine(UiLineId::Note);
}

void MarkTable(AListStolK& t, qint32 table, const AListBron& b) {
    t.ID_Bron = b.ID;
    t.PrimT = ReservationTimeText(b.DatVrem);
    // UI line 864: "Продолжительность", UI line 392: "часов"
    t.PrimV = UiLine(UiLineId::Duration) + QStringLiteral(": ") + QString::number(b.Prodolz) + QLatin1Char(' ') +
              UiLine(UiLineId::HoursWord) +
              // UI line 654: "Кол. человек"
              QLatin1Char('\r') + UiLine(UiLineId::PeopleCount) + QStringLiteral(": ") + QString::number(b.KGost) +
              QLatin1Char('\r') + b.Prim;
    RedrawTable(table);
}

} // namespace

void ReservationTick() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    if (!s.IspBronStol || m.ListBron.empty())
        return;
    const TDateTime now = NowDateTime();
    // PredBron minutes expressed in day units, the unit of TDateTime.
    const double window = s.PredBron * ReservationMinute;
    // Every table marked or unmarked is styled; the hall is painted once, at the end.
    const TableButtonPaintBatch paintOnce;
    // No increment in the header: an erase moves the next reservation into index i.
    for (size_t i = 0; i < m.ListBron.size();) {
        const AListBron& b = *m.ListBron[i];
        AListStolK* table =
            b.Stol >= 0 && size_t(b.Stol) < m.ListStolK.size() ? m.ListStolK[size_t(b.Stol)].get() : nullptr;
        // A reservation is dropped once now reaches its start plus the window, whatever its
        // duration.
        if (now >= b.DatVrem + window) {
            // Over: the table is unmarked and the reservation dropped.
            const qint32 stol = b.Stol;
            m.ListBron.erase(m.ListBron.begin() + std::ptrdiff_t(i));
            if (table)
                UnmarkTable(*table, stol);
            // Marks the model as changed, since ListBron shrank.
            m.SettingsChanged = true;
            continue;
        }
        // Marked from the window before the start until the end of the booked hours, only for
        // tables below KolStolik with both buttons; a table stays marked again on every tick.
        if (now >= b.DatVrem - window && now < b.DatVrem + b.Prodolz * ReservationHour && table &&
            b.Stol < s.KolStolik && BothButtonsExist(b.Stol))
            MarkTable(*table, b.Stol, b);
        ++i;
    }
    FocusInputField();
}

bool ReservationsOverlap(TDateTime start, int hours, TDateTime existStart, int existHours) {
    const TDateTime end = start + hours * ReservationHour;
    const TDateTime existEnd = existStart + existHours * ReservationHour;
    // Half-open spans, e.g. 18:00 for 2 hours against 20:00 for 1 hour: the end (20:00) is not
    // after the existing start (20:00), so no collision.
    return start < existEnd && end > existStart;
}

const AListBron* ConflictingReservation(qint32 table, TDateTime start, int hours) {
    for (const auto& b : TheModel().ListBron)
        if (b->Stol == table && ReservationsOverlap(start, hours, b->DatVrem, b->Prodolz))
            return b.get();
    return nullptr;
}

QString ReservationTimeText(TDateTime t) {
    // When rounding reaches 86400 seconds the time lies just before the next midnight, and
    // std::round(t) gives the next day's date with " 00:00".
    const double seconds = std::round((t - std::floor(t)) * 86400.0);
    if (seconds == 0 || seconds == 86400)
        return FormatDateDMY(std::round(t)) + QStringLiteral(" 00:00");
    return FormatDateDMY(t) + QLatin1Char(' ') + FormatTimeHMS(t);
}

AListBron* AddReservation(qint32 table, TDateTime start, int hours, int guests, const QString& note) {
    auto b = std::make_unique<AListBron>();
    b->Stol = table;
    b->DatVrem = start;
    // Clamped to the 0..255 range of the quint8 fields.
    b->Prodolz = quint8(std::clamp(hours, 0, 255));
    b->KGost = quint8(std::clamp(guests, 0, 255));
    b->Prim = SanitizeSqlText(note);
    Model& m = TheModel();
    if (IsNetworkMode()) {
        // The row's key is the server's answer: the user waits for it, or
        // gives up, and then a row that comes later is deleted again.
        const AListBron row = *b;
        const ReservationTarget target = ReservationTargetNow();
        // The worker and the give-up callback share the key through this pointer, so it stays
        // alive after the function returns.
        auto key = std::make_shared<std::atomic<qint32>>(0);
        if (!WaitForServerWork([row, target, key] { key->store(InsertReservationRow(row, target)); },
                               [key, target](std::exception_ptr error) {
                                   // A key of 0 means no row was written yet, so there is nothing
                                   // to delete.
                                   if (!error && key->load() > 0)
                                       RunDbWorkLater([id = key->load(), target] { DeleteReservationRow(id, target); },
                                                      "A booking given up was not deleted");
                               }))
            return nullptr;
        b->ID = key->load();
    } else {
        qint32 highest = 0;
        for (const auto& r : m.ListBron)
            highest = std::max(highest, r->ID);
        // An empty list gives key 1.
        b->ID = highest + 1;
    }
    m.ListBron.push_back(std::move(b));
    return m.ListBron.back().get();
}

ReservationDeleted DeleteReservation(qint32 id) {
    Model& m = TheModel();
    // A lambda, because the search is repeated after the wait, when the list may have changed.
    auto found = [&m, id] {
        return std::find_if(m.ListBron.begin(), m.ListBron.end(), [id](const auto& b) { return b->ID == id; });
    };
    if (found() == m.ListBron.end())
        return ReservationDeleted::NotFound;
    // The user waits for the server to take the delete, or gives up: the
    // booking then stays until a refresh shows it gone.
    if (IsNetworkMode() &&
        !WaitForServerWork([id, target = ReservationTargetNow()] { DeleteReservationRow(id, target); }))
        return ReservationDeleted::Stopped;
    // A refresh during the wait may have taken the booking already.
    const auto it = found();
    // A booking already gone counts as deleted.
    if (it == m.ListBron.end())
        return ReservationDeleted::Deleted;
    const qint32 stol = (*it)->Stol;
    m.ListBron.erase(it);
    if (stol >= 0 && size_t(stol) < m.ListStolK.size()) {
        AListStolK& t = *m.ListStolK[size_t(stol)];
        // The table is unmarked only if its mark is this reservation; unlike UnmarkTable, its hint
        // texts are left as they were.
        if (t.ID_Bron == id) {
            t.ID_Bron = 0;
            RedrawTable(stol);
        }
    }
    return ReservationDeleted::Deleted;
}

void Bron_StolClick() {
    const Settings& s = TheSettings();
    if (AccessDenied(s.IspParolBron, s.ParolBron, QString()))
        return;
    // The refresh is held until the function returns, across the dialog, the hints and the sync.
    RefreshPause pause;
    ShowBookingDialog();
    ApplyTableHints();
    SyncIfNetworked();
    FocusInputField();
}

void InstallReservations(TAForm1& form) {
    auto* action = new QAction(QStringLiteral("Бронировать столик"), &form);
    action->setObjectName(QStringLiteral("Bron_Stol"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    action->setShortcutContext(Qt::WindowShortcut);
    // Hidden without IspBronStol, and the item acts only in hall work mode.
    action->setVisible(TheSettings().IspBronStol);
    QObject::connect(action, &QAction::triggered, &form, [] {
        if (TheSettings().WorkMode == WorkMode::Hall)
            Bron_StolClick();
    });
    form.addAction(action);
    // The check is connected only when the form has Timer_Bron.
    if (form.Timer_Bron)
        QObject::connect(form.Timer_Bron, &QTimer::timeout, &form, [] { ReservationTick(); });
}
