#include "shell/work_area.h"

#include "core/base/program_state.h"
#include "shell/layout.h"
#include "shell/main_window.h"
#include "shell/services.h"

#include <QAction>
#include <QToolBar>
#include <algorithm>

namespace {
std::vector<WorkArea*>& Areas() {
    static std::vector<WorkArea*> areas;
    return areas;
}
KAVIO_PROGRAM_STATE_KEPT(areas, "a registry: the work areas, entered at start");

// The frame's own part of the layout: once the window is narrow, the mail
// button of the third tool bar stays away.
void LayoutFrame(TAForm1& w) {
    if (DropMailButton(w.width(), int(w.ToolBarEx3->actions().size()))) {
        w.ToolBarEx3->removeAction(w.ToolBarEx3Items[1]);
        w.ToolBarEx3->setFixedWidth(ToolBarEx3NarrowWidth);
    }
}
} // namespace

void RegisterWorkArea(WorkArea* area) {
    if (!area)
        return;
    auto& areas = Areas();
    if (std::find(areas.begin(), areas.end(), area) == areas.end())
        areas.push_back(area);
}

void UnregisterWorkArea(WorkArea* area) {
    auto& areas = Areas();
    areas.erase(std::remove(areas.begin(), areas.end(), area), areas.end());
}

const std::vector<WorkArea*>& WorkAreas() { return Areas(); }

namespace {
// Each registered area's own state, in area order: the areas' resets.
void ResetWorkAreaStates() {
    for (WorkArea* area : WorkAreas())
        area->resetState();
}
KAVIO_PROGRAM_RESET(ResetWorkAreaStates, kResetRankWorkAreas);
} // namespace

void LayoutWorkAreas() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    for (WorkArea* a : WorkAreas())
        a->layout();
    LayoutFrame(*w);
}

void FocusWorkAreaInput() {
    for (WorkArea* a : WorkAreas())
        a->focusInput();
}
