/*
 * Sends the hall's messages: ready and come-to-kitchen notices for the kitchen order shown on a
 * panel, and free-text messages to the kitchen or the office. Each message becomes a MessageRow
 * passed to SendMessageLater, followed by a click beep. The menu handlers pause the refresh timer
 * while sending and show any exception as an action error. The two text items are made once per
 * main window and kept in g_items; their visibility follows the network mode and the settings.
 */
#include "hall/messages/hall_messages.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/message_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "hall/messages/message_outbox.h"
#include "hall/messages/text_message_dialog.h"
#include "hall/waiter_login.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QAction>
#include <QPointer>

#include <exception>

namespace {
// The message items the hall made in the main window: OtprSoobKyh, OtprSoobBuhg.
QPointer<QAction> g_items[2];
KAVIO_PROGRAM_STATE(g_items, g_items[0] = nullptr; g_items[1] = nullptr);

// Runs a sending action with the refresh timer off; its error is shown.
template <class F>
void WithRefreshPaused(F&& action) {
    RefreshPause pause;
    try {
        action();
    } catch (const std::exception& e) {
        ShowActionError("A message", e);
    }
}

const AListKuhn* KitchenOrderOnPanel(const QString& panelName) {
    // The panel number comes from the name, and the first non-null order whose NPanel equals it is
    // answered.
    const int panel = KitchenPanelIndex(panelName);
    if (panel < 0)
        return nullptr;
    for (const auto& k : TheModel().ListKuhn)
        if (k && k->NPanel == panel)
            return k.get();
    return nullptr;
}

void SendText(int titleLine, qint32 address, LogEvent event) {
    // While ZakazLocked is set, no text is asked for and nothing is sent.
    if (TheDialogExchange().ZakazLocked)
        return;
    WithRefreshPaused([&] { SendTextMessage(titleLine, address, event); });
}

} // namespace

void SendKitchenMessage(const AListKuhn& order, bool comeToKitchen) {
    MessageRow row;
    row.establishment = order.ID_ZAV;
    row.worker = order.ID_OB;
    // Come-to-kitchen notices use their fixed address; other notices pack table and order, e.g.
    // table 12 and order 3 give 12 * 10 + 3 = 123.
    row.address = comeToKitchen ? kComeToKitchenAddress : order.Stol * 10 + order.Zakaz;
    SendMessageLater(std::move(row));
    ClickBeep();
}

bool SendReadyOnPanelClose(const AListKuhn& order) {
    // The answer tells the caller whether a notice went: only in network mode with ZakrZakSoob
    // set.
    if (!IsNetworkMode() || !TheSettings().ZakrZakSoob)
        return false;
    SendKitchenMessage(order);
    return true;
}

int KitchenPanelIndex(const QString& componentName) {
    // The number follows the first seven characters: "Panel_K12" gives 12. Names of seven
    // characters or fewer, non-numeric tails and negative numbers give -1.
    if (componentName.size() <= 7)
        return -1;
    bool ok = false;
    const int n = componentName.mid(7).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

bool SendOrderReadyMessage(const QString& panelName) {
    const AListKuhn* order = KitchenOrderOnPanel(panelName);
    if (!order)
        return false;
    SendKitchenMessage(*order);
    return true;
}

bool SendComeToKitchenMessage(const QString& panelName) {
    const AListKuhn* order = KitchenOrderOnPanel(panelName);
    if (!order)
        return false;
    SendKitchenMessage(*order, true);
    return true;
}

void Menu366Click(const QString& panelName) {
    WithRefreshPaused([&] {
        SendOrderReadyMessage(panelName);
        // The sync runs inside the same pause even when no order was found on the panel.
        SyncIfNetworked();
    });
}

void Menu367Click(const QString& panelName) {
    WithRefreshPaused([&] {
        SendComeToKitchenMessage(panelName);
        SyncIfNetworked();
    });
}

bool SendTextMessage(int titleLine, qint32 address, LogEvent event) {
    QString text;
    if (!AskMessageText(UiLine(titleLine), text))
        return false;
    const AListOB* worker = TheModel().CurOB.get();
    MessageRow row;
    row.establishment = TheSettings().CurZavedId;
    // The worker is recorded only when there is a current worker and the waiter is not logged out;
    // otherwise 0.
    row.worker = worker && !TheAccessState().WaiterLoggedOut ? worker->ID : 0;
    row.address = address;
    row.withText = true;
    // The text is cut to the dialog's maximum length.
    row.text = text.left(TAForm30::MaxTextLength);
    const Settings& s = TheSettings();
    // The event code travels with the row only when VestiLog is on.
    row.logCode = s.VestiLog ? qint32(event) : 0;
    // The camera's picture of the event is taken now, as the event happens.
    if (s.VestiLog && s.VestiFotoLog && s.FotoLogRejim == 0 && GetStorageHooks().PhotoLogSnapshot)
        GetStorageHooks().PhotoLogSnapshot(NowDateTime());
    SendMessageLater(std::move(row));
    ClickBeep();
    return true;
}

bool KitchenTextItemVisible() { return IsNetworkMode() && TheSettings().SoobKyh; }
bool OfficeTextItemVisible() { return IsNetworkMode() && TheSettings().SoobBuhg; }

void OtprSoobKyhClick() { SendText(363, kKitchenTextAddress, LogEvent::KitchenMessageSent); }
void OtprSoobBuhgClick() { SendText(1004, kOfficeTextAddress, LogEvent::AccountantMessageSent); }

void InstallHallMessageItems(TAForm1& form) {
    const struct {
        const char* name;
        int captionLine;
        void (*click)();
        bool (*visible)();
    } items[] = {{"OtprSoobKyh", 362, &OtprSoobKyhClick, &KitchenTextItemVisible},
                 {"OtprSoobBuhg", 1003, &OtprSoobBuhgClick, &OfficeTextItemVisible}};
    for (size_t i = 0; i < std::size(items); ++i) {
        QPointer<QAction>& made = g_items[i];
        // An item already made for this same window is kept, so installing again adds no
        // duplicate; a different window gets new items.
        if (made && made->parent() == &form)
            continue;
        auto* action = new QAction(UiLine(items[i].captionLine), &form);
        action->setObjectName(QString::fromLatin1(items[i].name));
        // ShowHallMessageItems sets the visibility again later from the same tests.
        action->setVisible(items[i].visible());
        QObject::connect(action, &QAction::triggered, &form, [click = items[i].click] { click(); });
        made = action;
    }
}

void ShowHallMessageItems(TAForm1& form) {
    // Items made for another window, or already destroyed (the QPointer then reads null), are left
    // alone.
    if (QAction* a = g_items[0]; a && a->parent() == &form)
        a->setVisible(KitchenTextItemVisible());
    if (QAction* a = g_items[1]; a && a->parent() == &form)
        a->setVisible(OfficeTextItemVisible());
}
