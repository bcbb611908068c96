#include "hall/editing/editing_seams.h"

#include "shell/messages.h"

namespace {

class SilentRefusals : public RefusalTicketPrinter {
public:
    void printStationTicket(const AListKuh&, const QString&) override {}
    void printRoleTicket(int, bool, const QString&) override {}
};

class MissingFreeItemDialog : public FreeItemDialog {
public:
    bool editFreeItem(AListBl&) override {
        ShowInfo(QStringLiteral("Окно блюда недоступно: позиция вне меню не может быть добавлена."));
        return false;
    }
};

RefusalTicketPrinter* g_refusals = nullptr;
FreeItemDialog* g_freeItem = nullptr;

} // namespace

RefusalTicketPrinter& RefusalTickets() {
    static SilentRefusals fallback;
    return g_refusals ? *g_refusals : fallback;
}

void InstallRefusalTicketPrinter(RefusalTicketPrinter* printer) { g_refusals = printer; }

FreeItemDialog& FreeItemEditor() {
    static MissingFreeItemDialog fallback;
    return g_freeItem ? *g_freeItem : fallback;
}

void InstallFreeItemDialog(FreeItemDialog* dialog) { g_freeItem = dialog; }
