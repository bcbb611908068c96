// The cook-station buttons of the settings' kitchen page as the
// administrator uses them: a click on a station of the list, the printer
// chosen in the print dialog, the ticket template picked in the file dialog,
// and the save button.
#include "admin/settings/settings_fixture.h"

#include "admin/stations/station_rules.h"
#include "platform/printers/printer_service.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

class StationButtonsAsUser : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        for (auto [id, name, printer] : {std::tuple{5, "Горячий цех", "Kitchen-Hot"}, {10, "Пицца", "Pizza"}}) {
            auto k = std::make_unique<AListKuh>();
            k->ID = id;
            k->Povar = QString::fromUtf8(name);
            k->Printr = QString::fromLatin1(printer);
            k->Color = 16777215;
            TheModel().ListKuh.push_back(std::move(k));
        }
        TheSettings().SpisKuh = true; // the station list is in use
        ASSERT_TRUE(QDir().mkpath(ThePaths().FotoDir));
        form->show();
        QApplication::setActiveWindow(form.get());
        show();
        if (auto* pages = w<QTabWidget>("PageControl_Nastr"))
            pages->setCurrentWidget(w<QWidget>("TabSheet_Kuhn"));
        list = w<QTreeWidget>("ListViewKuh");
    }
    void clickRow(int row) {
        ASSERT_TRUE(list->isVisible());
        list->scrollToItem(list->topLevelItem(row));
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    QTreeWidget* list = nullptr;
};

TEST_F(StationButtonsAsUser, ThePrinterAndTemplateChosenAreSavedWithTheClickedStation) {
    ASSERT_EQ(list->topLevelItemCount(), 2);
    clickRow(1);
    EXPECT_EQ(edit("Edit_OtvKuh")->text(), "Пицца");

    // The print dialog opens on the station's printer; another is chosen.
    FixedPrinterService printers({QStringLiteral("Kitchen-Hot"), QStringLiteral("Pizza"), QStringLiteral("Bar")}, 0);
    printers.dialogChoice = 2;
    box("Button_Kuh_Print")->click();
    EXPECT_EQ(printers.dialogsShown, 1);
    EXPECT_EQ(printers.selectedWhenShown, 1);
    EXPECT_EQ(printers.selected, 0) << "the system's selection is put back";

    // The ticket template is copied into the picture folder.
    QTemporaryDir outside;
    QFile source(outside.path() + "/pizza ticket.fr3");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("<template/>");
    source.close();
    dialogs->files = {source.fileName()};
    box("Button_Fail_OtK")->click();
    const QString stored = edit("Edit_Fail_OtK")->text();
    ASSERT_FALSE(stored.isEmpty());
    QFile copy(ThePaths().FotoDirBS + stored);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << stored.toStdString();
    EXPECT_EQ(copy.readAll(), "<template/>");

    edit("Edit_OtvKuh")->setText(QStringLiteral("Пиццерия"));
    box("Button_Kuh_Korrk")->click();
    const AListKuh& saved = *TheModel().ListKuh[1];
    EXPECT_EQ(saved.Povar, "Пиццерия");
    EXPECT_EQ(saved.Printr, "Bar");
    EXPECT_EQ(saved.FilChk, stored);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Пиццерия");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "Bar");
    const AListKuh& other = *TheModel().ListKuh[0];
    EXPECT_EQ(other.Povar, "Горячий цех");
    EXPECT_EQ(other.Printr, "Kitchen-Hot");
    EXPECT_TRUE(other.FilChk.isEmpty());

    // A cancelled print dialog and a cancelled file dialog change nothing.
    clickRow(0);
    printers.dialogChoice = std::nullopt;
    box("Button_Kuh_Print")->click();
    dialogs->files.clear();
    box("Button_Fail_OtK")->click();
    box("Button_Kuh_Korrk")->click();
    EXPECT_EQ(TheModel().ListKuh[0]->Printr, "Kitchen-Hot");
    EXPECT_TRUE(TheModel().ListKuh[0]->FilChk.isEmpty());
}
