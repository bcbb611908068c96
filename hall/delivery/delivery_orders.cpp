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
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

constexpr int kDeliveryButton = 7; // ButtonLabel_Dostavka in OrderPanelButtonNames

bool PhoneUsable(const QString& tel) { return tel.size() >= 5 && tel.size() <= 29; }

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

QString NotEmptyLine(const QString& s) { return s.isEmpty() ? QString() : s + QLatin1Char('\r'); }

} // namespace

DeliveryDialogOut& TheDeliveryDialogOut() {
    static DeliveryDialogOut out;
    return out;
}
KAVIO_PROGRAM_STATE(out, TheDeliveryDialogOut() = DeliveryDialogOut{});

std::optional<DeliveryCustomer> FindCustomerByPhone(const QString& rawTel, bool last) {
    const QString tel = SanitizeSqlText(rawTel);
    if (tel.size() <= 4)
        return std::nullopt;
    if (IsNetworkMode()) {
        if (auto row = FindDeliveryCustomer(tel))
            return DeliveryCustomer{row->ID, row->FIO, row->ADR};
        return std::nullopt;
    }
    if (const AListDostKl* k = LocalCustomer(tel, last))
        return DeliveryCustomer{k->ID, k->FIO, k->Adr};
    return std::nullopt;
}

bool ApplyDeliveryEntry(const DeliveryEntry& e) {
    DeliveryDialogOut& out = TheDeliveryDialogOut();
    const QString tel = SanitizeSqlText(e.tel);
    if (!PhoneUsable(tel))
        return false;
    out.DostTel = tel;
    Model& m = TheModel();
    const bool network = IsNetworkMode();
    const TDateTime now = ServerNow();
    const QString fio = SanitizeSqlText(e.fio);
    const QString adr = SanitizeSqlText(e.adr);

    const std::optional<DeliveryCustomer> found = FindCustomerByPhone(tel, false);
    out.DostFIO = fio.isEmpty() && found ? found->FIO : fio;
    out.DostAdr = adr.isEmpty() && found ? found->Adr : adr;
    qint32 customerId = 0;
    if (found) {
        customerId = found->ID;
        if (network)
            UpdateDeliveryCustomer(customerId, now, out.DostFIO, out.DostAdr);
        // The customer in memory follows (local mode keeps customers in the data file).
        for (const auto& k : m.ListDostKl)
            if (k->ID == customerId && k->Tel == tel) {
                k->FIO = out.DostFIO;
                k->Adr = out.DostAdr;
                break;
            }
    } else {
        auto k = std::make_unique<AListDostKl>();
        k->Tel = tel;
        k->FIO = fio;
        k->Adr = adr;
        if (network) {
            k->ID = InsertDeliveryCustomer(now, tel, fio, adr);
        } else {
            qint32 highest = 0;
            for (const auto& c : m.ListDostKl)
                highest = std::max(highest, c->ID);
            k->ID = highest + 1;
        }
        customerId = k->ID;
        m.ListDostKl.push_back(std::move(k));
    }

    auto d = std::make_unique<AListDost>();
    d->ID_KL = customerId;
    d->SpDost = SanitizeSqlText(e.way);
    d->Prim = SanitizeSqlText(e.note);
    if (network) {
        d->ID = InsertDeliveryRow(customerId, d->SpDost, d->Prim);
    } else {
        qint32 highest = 0;
        for (const auto& x : m.ListDost)
            highest = std::max(highest, x->ID);
        d->ID = highest + 1;
    }
    m.ListDost.push_back(std::move(d));
    m.CurDost = m.ListDost.back().get();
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
    if (m.CurZakaz->PLStol.empty() || m.CurZakaz->ID_Dost > 0)
        return;
    if (OrderLockHook(m.CurStol, m.CurZak))
        return;
    const bool network = IsNetworkMode();
    qint32 orderDbId = 0;
    if (network) {
        orderDbId = GetOrderDbId(m.CurStol, m.CurZak);
        if (orderDbId <= 0) {
            // The delivery is linked to the order's row: an order not stored yet is stored first.
            const OrderSaveResult saved = SaveOrderToDb(m.CurStol, m.CurZak, true);
            if (saved.status != SaveStatus::Saved) {
                ShowInfo(saved.reason.isEmpty() ? ProgramText(ProgramTextId::OrderNotStored) : saved.reason, true);
                return;
            }
            if (saved.movedTo >= 0) {
                m.CurZak = quint8(saved.movedTo);
                LocateCurrentOrder();
            }
            orderDbId = GetOrderDbId(m.CurStol, m.CurZak);
            if (orderDbId <= 0) {
                ShowInfo(ProgramText(ProgramTextId::OrderNotStored), true);
                return;
            }
        }
    }

    if (!ShowDeliveryDialog())
        return;
    if (!LocateCurrentOrder() || !m.CurZakaz || !m.CurDost)
        return;
    AListStol& order = *m.CurZakaz;
    AListStolK& table = *m.CurStolK;
    const qint32 stol = m.CurStol;
    AListDost* dost = m.CurDost;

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
        total = reports->printDeliveryCheck(order);
        if (network)
            LinkOrderToDelivery(orderDbId, dost->ID);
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
    WriteLog(LogEvent::CheckPrinted, LogTable::STOL, orderDbId, QStringLiteral("№") + QString::number(order.NChek),
             RoundMoneyDotText(total));
}

void ButtonLabel_DostavkaClick() {
    RefreshPause pause;
    struct Restore {
        ~Restore() { TheHallState().OrderActionIdle = true; }
    } restore;
    TheHallState().OrderActionIdle = false;
    try {
        MakeDeliveryOrder();
    } catch (const std::exception& e) {
        qCWarning(lcHall) << "delivery order failed:" << e.what();
        ShowInfo(QString::fromLocal8Bit(e.what()), true);
    }
    TheHallState().OrderActionIdle = true;
    SyncIfNetworked();
    FocusInputField();
}

void InstallDeliveryOrders(TAForm1& form) {
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->Panel_KnopBO) {
        auto* button = new QPushButton(QStringLiteral("Доставка"), hw->Panel_KnopBO);
        button->setObjectName(QStringLiteral("ButtonLabel_Dostavka"));
        button->setMinimumSize(1, 36);
        button->setFocusPolicy(Qt::NoFocus);
        if (QLayout* row = hw->Panel_KnopBO->layout())
            row->addWidget(button);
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
