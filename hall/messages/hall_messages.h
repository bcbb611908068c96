#pragma once
// Messages between the kitchen, the hall and the office (network mode): the
// sending side. Each message is one SOOB row; the network refresh of the
// receiving workstation shows it and marks it shown (core/sync).
//   table index x 10 + order index   the order is ready (kitchen -> hall)
//   7777                             come to the kitchen (kitchen -> hall)
//   9999                             a text to the kitchen (hall -> kitchen)
//   9555                             a text to the accountant (hall -> office)
#include "core/model/records.h"
#include "core/storage/log_codes.h"

#include <QString>

class TAForm1;

inline constexpr qint32 kComeToKitchenAddress = 7777;
inline constexpr qint32 kKitchenTextAddress = 9999;
inline constexpr qint32 kOfficeTextAddress = 9555;

// Sends one SOOB row for the kitchen order: the order-ready message
// (address table x 10 + order), or with `comeToKitchen` the 7777 message;
// with the order's establishment, its waiter and the server time; then the
// click beep. Returns at once: the row goes out on the database thread
// (hall/messages/message_outbox.h), and is sent again until the server
// takes it.
void SendKitchenMessage(const AListKuhn& order, bool comeToKitchen = false);

// A kitchen panel closed: the order-ready message when ZakrZakSoob is on.
// True when a message was sent.
bool SendReadyOnPanelClose(const AListKuhn& order);

// The panel index of a kitchen panel's component name ("ExPanel" and the
// index), -1 when the name does not end in a number.
int KitchenPanelIndex(const QString& componentName);

// The kitchen panel's pop-up menu (the panel that opened it by its name):
// the order-ready message of the first kitchen order on that panel, or the
// come-to-the-kitchen message. Nothing is sent for a panel without an order.
// True when a message was sent.
bool SendOrderReadyMessage(const QString& panelName);
bool SendComeToKitchenMessage(const QString& panelName);

// The items Menu366 ("Готов") and Menu367 ("Подойдите на кухню"): the refresh
// timer is stopped, the message sent, one refresh runs and the timer starts
// again by the refresh rule.
void Menu366Click(const QString& panelName);
void Menu367Click(const QString& panelName);

// A text typed in the message dialog (title: UI line `titleLine`) as one SOOB
// row to `address` (9999 or 9555) with the current establishment, the
// logged-in worker and the server time; the event `event` is written with
// table SOOB and the new row's own key, which links the journal to the
// text. Nothing is sent when the dialog is cancelled or left empty. True when
// the text was sent; it goes out like SendKitchenMessage's rows.
bool SendTextMessage(int titleLine, qint32 address, LogEvent event);

// Whether the order list's items OtprSoobKyh and OtprSoobBuhg are shown:
// network mode with SoobKyh, respectively SoobBuhg, on.
bool KitchenTextItemVisible();
bool OfficeTextItemVisible();

// The items OtprSoobKyh ("Отправить сообщение на Кухню": UI line 363, 9999,
// event 44) and OtprSoobBuhg ("Отправить сообщение Бухгалтеру": UI line 1004,
// 9555, event 66). Nothing while order editing is locked for the worker; the
// refresh timer is stopped around the sending.
void OtprSoobKyhClick();
void OtprSoobBuhgClick();

// The two items as actions of the main window (once), for the order list's
// pop-up menu and the touch menu, shown by the rules above; the second call
// shows or hides them again by those rules.
void InstallHallMessageItems(TAForm1& form);
void ShowHallMessageItems(TAForm1& form);
