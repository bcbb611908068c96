/*
 * Supplies the fallbacks behind the two editing services: a refusal printer whose methods do
 * nothing, and a free-item dialog that only shows a message. RefusalTickets returns the printer
 * set by InstallRefusalTicketPrinter while that pointer is not null. FreeItemEditor asks
 * FreeItemDialogService on every call. Both fallbacks are function-local statics.
 */
#include "hall/editing/editing_seams.h"

#include "core/base/program_state.h"
#include "core/model/records.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/services.h"

namespace {

class SilentRefusals : public RefusalTicketPrinter {
public:
    void printStationTicket(const AListKuh&, const QString&, const RefusalOrigin&,
                            const std::vector<AListZakPr>&) override {}
    void printRoleTicket(int, bool, const QString&, const RefusalOrigin&, const std::vector<AListZakPr>&) override {}
};

class MissingFreeItemDialog : public FreeItemDialog {
public:
    bool editFreeItem(AListBl&) override {
        ShowInfo(ProgramText(ProgramTextId::FreeItemWindowMissing));
        // Returns false after the message, just as a cancelled edit would.
        return false;
    }
};

RefusalTicketPrinter* g_refusals = nullptr;
KAVIO_PROGRAM_STATE_KEPT(g_refusals, "an installed service");

} // namespace

RefusalOrigin RefusalOriginOf(qint32 table, quint8 order, const AListStol& zakaz) {
    RefusalOrigin o;
    o.table = table;
    o.order = order;
    o.NChek = zakaz.NChek;
    o.DAT_SOZD = zakaz.DAT_SOZD;
    o.Klient = zakaz.Klient;
    o.Naim_OB = zakaz.Naim_OB;
    o.Otvets = zakaz.Otvets;
    return o;
}

RefusalTicketPrinter& RefusalTickets() {
    static SilentRefusals fallback;
    return g_refusals ? *g_refusals : fallback;
}
KAVIO_PROGRAM_STATE_KEPT(fallback, "the program's own service object");

// Passing nullptr brings back the silent fallback.
void InstallRefusalTicketPrinter(RefusalTicketPrinter* printer) { g_refusals = printer; }

FreeItemDialog& FreeItemEditor() {
    static MissingFreeItemDialog fallback;
    FreeItemDialog* installed = FreeItemDialogService();
    return installed ? *installed : fallback;
}
KAVIO_PROGRAM_STATE_KEPT(fallback, "the program's own service object");
