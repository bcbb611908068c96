#include "app/work_areas.h"

#include "admin/admin_area.h"
#include "cashdesk/cashdesk_area.h"
#include "cashdesk/cashdesk_services.h"
#include "hall/hall_area.h"
#include "shell/services.h"
#include "shell/work_area.h"

void RegisterWorkAreas() {
    RegisterWorkArea(&TheHallArea());
    RegisterWorkArea(&TheCashdeskArea());
    RegisterWorkArea(&TheAdminArea());
    InstallCashdeskSetup(&TheCashdeskSetup());
    InstallGuestDisplay(&TheGuestDisplay());
}
