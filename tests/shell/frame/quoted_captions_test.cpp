// The Russian captions of the settings pages and the report links read in
// the running window as the program has always worded them.
#include "shell/main_window.h"

#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "shell/lang/lang.h"
#include "support/program_session.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

class QuotedCaptions : public ProgramSession {};

TEST_F(QuotedCaptions, TheSettingsAndReportLinksShowTheirRussianCaptions) {
    TheSettings().LangIndex = 0;
    SaveRestaurant();
    TAForm1& w = Start();
    ASSERT_TRUE(ShowSettingsPage(false));
    QApplication::processEvents();
    struct Case {
        const char* control;
        int item; // -1: the control's own text, else the item of a link bar
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"ColorButton_Neopl", -1, 201, "Неоплачиваемый"},
        {"ColorButton_PslPet", -1, 202, "После печати Чека"},
        {"ColorButton_PslPetServis", -1, 882, "После печати Сервис-Чека"},
        {"Label_PredBron", -1, 871, "Предварительно (и после) отметить столик как забронированным, за"},
        {"Check_IspPayCARD", -1, 1191, "Использовать драйвер Платёжной Системы"},
        {"Check_TabelVrem", -1, 1437, "Вести табель работников"},
        {"CheckBox_VestiLog", -1, 531, "Производить логирование"},
        {"CheckBox_VestiFotoLog", -1, 1098, "Производить фото-логирование"},
        {"CheckBox_FotoBD", -1, 442, "Брать фото только из Базы Данных"},
        {"Button_Fail_Kl", -1, 171, "Фаил"},
        {"LinkBar_ZakPoBl", 4, 519, "Отчёт по Стоп-Листу"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const QString want = QString::fromUtf8(c.text);
        EXPECT_EQ(UiLine(c.line), want);
        QObject* control = w.findChild<QObject*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        QString shown;
        if (c.item >= 0) {
            auto* bar = qobject_cast<QListWidget*>(control);
            ASSERT_NE(bar, nullptr);
            ASSERT_GT(bar->count(), c.item);
            shown = bar->item(c.item)->text();
        } else {
            shown = control->property("text").toString();
        }
        EXPECT_EQ(shown.remove(u'&').trimmed(), want);
    }
    // The shift box beside the date of a day close to show says what it is.
    auto* shift = w.findChild<QLabel*>(QStringLiteral("Label_Smena"));
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->text(), QStringLiteral("Смена"));
    ASSERT_NE(shift->buddy(), nullptr);
    EXPECT_EQ(shift->buddy()->objectName(), "Combo_Smena");
    EXPECT_FALSE(shift->isHidden());
    Close();
}

} // namespace

namespace {

// The staff editor follows the UI language like the rest of the settings:
// its name and role labels, its colour box and its roles, and so do the main
// page's signature labels of the same names; also after the language is
// chosen in the settings.
TEST_F(QuotedCaptions, TheStaffEditorIsInTheUiLanguage) {
    TheSettings().LangIndex = 0;
    SaveRestaurant();
    TAForm1& w = Start();
    ChooseLanguageInTheSettings(w, 1);
    ASSERT_TRUE(ShowSettingsPage(false));
    QApplication::processEvents();
    QWidget* main = w.findChild<QWidget*>(QStringLiteral("TabSheet_NOsn"));
    ASSERT_NE(main, nullptr);
    for (const auto& [name, text] : {std::pair{"Label_FIO", "Name"}, {"Label_Dolz", "Post"}}) {
        auto* label = main->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text().trimmed(), QLatin1String(text)) << name;
    }
    QWidget* panel = w.findChild<QWidget*>(QStringLiteral("StaffPanel"));
    ASSERT_NE(panel, nullptr);
    const std::pair<const char*, const char*> captions[] = {
        {"Label_FIO", "Name"}, {"Label_Dolz", "Post"}, {"CheckBox_IspCvOf", "Use"}};
    for (const auto& [name, text] : captions) {
        QObject* control = panel->findChild<QObject*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->property("text").toString().remove(u'&').trimmed(), QLatin1String(text)) << name;
    }
    auto* roles = panel->findChild<QComboBox*>(QStringLiteral("ComboBoxEx_Dolz"));
    ASSERT_NE(roles, nullptr);
    QStringList items;
    for (int i = 0; i < roles->count(); ++i)
        items << roles->itemText(i);
    EXPECT_EQ(items, (QStringList{"Kitchen", "Bartender", "Waiter", "Cashier"}));
    Close();
}

} // namespace
