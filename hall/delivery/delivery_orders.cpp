/*
 * Turns the current hall order into a delivery: it finds or records the customer, records a
 * delivery, prints the delivery check and links the order to the delivery. In network mode
 * MakeDeliveryOrder first makes sure the order has a database row. It then shows the delivery
 * dialog, whose OK calls ApplyDeliveryEntry to fill TheDeliveryDialogOut and set CurDost. In
 * network mode the customer and delivery keys come from the server; in local mode they are the
 * next free numbers in ListDostKl and ListDost. A failed check print puts back every order and
 * table field it changed. ButtonLabel_DostavkaClick, reached from the button and from
 * Ctrl+Shift+D, runs the whole action with the refresh paused and the order-action flag cleared.
 */
#include "hall/delivery/delivery_orders.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/delivery_db.h"
#include "core/db/order_db.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/delivery/delivery_dialog.h"
#include "hall/hall_layout.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "hall/hall_sizes.h"
#include "shell/lang/program_texts.h"
#include "shell/db_wait.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/order_save_wait.h"
#include "shell/services.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kDeliveryButton = 7; // ButtonLabel_Dostavka in OrderPanelButtonNames

// Accepts 5 to 29 characters after sanitizing: "12345" passes and "1234" fails.
bool PhoneUsable(const QString& tel) { return tel.size() >= 5 && tel.size() <= 29; }

// With last false the first customer with this phone is returned. With last true the loop runs to
// the end, so the last duplicate wins.
AListDostKl* LocalCustomer(const QString& tel, bool last) {
    auto& list = TheModel().ListDostKl;
    AListDostKl* found = nullptr;
    for (const auto& k : list)
        if (k->Tel == tel) {
            found = k.get();
            if (!last)
                break;
        }
    return found;
}

// Each non-empty part ends with a carriage return, and an empty part adds nothing, so the hint has
// no blank lines.
QString NotEmptyLine(const QString& s) { return s.isEmpty() ? QString() : s + QLatin1Char('\r'); }

} // namespace

DeliveryDialogOut& TheDeliveryDialogOut() {
    static DeliveryDialogOut out;
    return out;
}
KAVIO_PROGRAM_STATE(out, TheDeliveryDialogOut() = DeliveryDialogOut{});

std::optional<DeliveryCustomer> FindCustomerByPhone(const QString& rawTel, bool last) {
    const QString tel = SanitizeSqlText(rawTel);
    // Phones of four characters or fewer are never searched, so "1234" finds nothing.
    if (tel.size() <= 4)
        return std::nullopt;
    // The last flag matters only for the local list; the server is asked by phone alone.
    if (IsNetworkMode()) {
        // Asked in a wait the user may give up: then nothing is found.
        const auto row =
            AnswerWithWait<std::optional<DeliveryCustomerRow>>([tel] { return FindDeliveryCustomer(tel); });
        // An empty outer value means the wait was given up, and an empty inner one means the
        // server knows no such customer.
        if (!row || !*row)
            return std::nullopt;
        return DeliveryCustomer{(*row)->ID, (*row)->FIO, (*row)->ADR};
    }
    if (const AListDostKl* k = LocalCustomer(tel, last))
        return DeliveryCustomer{k->ID, k->FIO, k->Adr};
    return std::nullopt;
}

bool ApplyDeliveryEntry(const DeliveryEntry& e) {
    // The phone is sanitized the same way as in the look-up, so stored phones and searched phones
    // match.
    const QString tel = SanitizeSqlText(e.tel);
    if (!PhoneUsable(tel))
        return false;
    Model& m = TheModel();
    const bool network = IsNetworkMode();
    DeliveryStore store;
    store.now = ServerNow();
    store.tel = tel;
    store.fio = SanitizeSqlText(e.fio);
    store.adr = SanitizeSqlText(e.adr);
    store.way = SanitizeSqlText(e.way);
    store.note = SanitizeSqlText(e.note);
    if (network) {
        // The rows' keys are the server's answer: the user waits for them,
        // or gives up, and then nothing changes here and a delivery row that
        // comes later is deleted again.
        auto written = std::make_shared<DeliveryStore>(store);
        if (!WaitForServerWork([written] { StoreDelivery(*written); },
                               [written](std::exception_ptr error) {
                                   // A delivery row written after the wait was given up is deleted
                                   // again on the database thread. An error means no row to
                                   // delete.
                                   if (!error && written->deliveryId > 0)
                                       RunDbWorkLater([id = written->deliveryId] { DeleteDeliveryRow(id); },
                                                      "A delivery given up was not deleted");
                               }))
            return false;
        // The server's keys and stored name and address replace the local copy.
        store = *written;
    } else {
        const std::optional<DeliveryCustomer> found = FindCustomerByPhone(tel, false);
        if (found) {
            store.found = DeliveryCustomerRow{found->ID, found->FIO, found->Adr};
            store.customerId = found->ID;
            // An empty field keeps the known customer's value: an empty name shows the stored
            // name.
            store.storedFio = store.fio.isEmpty() ? found->FIO : store.fio;
            store.storedAdr = store.adr.isEmpty() ? found->Adr : store.adr;
        } else {
            store.storedFio = store.fio;
            store.storedAdr = store.adr;
            qint32 highest = 0;
            for (const auto& c : m.ListDostKl)
                highest = std::max(highest, c->ID);
            // The next free ID is highest + 1: customers 3 and 7 give 8, and an empty list gives
            // 1.
            store.customerId = highest + 1;
        }
        qint32 highest = 0;
        for (const auto& x : m.ListDost)
            highest = std::max(highest, x->ID);
        // Deliveries are numbered the same way, independently of customers.
        store.deliveryId = highest + 1;
    }

    DeliveryDialogOut& out = TheDeliveryDialogOut();
    out.DostTel = tel;
    out.DostFIO = store.storedFio;
    out.DostAdr = store.storedAdr;
    // Only the first customer matching both ID and phone is updated.
    if (store.found) {
        // The customer in memory follows (local mode keeps customers in the data file).
        for (const auto& k : m.ListDostKl)
            if (k->ID == store.customerId && k->Tel == tel) {
                k->FIO = out.DostFIO;
                k->Adr = out.DostAdr;
                break;
            }
    } else {
        // A new customer keeps the name and address as entered, even when empty.
        auto k = std::make_unique<AListDostKl>();
        k->ID = store.customerId;
        k->Tel = tel;
        k->FIO = store.fio;
        k->Adr = store.adr;
        m.ListDostKl.push_back(std::move(k));
    }

    auto d = std::make_unique<AListDost>();
    d->ID = store.deliveryId;
    d->ID_KL = store.customerId;
    d->SpDost = store.way;
    d->Prim = store.note;
    m.ListDost.push_back(std::move(d));
    // CurDost points into ListDost, which owns the entry, so removing that entry must also clear
    // CurDost, as the print-failure path does.
    m.CurDost = m.ListDost.back().get();
    // This is the only place that marks the dialog as successful.
    TheDialogExchange().DialogOk = true;
    if (!network)
        m.SettingsChanged = true;
    return true;
}

QString DeliveryHintText(const QString& tel, const QString& fio, const QString& adr, const QString& way,
                         const QString& note) {
    return NotEmptyLine(tel) + NotEmptyLine(fio) + NotEmptyLine(adr) + NotEmptyLine(way) + note;
}

bool DeliveryInfoText(qint32 table, qint32 deliveryId, QString& text) {
    const std::optional<DeliveryInfoRow> row = LoadDeliveryInfo(deliveryId);
    if (!row)
        return false;
    Model& m = TheModel();
    // A table index outside ListStolK is skipped, and a table with its own note keeps its title.
    if (table >= 0 && size_t(table) < m.ListStolK.size() && m.ListStolK[size_t(table)]->Prim.isEmpty())
        m.ListStolK[size_t(table)]->PrimT = UiLine(UiLineId::Delivery);
    text = DeliveryHintText(row->TEL, row->FIO, row->ADR, row->SPDOST, row->PRIM);
    return true;
}

void MakeDeliveryOrder() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    if (!s.IspDostavka || s.WorkMode != WorkMode::Hall)
        return;
    if (!LocateCurrentOrder() || !m.CurZakaz || !m.CurStolK)
        return;
    // An empty order, or one that is already a delivery, is left alone.
    if (m.CurZakaz->PLStol.empty() || m.CurZakaz->ID_Dost > 0)
        return;
    // When the lock hook answers true, the order is not touched.
    if (OrderLockHook(m.CurStol, m.CurZak))
        return;
    const bool network = IsNetworkMode();
    qint32 orderDbId = 0;
    if (network) {
        // Each step asks the server in a wait the waiter may give up, which
        // ends the delivery there.
        if (!OrderKeyWithWait(m.CurStol, m.CurZak, *m.CurZakaz, orderDbId))
            return;
        if (orderDbId <= 0) {
            // The delivery is linked to the order's row: an order not stored yet is stored first.
            const OrderSaveResult saved = SaveOrderToDbWithWait(m.CurStol, m.CurZak, true);
            if (saved.status != SaveStatus::Saved) {
                // A plain failure without a reason shows nothing here. Any other status shows its
                // reason, or the generic text when there is none.
                if (!saved.reason.isEmpty() || saved.status != SaveStatus::Failed)
                    ShowInfo(saved.reason.isEmpty() ? ProgramText(ProgramTextId::OrderNotStored) : saved.reason, true);
                return;
            }
            // Saving may move the order to another slot, so CurZak follows it before the order is
            // located again.
            if (saved.movedTo >= 0) {
                m.CurZak = quint8(saved.movedTo);
                LocateCurrentOrder();
            }
            // The key is asked again now that the row should exist; a key still at 0 means the
            // order was not stored.
            if (!LocateCurrentOrder() || !m.CurZakaz || !OrderKeyWithWait(m.CurStol, m.CurZak, *m.CurZakaz, orderDbId))
                return;
            if (orderDbId <= 0) {
                ShowInfo(ProgramText(ProgramTextId::OrderNotStored), true);
                return;
            }
        }
    }

    if (!ShowDeliveryDialog())
        return;
    // The dialog let other handlers run, so the order and the delivery are located again.
    if (!LocateCurrentOrder() || !m.CurZakaz || !m.CurDost)
        return;
    AListStol& order = *m.CurZakaz;
    AListStolK& table = *m.CurStolK;
    const qint32 stol = m.CurStol;
    AListDost* dost = m.CurDost;

    // Everything changed below is saved here, so that a failed print can put it back exactly.
    const bool wasPrinted = order.BPChek;
    const bool wasBilled = order.BPChekR;
    const TDateTime wasChanged = order.DAT_IZM;
    const bool wasStored = order.ZapBD;
    const QString oldTitle = table.PrimT;
    const QString oldText = table.PrimV;

    order.BPChek = true;
    order.DAT_IZM = ServerNow();
    order.ZapBD = false;
    const DeliveryDialogOut& out = TheDeliveryDialogOut();
    // A table with its own note keeps it under the note title and a line break; any other table
    // gets the delivery title.
    table.PrimT = table.Prim.isEmpty() ? UiLine(UiLineId::Delivery) : UiLine(UiLineId::Note) + QLatin1Char('\r');
    table.PrimV = DeliveryHintText(out.DostTel, out.DostFIO, out.DostAdr, dost->SpDost, dost->Prim);
    order.ID_Dost = dost->ID;
    ApplyTableHints();
    RefreshTableButton(stol, true, table, order);

    // The order is a delivery only once its check is printed.
    double total = 0;
    QString failure;
    try {
        HallReports* reports = HallReportsService();
        if (!reports)
            throw std::runtime_error("no check printing");
        // The returned total goes into the log entry.
        total = reports->printDeliveryCheck(order);
        // Given up, the link still goes on; what it meets then is only logged.
        const qint32 deliveryId = dost->ID;
        // The answer is ignored: the check is already printed, so a link the user gives up waiting
        // for does not undo the delivery, and its error is only logged.
        if (network)
            (void)WaitForServerWork([orderDbId, deliveryId] { LinkOrderToDelivery(orderDbId, deliveryId); },
                                    [](std::exception_ptr error) {
                                        if (error)
                                            qCWarning(lcHall) << "a delivery given up waiting for was not linked";
                                    });
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        order.ID_Dost = 0;
        order.BPChek = wasPrinted;
        order.BPChekR = wasBilled;
        order.DAT_IZM = wasChanged;
        order.ZapBD = wasStored;
        table.PrimT = oldTitle;
        table.PrimV = oldText;
        // In network mode the delivery is already stored on the server, so only local mode removes
        // it from ListDost.
        if (!network) {
            auto& list = m.ListDost;
            list.erase(std::remove_if(list.begin(), list.end(), [dost](const auto& d) { return d.get() == dost; }),
                       list.end());
        }
        m.CurDost = nullptr;
        ApplyTableHints();
        RefreshTableButton(stol, true, table, order);
        qCWarning(lcHall) << "delivery check not printed:" << failure;
        ShowInfo(ProgramText(ProgramTextId::DeliveryCheckNotPrinted).arg(failure), true);
        return;
    }
    // The order's delivery and printed mark go to the state file's next save.
    m.StolChanged = true;
    if (!network)
        SaveDataFile(false);
    ClickBeep();
    // orderDbId stays 0 in local mode.
    WriteLog(LogEvent::CheckPrinted, LogTable::STOL, orderDbId, QStringLiteral("№") + QString::number(order.NChek),
             RoundMoneyDotText(total));
}

void ButtonLabel_DostavkaClick() {
    // The network refresh stays paused for the whole action.
    RefreshPause pause;
    struct Restore {
        // The flag is restored even when something escapes. While it is false, AddDishToOrder adds
        // nothing.
        ~Restore() { TheHallState().OrderActionIdle = true; }
    } restore;
    TheHallState().OrderActionIdle = false;
    try {
        MakeDeliveryOrder();
    } catch (const std::exception& e) {
        qCWarning(lcHall) << "delivery order failed:" << e.what();
        ShowInfo(QString::fromLocal8Bit(e.what()), true);
    }
    // The flag is set back before the sync, so the sync sees the hall idle again.
    TheHallState().OrderActionIdle = true;
    SyncIfNetworked();
    FocusInputField();
}

void InstallDeliveryOrders(TAForm1& form) {
    // The button is added only when the panel exists; the shortcut is always installed.
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->Panel_KnopBO) {
        auto* button = new QPushButton(QStringLiteral("Доставка"), hw->Panel_KnopBO);
        button->setObjectName(QStringLiteral("ButtonLabel_Dostavka"));
        button->setMinimumSize(1, 36);
        button->setFocusPolicy(Qt::NoFocus);
        if (QLayout* row = hw->Panel_KnopBO->layout())
            row->addWidget(button);
        // The button is stored at its fixed place among the order-panel buttons.
        hw->OrderPanelButtons[size_t(kDeliveryButton)] = button;
        QObject::connect(button, &QPushButton::clicked, &form, [] { ButtonLabel_DostavkaClick(); });
    }
    auto* action = new QAction(&form);
    action->setObjectName(QStringLiteral("ActionShift_D"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    action->setShortcutContext(Qt::WindowShortcut);
    form.addAction(action);
    QObject::connect(action, &QAction::triggered, &form, [] { ButtonLabel_DostavkaClick(); });
}
