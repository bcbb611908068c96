#pragma once
// The kitchen screen on a page of its own (as wide as four panels of 300 and
// as high as two rows), the Russian UI lines it writes, and helpers that
// make open orders of the hall.
#include "core/base/program_state.h"
#include "core/base/types.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/sync/kitchen_sync.h"
#include "core/text/ui_text.h"
#include "kitchen/kitchen_area.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_screen.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <map>
#include <memory>

namespace kitchentest {

inline QString KitchenUiLine(int n) {
    static const std::map<int, QString> lines = {
        {43, "Официант"},       {44, "Наименование"},        {45, "Кол."},       {141, "Порция"},
        {142, "Ответственный"}, {297, "Примечание"},         {298, "Попозже"},   {299, "На вынос"},
        {306, "Режим Кухня"},   {340, "Добавлено"},          {341, "Уменьшено"}, {342, "Отменён"},
        {366, "Готов"},         {367, "Подойдите на кухню"}, {656, "Готово"},    {840, "Модификатор"},
        {1082, "Подано"}};
    const auto it = lines.find(n);
    return it == lines.end() ? QString() : it->second;
}

class KitchenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        SetUiLineProvider(KitchenUiLine);
        TheSettings().DbMode = 0;
        TheSettings().WorkMode = 2;
        page = std::make_unique<QWidget>();
        page->resize(1250, 700);
        InstallKitchenScreen(page.get());
    }
    void TearDown() override {
        FreeKitchenList();
        ResetKitchenScreen();
        page.reset();
        ResetProgramState();
    }

    // Order `z` of table `t` with dishes of the given roles, created at `created`.
    static AListStol& order(qint32 t, int z, std::initializer_list<quint8> roles, TDateTime created = 46000.5) {
        AListStol& o = *TheModel().ListStolK[size_t(t)]->PLStol[size_t(z)];
        int n = 0;
        for (quint8 role : roles) {
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->ID = 100 + n;
            line->Naim = line->Naim_nBl = QStringLiteral("Блюдо %1").arg(++n);
            line->Otvets = role;
            line->Kol = 1;
            line->Porc = 250;
            line->EdIzm = QStringLiteral("г");
            o.PLStol.push_back(std::move(line));
        }
        o.DAT_SOZD = o.DAT_IZM = created;
        o.Klient = 2;
        return o;
    }

    // The kitchen screen as entering the kitchen mode builds it.
    static void enter() {
        BuildKitchenOrders();
        LayoutKitchenPanels(true);
    }

    static AListKuhn* kitchenOrder(qint32 t, int z) { return FindKitchenOrder(t, z, TheSettings().CurZavedId); }
    static KitchenPanel* panelOf(qint32 t, int z) {
        const AListKuhn* k = kitchenOrder(t, z);
        return k ? PanelOfOrder(*k) : nullptr;
    }
    static bool shown(qint32 t, int z) {
        const KitchenPanel* p = panelOf(t, z);
        return p && !p->isHidden();
    }
    static int shownPanels() {
        int n = 0;
        for (const KitchenPanel* p : KitchenPanels())
            n += p && !p->isHidden();
        return n;
    }

    std::unique_ptr<QWidget> page;
};

} // namespace kitchentest
