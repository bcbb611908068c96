#include "admin/admin_area.h"

#include "admin/settings/settings_page.h"
#include "shell/main_window.h"

void AdminArea::build(TAForm1& form) { RegisterSettingsMode(&form); }

void AdminArea::finishStart(TAForm1&) { ApplySettingsAtStart(); }

AdminArea& TheAdminArea() {
    static AdminArea area;
    return area;
}
