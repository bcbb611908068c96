// Pictures of the hall page (dish names and dish pictures) and of the hall
// scheme, with a small menu and a few busy tables.
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"

#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "shell/main_window.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

// A small menu: three dish types of a few dishes each, the first dish with a
// picture drawn here, in the picture folder.
void FillShotMenu() {
    struct Dish {
        const char* name;
        double price;
    };
    const struct {
        const char* type;
        std::initializer_list<Dish> dishes;
    } menu[] = {
        {"Салаты", {{"Цезарь с курицей", 390}, {"Греческий", 320}, {"Оливье", 250}, {"Винегрет", 180}}},
        {"Горячее", {{"Стейк рибай", 1200}, {"Котлета по-киевски", 460}, {"Плов", 380}}},
        {"Напитки", {{"Чай чёрный", 60}, {"Кофе", 150}, {"Морс клюквенный", 120}, {"Вино красное, бокал", 350}}},
    };
    // One counter serves both types and dishes. The salads type gets 1 and its dishes 2 to 5, the
    // hot type takes the counter's 5 and its dishes 6 to 8, and the drinks type takes 8 and its
    // dishes 9 to 12.
    qint32 id = 1;
    for (const auto& t : menu) {
        auto tip = std::make_unique<AListTip>();
        tip->ID = id;
        tip->Naim_Tip = QString::fromUtf8(t.type);
        tip->Tip_Isp = true;
        for (const Dish& d : t.dishes) {
            auto dish = std::make_unique<AListBl>();
            dish->ID = ++id;
            dish->Naim_Bl = dish->Naim_nBl = QString::fromUtf8(d.name);
            dish->Cena = d.price;
            dish->Porciy = 100;
            dish->Blud_Isp = true;
            tip->Bludi.push_back(std::move(dish));
        }
        TheModel().ListTip.push_back(std::move(tip));
    }
    QDir().mkpath(ThePaths().FotoDir);
    // A plate with two shapes on it, drawn in place of a photo and given only to the first salad.
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(250, 246, 236));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(200, 200, 200), 4));
    p.drawEllipse(QPoint(160, 120), 110, 100);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 160, 60));
    p.drawEllipse(QPoint(140, 110), 60, 45);
    p.setBrush(QColor(230, 190, 110));
    p.drawEllipse(QPoint(190, 135), 35, 25);
    p.end();
    picture.save(ThePaths().FotoDirBS + "cezar.jpg", "JPG");
    TheModel().ListTip.front()->Bludi.front()->Foto = "cezar.jpg";
}

} // namespace

// All three pictures come from one TAForm1 in the block below. Program state is reset before and
// after, so the globals filled here are not kept.
bool SaveHallPictures(const QString& folder) {
    ResetProgramState();
    TheSettings().IspolZvuk = false;
    TheModel().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
    // Only these UI line numbers get text; with no fallback given, every other line is empty.
    const std::map<int, QString> lines = {{61, "Скидка"},        {62, "Итого"},    {274, "Столики"},
                                          {297, "Примечание"},   {298, "Попозже"}, {299, "На вынос"},
                                          {413, "Обслуживание"}, {1082, "Подано"}};
    UseDemoUiLines(lines);
    // SetExeDir points the program at this temporary folder, which QTemporaryDir removes when the
    // function returns.
    QTemporaryDir exe;
    if (!exe.isValid())
        return false;
    SetExeDir(exe.path());
    auto table = [](int i) -> AListStolK& { return *TheModel().ListStolK[size_t(i)]; };
    auto order = [&](int t, int o) -> AListStol& { return *table(t).PLStol[size_t(o)]; };
    // Every line added here gets NotSkid set to false on top of what AddDemoLine sets.
    auto addLine = [&](int t, int o, const QString& name, double kol, double cena) -> AListStolB& {
        AListStolB& line = AddDemoLine(order(t, o), name, kol, cena);
        line.NotSkid = false;
        return line;
    };

    bool ok = true;
    {
        TAForm1 form;
        form.resize(800, 670);
        FillShotMenu();
        TheSettings().DobCenaLB = true;
        // The button and refresh loops below run over these same 25 tables, indexes 0 to 24.
        TheSettings().KolStolik = 25;
        CreateTableButtons();
        // Indexes are zero-based, so table(1) is the second table. Table index 2 also gets a
        // second order (slot 1) whose bill is marked printed.
        addLine(1, 0, "Борщ украинский", 2, 250);
        addLine(1, 0, "Чай чёрный", 3, 60).BilPet = 3;
        AListStolB& l = addLine(2, 0, "Стейк рибай", 1, 1200);
        l.BilPet = 1;
        addLine(2, 1, "Вино красное, бокал", 2, 350).Prim = 0x02;
        order(2, 1).BPChek = true;
        addLine(6, 0, "Пицца", 1, 500);
        order(6, 0).BPChek = true;
        addLine(9, 0, "Кофе", 1, 150);
        order(9, 0).Skidka = 10;
        table(12).ID_Bron = 4;
        table(2).Prim = "у окна";
        TheSettings().NadbObsluz = true;
        TheSettings().NadbRub = 1;
        TheSettings().NadbObsluzVel = 10;
        ApplyTableHints();
        form.show();
        form.PageControl1->setCurrentIndex(TAForm1::PageHall);
        // With PozZak 1, the selected table's button is refreshed with its second order, the one
        // with BPChek set. Only index 2 is drawn as the current table.
        table(2).PozZak = 1;
        SelectTableByIndex(2);
        for (int i = 0; i < 25; ++i)
            RefreshTableButton(i, i == 2, table(i), order(i, table(i).PozZak));
        FillTypeList(0);
        SelectDishType();
        QApplication::processEvents();
        LayoutOrderPanel();
        QApplication::processEvents();
        const QDir out(folder);
        ok = form.grab().save(out.filePath("hall.png")) && ok;
        // Turning IspFotoBl on and selecting the dish type again redraws the dish list with
        // pictures for the second shot, on the same orders.
        TheSettings().IspFotoBl = true;
        SelectDishType();
        QApplication::processEvents();
        ok = form.grab().save(out.filePath("hall_pictures.png")) && ok;
        form.PageControl1->setCurrentIndex(TAForm1::PageScheme);
        for (int i = 0; i < 25; ++i)
            TheHallWidgets()->TableButtonsS[size_t(i)]->setGeometry(20 + (i % 5) * 120, 20 + (i / 5) * 105, 90, 80);
        QApplication::processEvents();
        ok = form.grab().save(out.filePath("scheme.png")) && ok;
    }
    ResetProgramState();
    return ok;
}
