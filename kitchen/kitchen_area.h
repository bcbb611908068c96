#pragma once
// The kitchen's work area in the main window: the kitchen screen on
// TabSheet_Kuhna, the kitchen pass of the network refresh and the sample
// panel of the kitchen settings.
#include "shell/work_area.h"

class QWidget;

class KitchenArea : public WorkArea {
public:
    void build(TAForm1& form) override;
    void layout() override;
    void applyFonts() override;
    void focusInput() override;
    void enterMode(int mode) override;
    void leaveMode(int mode) override;
    std::vector<QWidget*> limitedSplitters() override;
    std::vector<StateReset> stateResets() const override;
};

// The one kitchen area of the program.
KitchenArea& TheKitchenArea();

// Makes `page` the kitchen screen: the kitchen pass draws on it, the emptied
// kitchen list hides its panels (the area's build does this with
// TabSheet_Kuhna; tests use it with a page of their own).
void InstallKitchenScreen(QWidget* page);

// The settings' sample panel (the KitchenPreview service, installed by the
// program at start, app/work_areas.cpp).
class KitchenPreview;
KitchenPreview& TheKitchenPreview();
