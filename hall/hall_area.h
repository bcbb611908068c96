#pragma once
// The hall's work area in the main window: the order panel and the menu of
// the hall page, the hall scheme, the table list of the settings and the
// menu editor of the back office; its start-up steps, layout, mode entries
// and state.
#include "shell/work_area.h"

class HallArea : public WorkArea {
public:
    void build(TAForm1& form) override;
    void startFresh(TAForm1& form) override;
    void beforeStateLoad() override;
    void afterStateLoad() override;
    void shown() override;
    void layout() override;
    void applyFonts() override;
    void focusInput() override;
    void enterMode(int mode) override;
    void modeShown(int mode) override;
    std::vector<QWidget*> limitedSplitters() override;
    std::vector<KeptColumnWidths> keptColumnWidths() override;
    std::vector<StateReset> stateResets() const override;
};

// The one hall area of the program.
HallArea& TheHallArea();
