// The messages of the network refresh: a message composed for the screen as
// the display setting says (a box or the pop-up window), the hall's messages
// by their address, consumed by exactly one workstation, and the kitchen's
// texts. Composing stays here; the screen that shows a message is the view's.
#include "core/sync/sync_pass.h"

#include "core/db/db_thread.h"
#include "core/db/hall_reads.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"

#include <memory>
#include <utility>
#include <vector>

namespace sync_detail {

void Display(const DisplayMessage& message) {
    if (TheSettings().PoluSoob == 1)
        SyncViewInUse().showMessageBox(MessageBoxText(message));
    else
        SyncViewInUse().showAlertMessage(message);
}

// row: a message is shown by exactly one workstation.
bool ConsumeMessage(qint32 id, TDateTime passTime) {
    const int changedRows = ConsumeMessageRow(id, passTime);
    if (changedRows == 1)
        return true;
    ++TheSyncGlobals().MessagesLost;
    return false;
}

void ShowHallMessageRow(const HallMessageRow& r) {
    const HallMessageText t = HallMessageFor(r.naprv, r.name, r.text);
    if (t.text.isEmpty())
        return;
    DisplayMessage msg;
    msg.title = t.title + QStringLiteral("  ") + SyncTimeText(r.dat);
    msg.body << t.text;
    Display(msg);
}

void ShowHallMessage(HallPass& pass, const HallReads& reads) {
    if (SyncViewInUse().alertMessageCount() > 0)
        return;
    for (const HallMessageRow& r : reads.messages) {
        if (!ConsumeMessage(r.id, pass.P))
            continue;
        ShowHallMessageRow(r);
        return;
    }
}

// of those read that no other workstation took first), shown here.
void FinishHallPass(const HallFlight& f) {
    const std::vector<HallMessageRow>& candidates = f->reads->messages;
    if (candidates.empty() || SyncViewInUse().alertMessageCount() > 0) {
        EndHallPassInFlight(f);
        return;
    }
    std::vector<qint32> ids;
    for (const HallMessageRow& r : candidates)
        ids.push_back(r.id);
    const TDateTime P = f->pass.P;
    // Which one was consumed (-1: none), and how many others had gone.
    auto outcome = std::make_shared<std::pair<int, int>>(-1, 0);
    RunOnDbThreadAsync(
        [ids, P, outcome] {
            for (size_t i = 0; i < ids.size(); ++i) {
                if (ConsumeMessageRow(ids[i], P) == 1) {
                    outcome->first = int(i);
                    return;
                }
                ++outcome->second;
            }
        },
        [f, outcome](std::exception_ptr error) {
            if (!PassCurrent(f)) {
                if (f->generation == RT().generation)
                    DropPassInFlight();
                return;
            }
            TheSyncGlobals().MessagesLost += outcome->second;
            if (error) {
                EndPass(error);
                return;
            }
            WhenFree(f, [outcome](const HallFlight& g) {
                if (outcome->first >= 0)
                    ShowHallMessageRow(g->reads->messages[size_t(outcome->first)]);
                EndHallPassInFlight(g);
            });
        });
}

} // namespace sync_detail

using namespace sync_detail;

QString MessageBoxText(const DisplayMessage& message) {
    const QString pad(15, QLatin1Char(' '));
    QString out = message.title;
    if (!message.senderBold.isEmpty() || !message.senderTail.isEmpty())
        out += QLatin1Char('\r') + pad + message.senderBold + message.senderTail;
    for (const QString& p : message.body)
        out += QStringLiteral("\r\r") + pad + p;
    return out;
}

HallMessageText HallMessageFor(qint32 address, const QString& senderName, const QString& messageText) {
    const QString name = senderName.trimmed();
    // Order-ready messages of every table: table index 0..300, order 0..9.
    if (address >= 0 && address <= TableCount * 10 + OrdersPerTable - 1) {
        // UI line 80: "Заказ столика №"
        QString text = UiLine(UiLineId::TableOrderNo) + QLatin1Char(' ') + QString::number(address / 10 + 1) +
                       QLatin1Char('.') + QString::number(address % 10 + 1);
        if (!name.isEmpty())
            text += QStringLiteral(" (") + name + QStringLiteral(") - ") + UiLine(UiLineId::Ready);
        return {UiLine(UiLineId::Kitchen), text};
    }
    if (address == 7777) {
        if (name.isEmpty())
            return {};
        return {UiLine(UiLineId::Kitchen), name + QStringLiteral(" - ") + UiLine(UiLineId::ComeToKitchen)};
    }
    if (address == 5555)
        return {UiLine(76), messageText}; // "Бухгалтер"
    return {};
}

bool ShowKitchenTextMessage(TDateTime passTime) {
    SyncView& view = SyncViewInUse();
    view.clearHiddenAlert();
    if (view.alertMessageCount() > 0)
        return false;
    const std::vector<KitchenTextRow> rows = ReadKitchenTexts();
    for (const KitchenTextRow& r : rows) {
        if (!ConsumeMessage(r.id, passTime))
            continue;
        DisplayMessage msg;
        msg.title = r.establishment;
        msg.senderBold = r.sender;
        msg.senderTail = QStringLiteral("  ") + SyncTimeText(r.dat);
        msg.body << r.text;
        Display(msg);
        return true;
    }
    return false;
}

QString SyncTimeText(TDateTime t) { return FormatDateDMY(t) + QLatin1Char(' ') + FormatTimeHMS(t); }
