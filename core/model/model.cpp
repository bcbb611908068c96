/*
 * Builds the model's start state and hands out the single instance: TheModel() creates a static
 * Model and runs StartValues on it once, and ResetModel runs StartValues again on that same
 * instance.
 */
#include "core/model/model.h"

#include "core/base/program_state.h"
#include "core/model/records_ops.h"
#include "core/text/ui_text.h"

namespace {

std::unique_ptr<AListStolK> NewTable() {
    auto table = std::make_unique<AListStolK>(); // place 0,0, size 50 x 50, nothing else set
    table->PLStol.reserve(OrdersPerTable);
    for (int z = 0; z < OrdersPerTable; ++z) {
        auto order = std::make_unique<AListStol>();
        InitOrder(*order, true, true);
        table->PLStol.push_back(std::move(order));
    }
    return table;
}

// The start values. Works on the model it is given (not through TheModel()), so the
// first call of TheModel() can build the start state.
void StartValues(Model& m) {
    // Assigning a fresh Model frees every owned record, so the selection pointers can only be set
    // at the end, after the new tables exist.
    m = Model{};
    m.ListBlF.reserve(FunctionKeyCount);
    for (int i = 0; i < FunctionKeyCount; ++i) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        m.ListBlF.push_back(std::move(line));
    }
    m.ListKuhnColor.reserve(KuhnPanelColors.size());
    for (TColor c : KuhnPanelColors) {
        auto entry = std::make_unique<KuhnColorEntry>();
        entry->Color = c;
        m.ListKuhnColor.push_back(std::move(entry));
    }
    m.ListStolK.reserve(TableCount + 1);
    // t runs 0..TableCount inclusive, giving 301 tables, so a table index equals its list
    // position.
    for (int t = 0; t <= TableCount; ++t)
        m.ListStolK.push_back(NewTable());

    m.CurBl = std::make_unique<AListBl>();
    m.CurOB = std::make_unique<AListOB>();
    const int roleLines[4] = {41, 42, 43, 843};
    for (int r = 0; r < 4; ++r)
        m.RoleNames[size_t(r)] = UiLine(roleLines[r]);

    // Table 0's first order becomes current, matching the CurStol 0 and CurZak 0 of the fresh
    // Model.
    AListStolK* table = m.ListStolK.front().get();
    m.CurStolK = table;
    m.CurPLStol = &table->PLStol;
    m.CurZakaz = table->PLStol.front().get();
    m.CurPLZak = &m.CurZakaz->PLStol;
}

} // namespace

Model& TheModel() {
    static Model model;
    // Static initialization runs StartValues once, on the first call, and concurrent first calls
    // wait for it to finish.
    static const bool built = (StartValues(model), true);
    (void)built;
    return model;
}
KAVIO_PROGRAM_STATE_BY(model, ResetModel);

void ResetModel() { StartValues(TheModel()); }
KAVIO_PROGRAM_RESET(ResetModel, kResetRankCore + 40);
