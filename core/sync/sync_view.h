#pragma once
// What the network refresh asks of the screens. The refresh itself lives in
// the data core and knows no widgets; every call it makes to a screen goes
// through this one interface, which the hall installs at start and tests
// replace with a recorder. Each call has a safe default (nothing), so the
// refresh runs headless.
#include "core/base/types.h"
#include "core/db/db_connection.h"
#include "core/db/line_clash.h"

#include <QString>
#include <QStringList>

#include <vector>

struct AListStol;

// One incoming message as the refresh composes it. Every part is plain text
// (names and texts from the database included); the screen that shows it
// escapes them and adds only its own markup.
struct DisplayMessage {
    QString title;      // first line ("Кухня  <time>", an establishment name)
    QString senderBold; // kitchen messages only: the sender's name, in bold
    QString senderTail; // after the sender's name (two blanks and the time)
    QStringList body;   // the paragraphs below the rule, in bold
};

// The message-box form: the title; the sender line after a line break and 15
// blanks; every paragraph after two line breaks and 15 blanks.
QString MessageBoxText(const DisplayMessage& message);

class SyncView {
public:
    virtual ~SyncView() = default;

    // The pop-up window AdvAlertWindow1: how many messages it holds, and
    // emptying it when it is hidden but still holds messages.
    virtual int alertMessageCount() { return 0; }
    virtual void clearHiddenAlert() {}
    // A message into the pop-up window: added, the window shown, the click
    // beep sounded.
    virtual void showAlertMessage(const DisplayMessage&) {}
    // A message box with one OK button (the text is MessageBoxText).
    virtual void showMessageBox(const QString&) {}
    // A notice that does not wait for an answer: the waiter reads it while
    // he goes on working.
    virtual void showNotice(const QString&) {}
    // An order of that place was not stored because it has no worker where
    // workers belong to orders: the waiter is asked to choose one.
    virtual void askForWorker(int /*table*/, int /*order*/) {}
    // Lines of order `order` (0..9) of table `table` whose quantity was
    // changed here and at another workstation at the same time: what each
    // line keeps, told to the waiter as a notice.
    virtual void showLineClashes(int /*table*/, int /*order*/, const std::vector<LineClash>&) {}

    // The table's button after its order changed (RefreshTableButton).
    virtual void refreshTableButton(int /*table*/, int /*order*/) {}
    // The table's label or buttons back to their normal colour, repainted.
    virtual void resetTableLook(int /*table*/, int /*order*/) {}
    // Whether the order view can be used (enabled).
    virtual bool orderViewEnabled() { return false; }
    // The order tab shown for the current table (0..9), -1 when none.
    virtual int shownOrderTab() { return -1; }
    // The current table shown again (SelectTableByIndex).
    virtual void showCurrentTable() {}
    // What a run of applied orders changed, shown at once: each table's
    // button (reset or refreshed), then the current table shown again when
    // `current` is set. A screen may paint the hall once for all of them.
    struct TableLook {
        int table = 0;
        int order = 0;
        bool reset = false;
    };
    virtual void showAppliedOrders(const std::vector<TableLook>& looks, bool current) {
        for (const TableLook& l : looks) {
            if (l.reset)
                resetTableLook(l.table, l.order);
            else
                refreshTableButton(l.table, l.order);
        }
        if (current)
            showCurrentTable();
    }
    // The table's delivery text after its order took a delivery (the text of
    // the delivery screen, DeliveryInfoText).
    virtual void applyDeliveryText(int /*table*/, const AListStol& /*order*/) {}

    // Hall, after a catalogue reload: the order view repainted, its refresh
    // hook, the dish types and the shown dishes filled again.
    virtual void hallCatalogsReloaded() {}
    // Settings pages: the card-holder list repainted when its page is shown;
    // the list of the page shown repainted after a reference reload.
    virtual void settingsCardHoldersReloaded() {}
    virtual void settingsReferenceReloaded() {}
    // Back office: the dish-type check list and the type's dishes filled again.
    virtual void backOfficeMenuReloaded() {}
    // The input focus back to the order screen.
    virtual void focusInput() {}

    // A refresh failed: the application's error message.
    virtual void reportError(const QString&) {}
    // A refresh failed in the database: by default its staff text as above;
    // a screen with the UI language shows it in that language.
    virtual void reportDbError(const DbError& e) { reportError(QString::fromUtf8(e.what())); }
    // A refresh succeeded after a failure was reported: what shows the
    // failure goes.
    virtual void connectionRestored() {}
};
