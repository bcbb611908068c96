// Pictures of the kitchen screen: a dozen orders in two rows, and one panel
// with change notes, note marks and a modifier in their row colours.
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"

#include "core/base/paths.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_screen.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>

bool SaveKitchenPictures(const QString& folder) {
    // State is reset first and the program folder is pointed at a fresh temporary directory, which
    // is deleted when exe goes out of scope at return. If that directory cannot be made, the
    // function returns before touching anything else.
    ResetProgramState();
    TheSettings().IspolZvuk = false;
    QTemporaryDir exe;
    if (!exe.isValid())
        return false;
    SetExeDir(exe.path());

    // One menu entry. Its role and station are copied into each order line's Otvets and OtvKuh.
    struct Dish {
        const char* name;
        double porc;
        const char* unit;
        quint8 role;
        qint32 station;
    };
    const Dish dishes[] = {
        {"Борщ украинский", 300, "г", RoleKitchen, 1}, {"Салат Цезарь", 250, "г", RoleKitchen, 2},
        {"Стейк рибай", 350, "г", RoleKitchen, 1},     {"Пельмени", 200, "г", RoleKitchen, 1},
        {"Блины с икрой", 150, "г", RoleKitchen, 2},   {"Солянка", 300, "г", RoleKitchen, 1},
    };
    const char* waiters[] = {"Анна", "Борис", "Вера"};
    Settings& s = TheSettings();
    s.DbMode = 0;
    s.KolRad = 2;
    s.ShirPanK = 212; // six panels a row
    s.Klient = true;
    s.IspDanBO = true;
    s.SpisKuh = true;
    s.IspCvKuh = false;
    s.Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    // Two kitchen stations with IDs 1 and 2, the same values the dishes above use as their
    // station.
    for (auto [id, name, color] :
         {std::tuple{1, "Горячий цех", TColor(0xCCE5FF)}, std::tuple{2, "Холодный цех", TColor(0xE5FFCC)}}) {
        auto k = std::make_unique<AListKuh>();
        k->ID = id;
        k->Povar = QString::fromUtf8(name);
        k->Color = color;
        TheModel().ListKuh.push_back(std::move(k));
    }
    const TDateTime start = NowDateTime() - 0.05;
    // Fills tables 1 to 12, so ListStolK must already hold those entries, each with a first order;
    // entry 0 is left alone. Each order gets three dishes picked by (i + 2d) mod 6: order 0 gets
    // dishes 0, 2 and 4, order 1 gets 1, 3 and 5, and the orders alternate like this from there.
    for (int i = 0; i < 12; ++i) {
        AListStol& o = *TheModel().ListStolK[size_t(i + 1)]->PLStol[0];
        for (int d = 0; d < 3; ++d) {
            const Dish& dish = dishes[size_t((i + d * 2) % 6)];
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            line->ID = 100 + d;
            line->Naim = line->Naim_nBl = QString::fromUtf8(dish.name);
            line->Porc = dish.porc;
            line->EdIzm = QString::fromUtf8(dish.unit);
            line->Otvets = dish.role;
            line->OtvKuh = dish.station;
            // Quantities cycle through 1, 2 and 3; for example, order 4 gets 2, 3 and 1.
            line->Kol = 1 + (i + d) % 3;
            o.PLStol.push_back(std::move(line));
        }
        // Klient runs from 2 to 5 and the waiter cycles through three names. Creation times step
        // forward by the same amount per order, from a start earlier than NowDateTime().
        o.Klient = quint8(2 + i % 4);
        o.Naim_OB = QString::fromUtf8(waiters[i % 3]);
        o.DAT_SOZD = o.DAT_IZM = start + i * 0.003;
    }
    // The panel with notes: the first order.
    AListStol& noted = *TheModel().ListStolK[1]->PLStol[0];
    noted.PLStol[0]->PrimK = QStringLiteral("Добавлено 1");
    noted.PLStol[1]->Prim = 1;
    noted.PLStol[1]->Modif = QStringLiteral("без лука");
    noted.PLStol[2]->Prim = 3;
    auto cancelled = std::make_unique<AListStolB>(*noted.PLStol[0]);
    cancelled->Naim = cancelled->Naim_nBl = QStringLiteral("Пельмени");
    cancelled->PrimK = QStringLiteral("Уменьшено 1 ");
    cancelled->Kol = 1;
    noted.PLStol.push_back(std::move(cancelled));

    bool ok = true;
    {
        // The form lives inside this block so it is destroyed before the final ResetProgramState
        // runs.
        TAForm1 form;
        UseUiLanguage(&form, 0); // the program's own Russian lines
        form.show();
        form.resize(1300, 820);
        // Each processEvents lets the queued show, resize and layout work finish before the next
        // step or grab.
        QApplication::processEvents();
        EnterKitchenMode();
        QApplication::processEvents();
        LayoutKitchenPanels(false);
        QApplication::processEvents();
        const QDir out(folder);
        // Each save is written as X && ok, so every picture is attempted even after an earlier
        // failure.
        ok = form.grab().save(out.filePath("kitchen.png")) && ok;
        // The panel with notes, its columns fitted to their contents.
        TheSettings().AvtoShir = true;
        // Panels are laid out again after AvtoShir changes, before the order's panel is looked up
        // and grabbed.
        LayoutKitchenPanels(false);
        QApplication::processEvents();
        // Table 1, order 0 is the noted order filled above. If the order or its panel is not
        // found, the result is false.
        const AListKuhn* k = FindKitchenOrder(1, 0, TheSettings().CurZavedId);
        if (KitchenPanel* p = k ? PanelOfOrder(*k) : nullptr) {
            p->resize(440, p->height());
            QApplication::processEvents();
            ok = p->grab().save(out.filePath("kitchen_panel_notes.png")) && ok;
        } else {
            ok = false;
        }
    }
    ResetProgramState();
    return ok;
}
