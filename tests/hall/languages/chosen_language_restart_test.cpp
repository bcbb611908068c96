// The menu language chosen on the order panel is the one in force after a
// restart, also when a language before it in the list has lost its flag
// picture and is left out: the menu is not shown in the language after it.
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "support/program_session.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

class ChosenLanguageRestart : public ProgramSession {
protected:
    // English, Deutsch and Français with their flags, and the borsch in each.
    void WriteRestaurant() {
        Settings& s = StartsInTheHall();
        s.IspMultiYzik = true;
        QDir().mkpath(ThePaths().FotoDir);
        struct Language {
            qint32 id;
            const char *name, *flag, *borsch;
        } const languages[] = {{5, "English", "en.png", "Borscht"},
                               {10, "Deutsch", "de.png", "Borschtsch"},
                               {15, "Français", "fr.png", "Bortsch"}};
        for (const Language& l : languages) {
            QImage flag(24, 16, QImage::Format_ARGB32);
            flag.fill(Qt::blue);
            ASSERT_TRUE(flag.save(ThePaths().FotoDirBS + QString::fromLatin1(l.flag), "PNG"));
            auto y = std::make_unique<AListMYzik>();
            y->ID = l.id;
            y->Name = QString::fromUtf8(l.name);
            y->Flag = QString::fromLatin1(l.flag);
            TheModel().ListMYzik.push_back(std::move(y));
            auto t = std::make_unique<AListMYBl>();
            t->ID = l.id;
            t->Name_Bl = QStringLiteral("Борщ");
            t->Name_MY = QString::fromLatin1(l.borsch);
            TheModel().ListMYBl.push_back(std::move(t));
        }
        AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 250);
        SaveRestaurant();
    }
    QComboBox* Selector() { return form->findChild<QComboBox*>(QStringLiteral("OfficeComboBox_MultiYzik")); }
    static QString ShownDish() { return TheMenuWidgets()->ListBox2->item(0)->text(); }
};

TEST_F(ChosenLanguageRestart, TheChosenLanguageStaysWhenALanguageBeforeItLosesItsFlag) {
    WriteRestaurant();
    Start();
    QComboBox* selector = Selector();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->count(), 4); // the base language and three flags
    selector->setCurrentIndex(2);
    emit selector->activated(2); // Deutsch picked
    ASSERT_TRUE(ShownDish().startsWith(QStringLiteral("Borschtsch"))) << ShownDish().toStdString();
    Close();

    ASSERT_TRUE(QFile::remove(ThePaths().FotoDirBS + QStringLiteral("en.png")));
    Start();
    ASSERT_EQ(TheModel().ListMYzik.size(), 2u);
    EXPECT_EQ(TheSettings().MultiYzikTek, 1);
    EXPECT_TRUE(ShownDish().startsWith(QStringLiteral("Borschtsch"))) << ShownDish().toStdString();
    EXPECT_EQ(Selector()->currentIndex(), 1);
    Close();

    // The chosen language itself left out: the menu is in the base language.
    ASSERT_TRUE(QFile::remove(ThePaths().FotoDirBS + QStringLiteral("de.png")));
    Start();
    ASSERT_EQ(TheModel().ListMYzik.size(), 1u);
    EXPECT_EQ(TheSettings().MultiYzikTek, 0);
    EXPECT_TRUE(ShownDish().startsWith(QStringLiteral("Борщ"))) << ShownDish().toStdString();
}

} // namespace
