#include "app/work_areas.h"

#include "admin/admin_area.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/cashdesk_area.h"
#include "hall/hall_area.h"
#include "shell/work_area.h"

void RegisterWorkAreas() {
    RegisterWorkArea(&TheHallArea());
    RegisterWorkArea(&TheCashdeskArea());
    RegisterWorkArea(&TheAdminArea());
    InstallCashdeskServices();
}
