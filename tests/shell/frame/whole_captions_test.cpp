// Captions are whole in every UI language: at 1024 x 768 no button caption,
// column head or label of the main window's screens (welcome page, hall,
// back office, cash desk, every settings page, kitchen screen) is cut, and the
// kitchen's status bar keeps its texts at 640 pixels.
#include "shell/main_window.h"

#include "admin/settings/settings_page.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"
#include "support/cut_captions.h"
#include "support/program_session.h"

#include <QApplication>
#include <QStatusBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// KAVIO_SHOT=<folder> keeps a picture of each screen scanned.
void SaveShot(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("KAVIO_SHOT");
    if (!folder.isEmpty())
        w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class WholeCaptions : public ProgramSession, public ::testing::WithParamInterface<int> {
protected:
    TAForm1& start() {
        AListTip& soups = AddMenuType(1, QStringLiteral("Супы"));
        AddMenuDish(soups, 1, "Борщ с пампушками", 250);
        AddMenuDish(soups, 2, "Солянка сборная мясная", 320);
        TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
        TheSettings().LangIndex = quint8(GetParam());
        SaveRestaurant();
        TAForm1& w = Start();
        w.resize(1024, 768);
        Settle();
        return w;
    }
    // What is cut on the window now, under the screen's name.
    void scan(TAForm1& w, const QString& screen) {
        Settle();
        for (const QString& c : cuttest::CutCaptions(&w))
            cut << screen + QStringLiteral(": ") + c;
        SaveShot(w, BuiltInLangCode(GetParam()) + QLatin1Char('_') +
                        QString(screen).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
    // Every screen: the welcome page, the hall with an order, the back
    // office, the cash desk, each settings page and the kitchen screen.
    void scanScreens(TAForm1& w) {
        const QString size = QStringLiteral(" %1x%2").arg(w.width()).arg(w.height());
        scan(w, QStringLiteral("welcome") + size);
        EnterHallMode();
        SelectTableByIndex(0);
        TheMenuWidgets()->ListBox1->setCurrentRow(0);
        SelectDishType();
        ASSERT_TRUE(Order(0));
        scan(w, QStringLiteral("hall") + size);

        EnterBackOfficeMode(false);
        scan(w, QStringLiteral("back office") + size);

        EnterCashMode(false);
        scan(w, QStringLiteral("cash desk") + size);

        ASSERT_TRUE(ShowSettingsPage(false));
        auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl_Nastr"));
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            scan(w, QStringLiteral("settings ") + pages->widget(i)->objectName() + size);
        }

        EnterKitchenMode();
        scan(w, QStringLiteral("kitchen") + size);
    }
    QStringList cut;
};

// The window at the size a first start gives it: every screen as above.
TEST_P(WholeCaptions, NoCaptionIsCutAtTheFirstStartSize) {
    TAForm1& w = start();
    w.resize(800, 670);
    Settle();
    scanScreens(w);
    EXPECT_TRUE(cut.isEmpty()) << BuiltInLangName(GetParam()).toStdString() << " at 800 x 670:\n"
                               << cut.join(QLatin1Char('\n')).toStdString();
    Close();
}

TEST_P(WholeCaptions, NoCaptionIsCutAt1024x768) {
    TAForm1& w = start();
    scanScreens(w);

    w.resize(640, 480);
    Settle();
    SaveShot(w, BuiltInLangCode(GetParam()) + QStringLiteral("_kitchen_640"));
    // No panel lies over another.
    QList<QWidget*> panels;
    for (QWidget* p : w.StatusBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (p->isVisible() && p->width() > 1)
            panels << p;
    for (QWidget* a : panels)
        for (QWidget* b : panels)
            if (a < b && a->geometry().intersects(b->geometry()))
                cut << QStringLiteral("kitchen at 640: %1 over %2").arg(a->objectName(), b->objectName());
    for (const QString& c : cuttest::CutCaptions(w.StatusBar))
        cut << QStringLiteral("kitchen at 640: ") + c;

    EXPECT_TRUE(cut.isEmpty()) << BuiltInLangName(GetParam()).toStdString() << ":\n"
                               << cut.join(QLatin1Char('\n')).toStdString();
    Close();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, WholeCaptions, ::testing::Range(0, kLangBuiltInCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return BuiltInLangCode(info.param).toStdString();
                         });

} // namespace
