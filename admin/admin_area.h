#pragma once
// The back office's work area in the main window: the settings pages on the
// settings tab (with the save button and the settings entry), the menu
// editor and the staff list, the interface settings applied at start, and
// the camera of the photo log from start to close.
#include "shell/work_area.h"

class AdminArea : public WorkArea {
public:
    void build(TAForm1& form) override;
    void beforeStateLoad() override;
    void firstShown(TAForm1& form) override;
    void finishStart(TAForm1& form) override;
    void closing() override;
    void applyLanguage() override;
    void enterMode(int mode) override;
    void modeShown(int mode) override;
    std::vector<KeptColumnWidths> keptColumnWidths() override;
    std::vector<StateReset> stateResets() const override;
};

// The one back-office area of the program.
AdminArea& TheAdminArea();
