// Writes a small working restaurant (menu, staff, a few busy tables) into the
// folder named by KAVIO_DEMO_DIR, so the real program can be started on it
// for a look at the screens. Skipped in ordinary test runs.
#include "core/model/model.h"
#include "core/model/paths.h"
#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/statefile.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

struct DemoDish {
    const char* name;
    double price;
    bool modifier;
};

TEST(DemoRestaurant, IsWrittenWhenAsked) {
    const char* folder = std::getenv("KAVIO_DEMO_DIR");
    if (!folder) GTEST_SKIP() << "KAVIO_DEMO_DIR not set";
    QDir().mkpath(QString::fromLocal8Bit(folder));
    ResetSettings();
    ResetModel();
    SetExeDir(QString::fromLocal8Bit(folder));
    QDir().mkpath(P().FotoDir);

    Settings& s = S();
    s.PokPriv = false;
    s.WorkMode = 1;
    s.IspFotoBl = std::getenv("KAVIO_DEMO_PICTURES") != nullptr;
    Model& m = M();
    const struct {
        const char* type;
        std::vector<DemoDish> dishes;
    } menu[] = {
        {"Салаты", {{"Цезарь", 420, false}, {"Греческий", 380, false}, {"Оливье", 320, false}}},
        {"Горячее", {{"Борщ", 250, false}, {"Стейк", 900, true}, {"Пельмени", 340, false}, {"Плов", 360, false}}},
        {"Напитки", {{"Морс", 120, false}, {"Чай", 90, false}, {"Кофе", 150, false}, {"Вино красное", 350, false}}},
    };
    qint32 id = 3;
    int hue = 0;
    for (const auto& t : menu) {
        auto type = std::make_unique<AListTip>();
        type->ID = qint32(m.ListTip.size() + 1);
        type->Tip_Isp = true;
        type->Naim_Tip = QString::fromUtf8(t.type);
        for (const DemoDish& d : t.dishes) {
            auto dish = std::make_unique<AListBl>();
            InitNewDish(*dish, false);
            dish->ID = id;
            dish->Naim_Bl = dish->Naim_nBl = QString::fromUtf8(d.name);
            dish->Cena = d.price;
            dish->ObzModif = d.modifier;
            dish->Beskon = true;
            // A plain coloured picture with the dish's name stands in for a photo.
            QImage picture(160, 120, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv((hue += 37) % 360, 90, 230));
            QPainter p(&picture);
            p.drawText(picture.rect(), Qt::AlignCenter, dish->Naim_Bl);
            p.end();
            dish->Foto = QStringLiteral("dish%1.jpg").arg(id);
            picture.save(P().FotoDirBS + dish->Foto, "JPG");
            type->Bludi.push_back(std::move(dish));
            id += 3;
        }
        m.ListTip.push_back(std::move(type));
    }
    auto modif = std::make_unique<AListModif>();
    modif->ID = 1;
    modif->Modif = QStringLiteral("Средней прожарки");
    m.ListModif.push_back(std::move(modif));
    for (const auto& [wid, name] : {std::pair{11, "Анна"}, std::pair{12, "Борис"}}) {
        auto w = std::make_unique<AListOB>();
        w->ID = wid;
        w->Naim_OB = QString::fromUtf8(name);
        w->Otvets = 2;
        m.ListOB.push_back(std::move(w));
    }
    SaveDataFile(false);

    // Busy tables: 2 and 7 with one order each, 10 with two.
    const struct {
        int table, order;
        std::vector<std::pair<qint32, double>> lines;
    } busy[] = {{1, 0, {{3, 2}, {30, 2}}}, {6, 0, {{12, 1}, {27, 1}}}, {9, 0, {{18, 3}}}, {9, 1, {{24, 1}, {33, 2}}}};
    int check = 0;
    for (const auto& b : busy) {
        AListStol& order = *m.ListStolK[size_t(b.table)]->PLStol[size_t(b.order)];
        order.Naim_OB = QStringLiteral("Анна");
        order.NChek = ++check;
        for (const auto& [dishId, kol] : b.lines) {
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            OrderLineFromDish(*line, *FindDishById(dishId));
            line->Kol = kol;
            order.PLStol.push_back(std::move(line));
        }
    }
    m.NomCheta = check;
    m.StolChanged = true;
    SaveStateFile();
    ResetSettings();
    ResetModel();
}

}  // namespace

#include "hall/dialogs/modifier_dialog.h"
#include "shell/lang/lang.h"

namespace {

// Pictures of the modifier dialog in some of the built-in languages, into the
// folder named by KAVIO_SHOT_DIR. Skipped in ordinary test runs.
TEST(DemoRestaurant, DialogPicturesInSeveralLanguages) {
    const char* folder = std::getenv("KAVIO_SHOT_DIR");
    if (!folder) GTEST_SKIP() << "KAVIO_SHOT_DIR not set";
    ResetSettings();
    ResetModel();
    for (const char* text : {"Средней прожарки", "Без лука", "Острый"}) {
        auto modif = std::make_unique<AListModif>();
        modif->ID = qint32(M().ListModif.size() + 1);
        modif->Modif = QString::fromUtf8(text);
        M().ListModif.push_back(std::move(modif));
    }
    for (int index : {4, 9, 11}) {
        S().LangIndex = quint8(index);
        ApplyLanguage(nullptr);
        TAForm11 dialog;
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(QStringLiteral("%1/modifiers_%2.png").arg(QString::fromLocal8Bit(folder)).arg(index)));
    }
    ResetLangState();
    ResetSettings();
    ResetModel();
}

}  // namespace
