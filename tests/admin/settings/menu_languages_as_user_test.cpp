// The menu languages on the settings' administrator page as the
// administrator edits them: the flag and the check template picked in the
// file dialogs, the add, save and delete buttons and a click on a row.
#include "admin/settings/settings_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

class MenuLanguagesAsUser : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The numbered UI lines used by the page's messages get Russian texts; any other line
        // reads "line N".
        SetUiLineProvider([](int n) -> QString {
            switch (n) {
            case 115: return QStringLiteral("уже присутствует в списке.");
            case 460: return QStringLiteral("из списка?");
            case 1125: return QStringLiteral("Наименование");
            case 1128: return QStringLiteral("Отсутствует наименование.");
            case 1129: return QStringLiteral("Отсутствует флаг.");
            case 1130: return QStringLiteral("Удалить язык");
            default: return QStringLiteral("line %1").arg(n);
            }
        });
        ASSERT_TRUE(QDir().mkpath(ThePaths().FotoDir));
        ASSERT_TRUE(outside.isValid());
        // A 96 by 48 flag and a check template are put in a temporary folder outside the program's
        // folders, so the choosers have to copy them in.
        QImage flag(96, 48, QImage::Format_ARGB32);
        flag.fill(Qt::blue);
        ASSERT_TRUE(flag.save(outside.path() + "/uk.png"));
        QFile chek(outside.path() + "/uk check.fr3");
        ASSERT_TRUE(chek.open(QIODevice::WriteOnly));
        chek.write("<check/>");
        // The main form is shown and made active, so the list is visible for clickRow's mouse
        // clicks.
        form->show();
        QApplication::setActiveWindow(form.get());
        show();
        if (auto* pages = w<QTabWidget>("PageControl_Nastr"))
            pages->setCurrentWidget(w<QWidget>("TabSheet_NAdm"));
        // Ticking the group enables the language controls.
        w<QGroupBox>("Panel_IspMultiYzik")->setChecked(true);
        list = w<QTreeWidget>("ListView_MY");
    }
    // The row is scrolled into view first, because its visual rect is used to find the point to
    // click, the rect's centre.
    void clickRow(int row) {
        ASSERT_TRUE(list->isVisible());
        list->scrollToItem(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    }
    // Returns the last message trimmed, or an empty string when none was shown.
    QString lastMessage() const {
        return dialogs->messages.isEmpty() ? QString() : dialogs->messages.last().text.trimmed();
    }
    QStringList names() const {
        QStringList out;
        for (const auto& y : TheModel().ListMYzik)
            out << y->Name;
        return out;
    }

    QTemporaryDir outside;
    QTreeWidget* list = nullptr;
};

TEST_F(MenuLanguagesAsUser, AddingSavingAndDeletingWithTheButtons) {
    // Without a flag the language is refused.
    edit("Edit_NameYzik")->setText(QStringLiteral("English"));
    box("Button_MY_Dobav")->click();
    EXPECT_EQ(lastMessage(), "Отсутствует флаг.");
    EXPECT_TRUE(TheModel().ListMYzik.empty());

    dialogs->files = {outside.path() + "/uk.png"};
    box("Button_FlagYzik")->click();
    EXPECT_EQ(edit("Edit_FlagYzik")->text(), outside.path() + "/uk.png");
    // The copy is scaled to 24 by 12, keeping the flag's 2:1 shape.
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "uk.png").size(), QSize(24, 12)) << "a copy of 24 pixels";
    dialogs->files = {outside.path() + "/uk check.fr3"};
    box("Button_ChekYzik")->click();
    const QString chek = edit("Edit_ChekYzik")->text();
    ASSERT_FALSE(chek.isEmpty());
    // The check template is copied into the same folder under the name the box shows.
    EXPECT_TRUE(QFile::exists(ThePaths().FotoDirBS + chek));
    box("Button_MY_Dobav")->click();
    ASSERT_EQ(names(), QStringList{"English"});
    // The first language gets ID 5 and the second gets 10.
    EXPECT_EQ(TheModel().ListMYzik[0]->ID, 5);
    EXPECT_EQ(TheModel().ListMYzik[0]->Flag, "uk.png");
    EXPECT_EQ(TheModel().ListMYzik[0]->Chek, chek);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // A successful add clears the name box.
    EXPECT_TRUE(edit("Edit_NameYzik")->text().isEmpty());

    // A second one with the same flag; the same name in other letters is refused.
    edit("Edit_NameYzik")->setText(QStringLiteral("ENGLISH"));
    // The flag is given as the bare name of the copy already made.
    edit("Edit_FlagYzik")->setText(QStringLiteral("uk.png"));
    box("Button_MY_Dobav")->click();
    EXPECT_EQ(lastMessage(), "Наименование ENGLISH уже присутствует в списке.");
    edit("Edit_NameYzik")->setText(QStringLiteral("Deutsch"));
    box("Button_MY_Dobav")->click();
    ASSERT_EQ(names(), (QStringList{"English", "Deutsch"}));
    EXPECT_EQ(TheModel().ListMYzik[1]->ID, 10);

    // A click on the first row shows it; saved under another name.
    clickRow(0);
    EXPECT_EQ(edit("Edit_NameYzik")->text(), "English");
    edit("Edit_NameYzik")->setText(QStringLiteral("British"));
    box("Button_MY_Korrk")->click();
    EXPECT_EQ(names(), (QStringList{"British", "Deutsch"}));
    EXPECT_EQ(list->topLevelItem(0)->text(1), "British");
    // Renaming keeps the language's check template.
    EXPECT_EQ(TheModel().ListMYzik[0]->Chek, chek);

    // A cancelled flag dialog empties the flag box.
    dialogs->files.clear();
    box("Button_FlagYzik")->click();
    EXPECT_TRUE(edit("Edit_FlagYzik")->text().isEmpty());

    // Deleting asks first.
    clickRow(1);
    dialogs->answers = {MsgAnswer::No};
    box("Button_MY_Udal")->click();
    EXPECT_EQ(lastMessage(), "Удалить язык Deutsch из списка?");
    EXPECT_EQ(names().size(), 2);
    dialogs->answers = {MsgAnswer::Yes};
    box("Button_MY_Udal")->click();
    EXPECT_EQ(names(), QStringList{"British"});
    EXPECT_EQ(list->topLevelItemCount(), 1);
    // A deletion marks the settings as changed.
    EXPECT_TRUE(TheModel().SettingsChanged);
}
