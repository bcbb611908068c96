#pragma once
// The cash desk's work area in the main window: its report components (the
// checks, tickets and reports) and its outside devices (fiscal register,
// bank-card terminal, customer display), made at start and let go at close.
#include "shell/work_area.h"

class CashdeskArea : public WorkArea {
public:
    void build(TAForm1& form) override;
    void firstShown(TAForm1& form) override;
    void finishStart(TAForm1& form) override;
    void closing() override;
    void applyLanguage() override;
    void enterMode(int mode) override;
    std::vector<QWidget*> hintedButtons() override;
};

// The one cash-desk area of the program.
CashdeskArea& TheCashdeskArea();
