#pragma once
// The hall's side of the network refresh: how its messages are shown (the
// pop-up window AdvAlertWindow1 or a message box) and what the refresh
// repaints on the hall, the settings pages and the back office. The refresh
// reaches all of it through its view interface (core/sync/sync_view.h).
#include "core/sync/sync_view.h"

class AlertMessage;

// The pop-up form of a message: the title, the sender line (kitchen
// messages), a rule, the paragraphs in bold. Every text is escaped: only the
// window's own tags are markup.
AlertMessage BuildAlertMessage(const DisplayMessage& message);

// The refresh's view onto the main window's widgets.
class HallSyncView : public SyncView {
public:
    int alertMessageCount() override;
    void clearHiddenAlert() override;
    void showAlertMessage(const DisplayMessage& message) override;
    void showMessageBox(const QString& text) override;
    void showNotice(const QString& text) override;
    void askForWorker(int table, int order) override;
    void showLineClashes(int table, int order, const std::vector<LineClash>& clashes) override;
    void refreshTableButton(int table, int order) override;
    void resetTableLook(int table, int order) override;
    bool orderViewEnabled() override;
    int shownOrderTab() override;
    void showCurrentTable() override;
    void showAppliedOrders(const std::vector<TableLook>& looks, bool current) override;
    void applyDeliveryText(int table, const AListStol& order) override;
    void hallCatalogsReloaded() override;
    void settingsCardHoldersReloaded() override;
    void settingsReferenceReloaded() override;
    void backOfficeMenuReloaded() override;
    void focusInput() override;
    void reportError(const QString& text) override;
    void reportDbError(const DbError& e) override;
    void connectionRestored() override;
};

// Installs the network refresh (SyncTick, with the hall's view) as the
// refresh of the database layer. Called once at start, after the database
// layer is installed.
void InstallNetworkRefresh();
