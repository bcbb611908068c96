// Pictures of the program in Russian as a new user sees them: the printer
// chooser, the cash desk, the menu editor and the sample kitchen panel of
// the settings. KAVIO_SHOT=<folder> saves them; the test also checks what a
// user reads on them.
#include "shell/main_window.h"

#include "admin/settings/settings_page.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "platform/printers/printer_service.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"
#include "support/program_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The picture is saved only when KAVIO_SHOT names a folder, which is created if needed. Without
// it, SaveShot returns true so the checks still pass.
bool SaveShot(QWidget& w, const char* name) {
    const QString folder = qEnvironmentVariable("KAVIO_SHOT");
    if (folder.isEmpty())
        return true;
    QDir().mkpath(folder);
    return w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name));
}

// Three rounds of event processing let posted events, such as layout after a resize, run before a
// picture or a check.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class RussianScreens : public ProgramSession {
protected:
    // The menu and the restaurant name are set before Start so they are saved with the restaurant.
    // Language index 0 is set after start and applied to the window, and every later check expects
    // Russian texts.
    TAForm1& start() {
        AListTip& soups = AddMenuType(1, QStringLiteral("Супы"));
        AddMenuDish(soups, 1, "Борщ с пампушками", 250);
        AddMenuDish(soups, 2, "Солянка сборная мясная", 320);
        AListTip& drinks = AddMenuType(2, QStringLiteral("Напитки"));
        AddMenuDish(drinks, 3, "Морс клюквенный", 120);
        TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
        SaveRestaurant();
        TAForm1& w = Start();
        w.resize(1024, 768);
        TheSettings().LangIndex = 0;
        ApplyLanguage(&w);
        Settle();
        return w;
    }
};

TEST_F(RussianScreens, PrinterChooserCashDeskMenuEditorAndKitchenPanel) {
    TAForm1& w = start();

    // The printer chooser of the settings, in Qt's Russian texts.
    QStringList buttons;
    // This handler takes the next dialog shown. It sizes and shows the dialog, saves its picture,
    // and collects the visible button texts without the & marks. It returns Rejected so the
    // chooser closes without printing.
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        d.resize(640, 480);
        d.show();
        Settle();
        EXPECT_TRUE(SaveShot(d, "printer_chooser_ru.png"));
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->isVisible())
                buttons << b->text().remove(u'&');
        return int(QDialog::Rejected);
    });
    SystemPrinterService printers;
    printers.showPrintDialog();
    // Qt's own texts must be in Russian: a Russian Cancel, and no English Print.
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(',').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Print")));

    EnterCashMode(false);
    Settle();
    EXPECT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageCashDesk));
    EXPECT_TRUE(SaveShot(w, "cashdesk_ru.png"));

    EnterBackOfficeMode(false);
    Settle();
    EXPECT_TRUE(SaveShot(w, "menu_editor_ru.png"));

    // The settings must open. Their tab of the kitchen panel is then made current before the last
    // picture.
    ASSERT_TRUE(ShowSettingsPage(false));
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl_Nastr"));
    ASSERT_NE(pages, nullptr);
    QWidget* kitchen = w.findChild<QWidget*>(QStringLiteral("TabSheet_Kuhn"));
    ASSERT_NE(kitchen, nullptr);
    pages->setCurrentWidget(kitchen);
    Settle();
    EXPECT_TRUE(SaveShot(w, "kitchen_panel_ru.png"));
    Close();
}

} // namespace
