#include "admin/admin_area.h"

#include "admin/cards/card_jobs.h"
#include "admin/cards/card_rules.h"

#include "admin/menu/dish_dialog.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/menu_rules.h"
#include "admin/photolog/photo_log.h"
#include "admin/settings/settings_page.h"
#include "admin/staff/staff_list.h"
#include "admin/staff/staff_rules.h"
#include "admin/stations/station_rules.h"
#include "shell/main_window.h"

void AdminArea::build(TAForm1& form) {
    RegisterSettingsMode(&form);
    RegisterMenuEditor();
    RegisterStaffList();
    ConnectPhotoLogTimer(form);
    InstallPhotoLogHooks();
}

void AdminArea::beforeStateLoad() {
    // The camera of the photo log; a camera that is missing or refused only
    // switches the photo log off.
    try {
        StartCameraAtLaunch();
    } catch (...) {}
}

void AdminArea::firstShown(TAForm1&) { ShowPendingPhotoLogMessage(); }

void AdminArea::finishStart(TAForm1&) {
    ApplySettingsAtStart();
    // The card-holder jobs of the day follow the settings.
    RunCardJobsOfTheDay();
}

void AdminArea::closing() { StopCameraAtClose(); }

void AdminArea::resetState() {
    ResetMenuEditState();
    ResetEditorSeams();
    ResetStaffState();
    ResetStationState();
    ResetCardPageState();
    ResetPhotoLogState();
    InstallPhotoLogHooks();
}

AdminArea& TheAdminArea() {
    static AdminArea area;
    return area;
}
