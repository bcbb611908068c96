#include "app/work_areas.h"

#include "admin/admin_area.h"
#include "cashdesk/cashdesk_area.h"
#include "cashdesk/cashdesk_services.h"
#include "cashdesk/printing/hall_reports.h"
#include "cashdesk/payment/bill_payment.h"
#include "hall/hall_area.h"
#include "hall/messages/hall_messages.h"
#include "kitchen/kitchen_area.h"
#include "shell/services.h"
#include "shell/work_area.h"

namespace {
// The kitchen screen sends its messages through the hall's message module.
class KitchenMessagesImpl : public KitchenMessages {
public:
    bool sendReadyOnPanelClose(const AListKuhn& order) override { return SendReadyOnPanelClose(order); }
    void orderReadyClick(const QString& panelName) override { Menu366Click(panelName); }
    void comeToKitchenClick(const QString& panelName) override { Menu367Click(panelName); }
};
}  // namespace

void RegisterWorkAreas() {
    static KitchenMessagesImpl kitchenMessages;
    InstallKitchenMessages(&kitchenMessages);
    RegisterWorkArea(&TheHallArea());
    RegisterWorkArea(&TheKitchenArea());
    RegisterWorkArea(&TheCashdeskArea());
    RegisterWorkArea(&TheAdminArea());
    InstallCashdeskSetup(&TheCashdeskSetup());
    InstallGuestDisplay(&TheGuestDisplay());
    InstallCashdeskHallReports();
    InstallPaymentDesk();
}
