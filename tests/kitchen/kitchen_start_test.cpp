// A workstation that starts on the kitchen screen in local mode: every open
// order of the hall has its panel once the window is up, and the kitchen
// shows its lines whatever roles the settings name.
#include "kitchen_fixture.h"

#include "core/storage/statefile.h"
#include "support/program_session.h"

#include <QApplication>
#include <QTableWidget>

using namespace kitchentest;

namespace {

class KitchenStart : public ProgramSession {
protected:
    // The restaurant and its open orders, written to the files the start
    // reads; the window then starts on the kitchen screen.
    void WriteRestaurant(quint8 roles, int orders) {
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.WorkMode = 2;
        s.ShirPanK = 200;
        s.KolRad = 2;
        s.KuhnRoli = roles;
        for (int t = 0; t < orders; ++t) {
            AListStol& o = *TheModel().ListStolK[size_t(t)]->PLStol[0];
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->ID = -1;
            line->Naim = line->Naim_nBl = QStringLiteral("Суп %1").arg(t + 1);
            line->Otvets = 0; // the kitchen's
            o.PLStol.push_back(std::move(line));
            o.DAT_SOZD = o.DAT_IZM = 46000.5 + t / 1440.0;
        }
        ASSERT_TRUE(SaveStateFileNow().ok());
        SaveRestaurant();
    }
    static QStringList shownOrders() {
        QStringList shown;
        for (const auto& k : TheModel().ListKuhn) {
            const KitchenPanel* p = PanelOfOrder(*k);
            if (p && !p->isHidden() && p->List->rowCount() > 0)
                shown << QString::number(k->Stol + 1);
        }
        return shown;
    }
};

TEST_F(KitchenStart, EveryOpenOrderHasItsPanelWithItsLines) {
    struct Case {
        const char* what;
        quint8 roles;
    };
    for (const Case& c : {Case{"the kitchen's lines", 1}, Case{"no role named: the kitchen's", 0}}) {
        SCOPED_TRACE(c.what);
        WriteRestaurant(c.roles, 3);
        TAForm1& w = Start();
        w.resize(1000, 700);
        QApplication::processEvents();
        ASSERT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageKitchen));
        EXPECT_EQ(shownOrders(), (QStringList{"1", "2", "3"}));
        Close();
    }
}

} // namespace
