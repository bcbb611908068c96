/*
 * Handles the hall's worker combo box. When the user picks an item, its name and role go into the
 * current order, and a real change stamps the order's change time and clears ZapBD. A log entry is
 * written and the cashier lock may be switched. ConnectWorkerBox wires the box's activation once,
 * running the change before the close-up, which shows the order again. SetCashierLock saves the
 * view's earlier context-menu policy in a dynamic property, so unlocking can restore it.
 */
#include "hall/orderview/worker_box.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_view.h"
#include "hall/menu/picture_list.h"
#include "shell/main_window.h"
#include "hall/hall_layout.h"

#include <QComboBox>
#include <QTreeView>

namespace {

// Null when the hall widgets are absent; every caller here returns early then.
QComboBox* WorkerComboBox() { return TheHallWidgets() ? TheHallWidgets()->OfficeComboBoxOB : nullptr; }

// Compares trimmed names exactly; the first match in ListOB wins, so a duplicated name resolves to
// the earliest worker.
const AListOB* WorkerNamed(const QString& name) {
    for (const auto& ob : TheModel().ListOB)
        if (ob->Naim_OB.trimmed() == name)
            return ob.get();
    return nullptr;
}

} // namespace

void SetCashierLock(bool locked) {
    TheDialogExchange().ZakazLocked = locked;
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->ListView3) {
        QTreeView* view = hw->ListView3;
        if (locked) {
            // The policy is saved only on the first lock, so a second lock cannot overwrite it
            // with NoContextMenu.
            if (!view->property("lockedMenuPolicy").isValid())
                view->setProperty("lockedMenuPolicy", int(view->contextMenuPolicy()));
            view->setContextMenuPolicy(Qt::NoContextMenu);
        } else if (view->property("lockedMenuPolicy").isValid()) {
            view->setContextMenuPolicy(Qt::ContextMenuPolicy(view->property("lockedMenuPolicy").toInt()));
            // Clearing the property makes a repeated unlock do nothing and lets the next lock save
            // the policy anew.
            view->setProperty("lockedMenuPolicy", QVariant());
        }
    }
    if (MenuWidgets* mw = TheMenuWidgets()) {
        for (QWidget* list : {static_cast<QWidget*>(mw->ListBox1), static_cast<QWidget*>(mw->ListBox2),
                              static_cast<QWidget*>(mw->PictureList)})
            if (list)
                list->setEnabled(!locked);
    }
}

void OfficeComboBoxOBChange(int index) {
    const Settings& s = TheSettings();
    QComboBox* box = WorkerComboBox();
    // Nothing happens unless IspDanBO is on, IspCvOfPar is off and the index names an existing
    // item.
    if (!s.IspDanBO || s.IspCvOfPar || !box || index < 0 || index >= box->count())
        return;
    Model& m = TheModel();
    if (!LocateCurrentOrder() || !m.CurZakaz)
        return;
    AListStol& order = *m.CurZakaz;
    const QString name = box->itemText(index).trimmed();
    const quint8 role = quint8(box->itemData(index, Qt::UserRole).toInt());
    QString previous = order.Naim_OB.trimmed();
    const qint32 previousId = order.ID_OB;
    // A worker counts as present if either the stored key or the stored name was set.
    const bool hadWorker = previousId > 0 || !previous.isEmpty();
    order.Naim_OB = name;
    order.Otvets = role;
    const AListOB* worker = WorkerNamed(name);
    const qint32 id = worker ? worker->ID : 0;
    // A worker not yet known to the database (ID 0) is told apart by name.
    const bool changed = id > 0 ? previousId != id : previous != name;
    if (worker) {
        if (changed) {
            order.DAT_IZM = ServerNow();
            order.ZapBD = false;
        }
        // The lock follows the chosen worker even when the choice did not change, but only while
        // the box is enabled.
        if (box->isEnabled())
            SetCashierLock(worker->Otvets == RoleCashier && s.ZaprKasZakz);
    }
    // The old name gets the 1-based table and order numbers, e.g. CurStol 2 and CurZak 0 give
    // "Name (3.1)".
    if (!previous.isEmpty())
        previous += QStringLiteral(" (") + QString::number(m.CurStol + 1) + QStringLiteral(".") +
                    QString::number(m.CurZak + 1) + QStringLiteral(")");
    // A first assignment is logged only with a database key; a change is logged only for a worker
    // found in ListOB.
    if (!hadWorker && id >= 1)
        WriteLog(LogEvent::WorkerAssigned, LogTable::OB, id, name, previous);
    else if (changed && worker)
        WriteLog(LogEvent::WorkerChanged, LogTable::OB, id, name, previous);
    // Written after the log, so an unknown name leaves the order with key 0.
    order.ID_OB = id;
    order.Otvets = role;
    FocusInputField();
}

void OfficeComboBoxOBCloseUp() { ShowTableOrder(true, true); }

void ConnectWorkerBox() {
    QComboBox* box = WorkerComboBox();
    // The dynamic property stops a second call from connecting the box twice.
    if (!box || box->property("workerBoxConnected").toBool())
        return;
    box->setProperty("workerBoxConnected", true);
    // A choice by the user (not a fill from code): the change, then the close-up.
    QObject::connect(box, &QComboBox::activated, box, [](int index) {
        OfficeComboBoxOBChange(index);
        OfficeComboBoxOBCloseUp();
    });
}
