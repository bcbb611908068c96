#include "hall/editing/order_moves.h"

#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/db/db_connection.h"
#include "shell/db_wait.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/adding/add_dish.h"
#include "hall/editing/editing_common.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "hall/tables/table_buttons.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/modes.h"
#include "core/settings/money.h"

#include <QListWidget>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <exception>
#include <memory>

std::optional<MoveTarget> DecodeMoveTarget(double product) {
    product = RoundQty(product);
    if (!std::isfinite(product) || product < 0)
        return std::nullopt;
    const int number = int(std::floor(product / 10 + 1e-9));
    const double rest = RoundQty(product - 10.0 * number);
    const int digit = int(std::floor(rest + 1e-9));
    const int order = digit <= 1 ? 0 : digit - 1;
    if (number < 1 || number > TheSettings().KolStolik || size_t(number - 1) >= TheModel().ListStolK.size() ||
        order < 0 || order >= OrdersPerTable)
        return std::nullopt;
    return MoveTarget{number - 1, order};
}

namespace {

// The target typed by the waiter; nullopt when cancelled or refused (the
// refusal is shown).
std::optional<MoveTarget> AskMoveTarget(const QString& caption) {
    DialogExchange& d = TheDialogExchange();
    double product = 0;
    if (TheSettings().IspSensor) {
        d.KeypadMode = QStringLiteral("t");
        d.DialogValue = 0;
        d.DialogOk = false;
        ShowNumericKeypad();
        if (!d.DialogOk)
            return std::nullopt;
        product = d.DialogValue;
    } else {
        QString text = QStringLiteral("0");
        if (!Dialogs().inputQuery(caption, UiLine(521) + QStringLiteral(": "), text)) // "Введите номер стола"
            return std::nullopt;
        const std::optional<double> n = ParseNumberStrict(text);
        product = n ? RoundQty(*n * 10) : -1;
    }
    const std::optional<MoveTarget> target = DecodeMoveTarget(product);
    const Model& m = TheModel();
    if (!target || (target->table == m.CurStol && target->order == m.CurZak)) {
        ShowInfo(UiLine(522)); // "Неверно введён номер стола."
        return std::nullopt;
    }
    return target;
}

// Lines that take each other's quantity: one menu dish (items off the menu
// all share one ID) at one price, with the same note and modifier (by text
// too: the modifiers made on a local workstation all have the ID 0).
bool SameLine(const AListStolB& a, const AListStolB& b) {
    return a.ID > 0 && a.ID == b.ID && a.Prim == b.Prim && a.IDModif == b.IDModif && a.Modif == b.Modif &&
           RoundMoney(a.Cena) == RoundMoney(b.Cena);
}

// Unless workers log in and are tied to tables, an order without a worker
// takes the worker of the order its lines came from.
void HandOverWorker(AListStol& target, const AListStol& source) {
    const Settings& s = TheSettings();
    if (s.IspCvOfPar && s.IspDanBO && s.ZapOBStol && s.IspDopStol)
        return;
    if (target.ID_OB > 0 || !target.Naim_OB.isEmpty())
        return;
    target.ID_OB = source.ID_OB;
    target.Naim_OB = source.Naim_OB;
    target.Otvets = source.Otvets;
}

QString MoveText(int fromTable, int fromOrder, const MoveTarget& to) {
    return OrderPlaceText(fromTable, fromOrder) + QStringLiteral(" -> ") + OrderPlaceText(to.table, to.order);
}

// The target becomes the current order and its table is selected.
void FollowTarget(const MoveTarget& target, bool selectByIndex) {
    Model& m = TheModel();
    m.ListStolK[size_t(target.table)]->PozZak = quint8(target.order);
    m.CurStol = target.table;
    m.CurZak = quint8(target.order);
    LocateCurrentOrder();
    if (selectByIndex)
        SelectTableByIndex(target.table);
    else
        ShowTableOrder(true, true);
}

// A delivery order takes nothing moved onto it; the waiter is told why.
bool TargetIsDelivery(const MoveTarget& target) {
    const AListStol* order = OrderAt(target.table, target.order);
    if (!order)
        return true;
    if (order->ID_Dost <= 0)
        return false;
    ShowInfo(ProgramText(ProgramTextId::MoveOntoDelivery));
    return true;
}

// Network mode: the stored row of an order whose lines went elsewhere is
// marked deleted, so no workstation shows them twice.
void DropStoredOrder(qint32 key, TDateTime time) {
    MarkStoredOrderDeleted(key, time, ProgramTextId::OrderMoveNotStored, "marking the moved order in the database");
}

// What became of the stored row of an order about to move.
enum class StoredTake {
    Taken,    // it left the open ones; its lines carry the kitchen's marks
    Gone,     // another workstation paid, deleted or moved it first
    NotTaken, // none, not network mode, or the server did not answer: marked deleted after the move as before
};

StoredTake TakeStoredOrder(qint32 key, TDateTime time, AListStol& order) {
    if (!IsNetworkMode() || key <= 0)
        return StoredTake::NotTaken;
    struct Outcome {
        std::atomic<bool> taken{false};
        StolBList stored;
    };
    auto outcome = std::make_shared<Outcome>();
    try {
        const bool ended =
            WaitForServerWork([outcome, key, time] { outcome->taken = TakeOrderForMove(key, time, outcome->stored); },
                              [](std::exception_ptr error) {
                                  // Given up waiting, the order has moved here meanwhile; a
                                  // failure is told when it comes.
                                  try {
                                      if (error)
                                          std::rethrow_exception(error);
                                  } catch (const std::exception& e) {
                                      ShowInfo(ProgramText(ProgramTextId::OrderMoveNotStored)
                                                   .arg(ActionErrorText("marking the moved order in the database", e)),
                                               true);
                                  }
                              });
        if (!ended)
            return StoredTake::Taken;
    } catch (const std::exception& e) {
        ShowInfo(ProgramText(ProgramTextId::OrderMoveNotStored)
                     .arg(ActionErrorText("marking the moved order in the database", e)),
                 true);
        return StoredTake::Taken; // told; not tried again after the move
    }
    if (!outcome->taken)
        return StoredTake::Gone;
    // The marks the kitchen made up to the move go with the lines.
    TakeKitchenMarks(order.PLStol, outcome->stored);
    FreeRecordList(outcome->stored);
    return StoredTake::Taken;
}

} // namespace

void MoveLineToOrder(AListStolB* line, const MoveTarget& target, bool follow, TDateTime time) {
    Model& m = TheModel();
    if (!line || !LocateCurrentOrder() || !m.CurZakaz)
        return;
    AListStol& source = *m.CurZakaz;
    AListStol* targetOrder = OrderAt(target.table, target.order);
    if (!targetOrder || targetOrder == &source)
        return;
    const int fromTable = m.CurStol;
    const int fromOrder = m.CurZak;
    if (ServiceIsPercent())
        source.IzmObsl = false;
    source.DAT_IZM = time;
    source.ZapBD = false;
    source.BPChek = false;
    auto it =
        std::find_if(source.PLStol.begin(), source.PLStol.end(), [line](const auto& l) { return l.get() == line; });
    if (it == source.PLStol.end())
        return;
    std::unique_ptr<AListStolB> moved = std::move(*it);
    source.PLStol.erase(it);
    moved->DAT_IZM = time;

    AListStol& dest = *targetOrder;
    dest.DAT_IZM = time;
    dest.ZapBD = false;
    dest.BPChek = false;
    const qint32 dishId = moved->ID;
    if (dest.PLStol.empty()) {
        MarkOrderCreated(dest);
        dest.PLStol.push_back(std::move(moved));
        AssignCheckNumber(dest);
        HandOverWorker(dest, source);
    } else {
        AListStolB* same = nullptr;
        if (!TheSettings().NeSumBlDoZk)
            for (const auto& l : dest.PLStol)
                if (SameLine(*l, *moved)) {
                    same = l.get();
                    break;
                }
        if (same) {
            // What the kitchen had of either line stays printed, as when a
            // whole order joins another.
            same->BilPet = RoundQty(same->BilPet + moved->BilPet);
            same->Kol = RoundQty(same->Kol + moved->Kol);
        } else
            dest.PLStol.push_back(std::move(moved));
    }
    WriteLog(LogEvent::LinesMoved, LogTable::BLUDO, dishId, QString(), MoveText(fromTable, fromOrder, target));
    if (source.PLStol.empty())
        ResetEmptiedOrder(source, time);
    RepaintTableButtons(target.table);
    RepaintTableButtons(fromTable);
    if (follow)
        FollowTarget(target, true);
}

bool MoveSelectedLines() {
    const std::vector<AListStolB*> lines = SelectedLinesAllowed(&MovePasswordDenied);
    if (lines.empty())
        return false;
    const std::optional<MoveTarget> target = AskMoveTarget(UiLine(251)); // "Перенести блюдо на другой…"
    if (!target || TargetIsDelivery(*target) || OrderLockHook(TheModel().CurStol, TheModel().CurZak))
        return false;
    const TDateTime t = ServerNow();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        MoveLineToOrder(*it, *target, std::next(it) == lines.rend(), t);
    ShowTableOrder(true, true);
    SyncIfNetworked();
    ClickBeep();
    return true;
}

bool MoveOrderToTable() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    AListStol* current = CurrentOrderAllowed(&MovePasswordDenied);
    if (!current)
        return false;
    AListStol& source = *current;
    const std::optional<MoveTarget> target = AskMoveTarget(UiLine(520)); // "Перенести заказ на другой…"
    if (!target || OrderLockHook(m.CurStol, m.CurZak) || TargetIsDelivery(*target))
        return false;
    AListStol& dest = *OrderAt(target->table, target->order);
    const int fromTable = m.CurStol;
    const int fromOrder = m.CurZak;
    TDateTime t = ServerNow();
    if (ServiceIsPercent())
        source.IzmObsl = false;

    const bool emptyTarget = dest.PLStol.empty();
    if (!emptyTarget) {
        if (!ConfirmYesNo(UiLine(523))) // "Выбранный вами столик для…"
            return false;
        t = ServerNow();
    }
    // The stored order leaves the open ones before its lines move: of two
    // workstations moving it at once, one wins.
    const qint32 sourceKey = source.IDZAK;
    const StoredTake take = TakeStoredOrder(sourceKey, t, source);
    if (take == StoredTake::Gone) {
        ShowInfo(ProgramText(ProgramTextId::OrderMovedElsewhere), true);
        SyncIfNetworked();
        return false;
    }
    if (emptyTarget) {
        HandOverWorker(dest, source);
        dest.NChek = source.NChek;
        dest.DAT_SOZD = source.DAT_SOZD;
        dest.PLStol.swap(source.PLStol);
        dest.Klient = source.Klient;
        // The same check: its bill stays printed.
        dest.BPChek = source.BPChek;
    } else {
        for (auto& line : source.PLStol) {
            AListStolB* same = nullptr;
            if (!s.NeSumBlDoZk)
                for (const auto& l : dest.PLStol)
                    if (SameLine(*l, *line)) {
                        same = l.get();
                        break;
                    }
            if (same) {
                same->DAT_IZM = t;
                same->BilPet = RoundQty(same->BilPet + line->BilPet);
                same->Kol = RoundQty(same->Kol + line->Kol);
            } else {
                line->DAT_IZM = t;
                dest.PLStol.push_back(std::move(line));
            }
        }
        FreeRecordList(source.PLStol);
        dest.BPChek = false; // more lines: the bill is printed again
        dest.Klient = quint8(std::min(255, int(dest.Klient) + int(source.Klient)));
    }
    MarkOrderCreated(dest);
    AssignCheckNumber(dest);
    dest.DAT_IZM = t;
    dest.ZapBD = false;
    if (dest.Skidka < source.Skidka) {
        dest.Skidka = source.Skidka;
        dest.IDKL = source.IDKL;
        dest.Kod = source.Kod;
    }
    // One card's advance is paid once, however many of its orders merge.
    const bool sameCard =
        (source.IDKL > 0 && source.IDKL == dest.IDKL) || (!source.Kod.isEmpty() && source.Kod == dest.Kod);
    dest.Avans = sameCard && !emptyTarget ? std::max(dest.Avans, source.Avans) : RoundMoney(dest.Avans + source.Avans);
    dest.Obsluz = RoundMoney(dest.Obsluz + source.Obsluz);
    dest.Nalich = RoundMoney(dest.Nalich + source.Nalich);
    dest.Sdacha = RoundMoney(dest.Sdacha + source.Sdacha);
    dest.IzmObsl = dest.IzmObsl || source.IzmObsl;
    // A bill the guest has seen keeps guarding the lines it listed.
    dest.BPChekR = dest.BPChekR || source.BPChekR;

    InitOrder(source, false, false);
    if (take == StoredTake::NotTaken)
        DropStoredOrder(sourceKey, t);
    WriteLog(LogEvent::OrderMoved, LogTable::STOL, sourceKey, QString(), MoveText(fromTable, fromOrder, *target));
    m.ListStolK[size_t(target->table)]->PozZak = quint8(target->order);
    m.ListStolK[size_t(fromTable)]->PozZak = quint8(FirstOrderWithLines(fromTable));
    RepaintTableButtons(fromTable);
    RepaintTableButtons(target->table);
    FollowTarget(*target, !(s.IspDanBO && s.IspCvOfPar));
    // Both tables changed: the next save of the state file keeps the move
    // (following the target selects its table without marking anything).
    m.StolChanged = true;
    return true;
}

void PerenesBlClick() {
    RunOrderAction({}, [](OrderActionGuard&) {
        MoveSelectedLines();
        return false;
    });
}

void PerenesZakazClick() { RunThenSync({}, &MoveOrderToTable); }

bool ContainsText(const QString& text, const QString& part) {
    if (part.size() > text.size())
        return false;
    return text.contains(part, Qt::CaseSensitive);
}

int FillSearchResults(const QString& text) {
    const QString part = text.toUpper();
    auto& shown = TheModel().ListBlVid;
    shown.clear();
    for (const auto& tip : TheModel().ListTip) {
        if (!tip->Tip_Isp)
            continue;
        for (const auto& dish : tip->Bludi)
            if (dish->Blud_Isp &&
                (ContainsText(dish->Naim_Bl.toUpper(), part) || ContainsText(dish->Naim_nBl.toUpper(), part) ||
                 ContainsText(dish->Strih.toUpper(), part)))
                shown.push_back(dish.get());
    }
    std::stable_sort(shown.begin(), shown.end(), [](const AListBl* a, const AListBl* b) {
        return QString::compare(a->Naim_Bl.toUpper(), b->Naim_Bl.toUpper(), Qt::CaseInsensitive) < 0;
    });
    return int(shown.size());
}

bool SearchMenu() {
    const Settings& s = TheSettings();
    MenuWidgets* mw = TheMenuWidgets();
    if (s.WorkMode != ModeHall || !mw || !mw->ListBox1 || !mw->ListBox1->isEnabled())
        return false;
    DialogExchange& d = TheDialogExchange();
    d.ScanReady = false;
    QString text;
    bool ok = false;
    if (s.IspSensor && s.EkranKL) {
        ok = EditOnScreenKeyboard(text);
    } else {
        ClickBeep();
        // UI line 1019: "Поиск в меню"
        ok = Dialogs().inputQuery(UiLine(UiLineId::MenuSearch), UiLine(UiLineId::Search) + QStringLiteral(": "), text);
    }
    if (!ok) {
        d.ScanReady = true;
        return false;
    }
    text = SanitizeSqlText(text).trimmed().toUpper();
    if (text.isEmpty()) {
        d.ScanReady = true;
        return false;
    }
    FillSearchResults(text);
    FillDishThumbnails();
    // Scanning was held only while the text was typed.
    d.ScanReady = true;
    ClickBeep();
    return true;
}

void PoiskBlZakTClick() {
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    SearchMenu();
}
