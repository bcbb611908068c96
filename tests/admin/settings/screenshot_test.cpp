// Pictures of every settings page in Russian and of one in English, written
// to KAVIO_SHOT_DIR when it is set.
#include "settings_fixture.h"

#include "shell/lang/lang.h"

#include <QApplication>
#include <QScrollArea>
#include <QTabWidget>

class SettingsScreenshot : public SettingsFixture {};

TEST_F(SettingsScreenshot, EveryPage) {
    const char* folder = std::getenv("KAVIO_SHOT_DIR");
    if (!folder)
        GTEST_SKIP();
    S().Name_Firm = QStringLiteral("ООО Ромашка");
    S().INN_Zavd = QStringLiteral("7701234567");
    S().PNHost = QStringLiteral("smtp.cafe.example");
    S().PNLogin = QStringLiteral("cafe");
    S().PNParol = QStringLiteral("secret");
    auto ob = std::make_unique<AListOB>();
    ob->ID = 1;
    ob->Naim_OB = QStringLiteral("Анна Смирнова");
    ob->Otvets = 2;
    M().ListOB.push_back(std::move(ob));
    auto* pages = w<QTabWidget>("PageControl_Nastr");
    for (int lang : {0, 1}) {
        SetUiLineProvider({});
        S().LangIndex = quint8(lang);
        ApplyLanguage(form.get());
        form->show();
        form->resize(1280, 800);
        show();
        for (int i = 0; i < pages->count(); ++i) {
            if (lang == 1 && i != 2)
                continue; // one page in English
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            const QString file =
                QStringLiteral("%1/settings_%2_%3.png")
                    .arg(QString::fromLocal8Bit(folder), lang == 0 ? "ru" : "en", pages->widget(i)->objectName());
            // The whole page, also what lies below the visible part.
            auto* scroll = pages->widget(i)->findChild<QScrollArea*>();
            QWidget* shown = scroll && scroll->widget() ? scroll->widget() : pages->widget(i);
            EXPECT_TRUE(shown->grab().save(file)) << file.toStdString();
            if (lang == 0 && i == 0) { // the tab as it is on the screen, with the link bar
                EXPECT_TRUE(
                    form->TabSheet_Nastr->grab().save(QString::fromLocal8Bit(folder) + "/settings_ru_window.png"));
            }
        }
    }
    ResetLangState();
}
