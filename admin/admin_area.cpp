#include "admin/admin_area.h"

#include "admin/admin_touch_input.h"
#include "core/base/program_state.h"
#include "admin/cards/card_jobs.h"
#include "admin/cards/card_rules.h"

#include "admin/menu/dish_dialog.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/menu_rules.h"
#include "admin/photolog/photo_log.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/page_database.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/settings/settings_pages.h"
#include "admin/staff/staff_list.h"
#include "admin/staff/staff_rules.h"
#include "core/db/db_common.h"
#include "admin/stations/station_rules.h"
#include "core/settings/settings.h"
#include "shell/main_window.h"
#include "shell/modes.h"

#include <QAction>
#include <QCheckBox>
#include <QTreeWidget>

void AdminArea::build(TAForm1& form) {
    RegisterSettingsMode(&form);
    RegisterMenuEditor();
    RegisterStaffList();
    ConnectPhotoLogTimer(form);
    ConnectPhotoLogToStorage();
    // The boxes the window holds by now; the pages built later attach theirs.
    AttachAdminTouchInput();
}

void AdminArea::beforeStateLoad() {
    // The camera of the photo log; a camera that is missing or refused only
    // switches the photo log off.
    try {
        StartCameraAtLaunch();
    } catch (...) {}
}

void AdminArea::firstShown(TAForm1&) {
    ShowPendingPhotoLogMessage();
    // The birthday greetings go once the window is up, without holding it.
    try {
        StartBirthdayGreetings(ServerNow());
    } catch (...) {}
}

void AdminArea::finishStart(TAForm1&) {
    ApplySettingsAtStart();
    // The card-holder jobs of the day follow the settings.
    RunCardJobsOfTheDay();
}

void AdminArea::closing() {
    // A greeting under way stops at once: the program ends promptly.
    StopBirthdayGreetings();
    StopCameraAtClose();
}

void AdminArea::enterMode(int mode) {
    // Dishes are added in the base language only (no menu language chosen).
    if (TAForm1* form = AForm1(); form && mode == ModeBackOffice)
        if (auto* add = form->findChild<QAction*>(QStringLiteral("Dobv_Blud")))
            add->setEnabled(TheSettings().MultiYzikTek == 0);
}

// Any other mode shown switches off the camera preview of the card page.
void AdminArea::modeShown(int mode) {
    if (mode != ModeSettings && TheSettingsPageState().root)
        SetTicked(ThePageControls().cards.Check_VklKamera, false);
}

// The card holders of the discount-card page.
std::vector<KeptColumnWidths> AdminArea::keptColumnWidths() {
    return {{TheSettingsPageState().ListView_DK, [](Settings& s) { return std::span<qint32>(s.ListView_DKWidths); }}};
}

void AdminArea::applyLanguage() {
    ApplyStaffListLanguage();
    ApplyAdminPageLanguage();
    if (TAForm1* form = AForm1())
        ApplyDatabasePageLanguage(form);
}

std::vector<StateReset> AdminArea::stateResets() const {
    return {
        KAVIO_STATE_RESET(StopBirthdayGreetings),
        KAVIO_STATE_RESET(ResetMenuEditState),
        KAVIO_STATE_RESET(ResetStaffState),
        KAVIO_STATE_RESET(ResetStationState),
        KAVIO_STATE_RESET(ResetCardPageState),
        KAVIO_STATE_RESET(ResetSettingsPageState),
        KAVIO_STATE_RESET(ResetPhotoLogState),
        // The photo log's picture of an event and its folder, into the
        // storage callbacks the data core's reset emptied.
        KAVIO_STATE_RESET(ConnectPhotoLogToStorage),
    };
}

AdminArea& TheAdminArea() {
    static AdminArea area;
    return area;
}
KAVIO_PROGRAM_STATE_KEPT(area, "a registry: the work area, entered once at start");
