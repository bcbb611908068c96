// The demo restaurant: menu, staff and a few busy tables written as the
// program's own data file and state file, so the real program can be started
// on it for a look at the screens.
#include "tools/kavio_demo/demo.h"

#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/statefile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <memory>

namespace {

// One menu entry: its name as UTF-8, its price, and the ObzModif value for the dish. Only the
// steak has it set.
struct DemoDish {
    const char* name;
    double price;
    bool modifier;
};

} // namespace

// Fails at once only when the folder can't be made. After that every step runs, and the result is
// false if any dish picture, the data file or the state file did not come out.
bool MakeDemoRestaurant(const QString& folder, bool pictures) {
    if (!QDir().mkpath(folder))
        return false;
    // The global settings and model are cleared here and again before returning, so the demo
    // starts from their reset values and leaves nothing in them for what runs next. SetExeDir
    // points the program at the folder, which is where the data file is looked for below.
    ResetSettings();
    ResetModel();
    SetExeDir(folder);
    QDir().mkpath(ThePaths().FotoDir);
    bool ok = true;

    Settings& s = TheSettings();
    s.PokPriv = false;
    s.WorkMode = 1;
    s.IspFotoBl = pictures;
    Model& m = TheModel();
    const struct {
        const char* type;
        std::vector<DemoDish> dishes;
    } menu[] = {
        {"Салаты", {{"Цезарь", 420, false}, {"Греческий", 380, false}, {"Оливье", 320, false}}},
        {"Горячее", {{"Борщ", 250, false}, {"Стейк", 900, true}, {"Пельмени", 340, false}, {"Плов", 360, false}}},
        {"Напитки", {{"Морс", 120, false}, {"Чай", 90, false}, {"Кофе", 150, false}, {"Вино красное", 350, false}}},
    };
    // Dish ids start at 3 and step by 3 across all types: the salads get 3, 6 and 9, the hot
    // dishes 12 to 21, and the drinks 24 to 33. The busy orders below refer to dishes by these
    // ids.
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
            // Each dish moves the hue on by 37 degrees, wrapping at 360: 37, 74, 111, and so on,
            // until the eleventh dish gets 407 % 360 = 47.
            picture.fill(QColor::fromHsv((hue += 37) % 360, 90, 230));
            QPainter p(&picture);
            p.drawText(picture.rect(), Qt::AlignCenter, dish->Naim_Bl);
            p.end();
            dish->Foto = QStringLiteral("dish%1.jpg").arg(id);
            // The save is written before `&& ok` so that a failed picture does not stop the rest
            // being written.
            ok = picture.save(ThePaths().FotoDirBS + dish->Foto, "JPG") && ok;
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
    ok = QFile::exists(QDir(folder).filePath(QString::fromLatin1(kDataFileName))) && ok;

    // Busy tables: 2 and 7 with one order each, 10 with two.
    const struct {
        int table, order;
        std::vector<std::pair<qint32, double>> lines;
    } busy[] = {{1, 0, {{3, 2}, {30, 2}}}, {6, 0, {{12, 1}, {27, 1}}}, {9, 0, {{18, 3}}}, {9, 1, {{24, 1}, {33, 2}}}};
    int check = 0;
    for (const auto& b : busy) {
        // Table and order are zero-based indexes, so {1, 0} is the first order slot of the table
        // the comment above calls table 2.
        AListStol& order = *m.ListStolK[size_t(b.table)]->PLStol[size_t(b.order)];
        order.Naim_OB = QStringLiteral("Анна");
        // Check numbers run 1 to 4 in the order of busy[], and NomCheta is then set to the last
        // one given.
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
    ok = QFile::exists(StateFilePath()) && ok;
    ResetSettings();
    ResetModel();
    return ok;
}
