// The printer choice over a fixed printer list, the printer buttons, the
// font copies and the skin index.
#include "settings_fixture.h"

#include "admin/settings/choose_printer.h"
#include "admin/settings/font_dialog.h"
#include "admin/settings/skin_choice.h"
#include "platform/printers/printer_service.h"
#include "core/settings/local_config.h"
#include "platform/report/report_font.h"

#include <QLabel>
#include <QApplication>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListWidget>
#include <QStyle>
#include <QPushButton>

TEST(ChoosePrinterTest, PresetsTheDialogAndRestoresTheSelection) {
    struct Case {
        const char* stored;
        std::optional<int> dialogChoice; // nullopt: Cancel
        int openedOn;                    // the selection the dialog opened on
        const char* result;
    };
    const Case cases[] = {
        {"Кухня", std::nullopt, 2, "Кухня"},
        {"кухня", std::nullopt, 1, "кухня"},   // names compare case-sensitively
        {"Снятый", std::nullopt, 1, "Снятый"}, // no longer installed: the current printer, Cancel keeps the name
        {"  ", std::nullopt, 1, "Бар"},        // empty: the current printer's name
        {"Кухня", 0, 2, "Касса"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FixedPrinterService printers({QStringLiteral("Касса"), QStringLiteral("Бар"), QStringLiteral("Кухня")}, 1);
        printers.dialogChoice = c.dialogChoice;
        EXPECT_EQ(ChoosePrinter(QString::fromUtf8(c.stored)), QString::fromUtf8(c.result));
        EXPECT_EQ(printers.dialogsShown, 1);
        EXPECT_EQ(printers.selectedWhenShown, c.openedOn);
        EXPECT_EQ(printers.selected, 1); // the system's selection as before
    }
}

class PrinterButtonTest : public SettingsFixture {};

TEST_F(PrinterButtonTest, ButtonStoresItsPrinterAtOnce) {
    FixedPrinterService printers({QStringLiteral("Касса"), QStringLiteral("Бар")}, 0);
    printers.dialogChoice = 1;
    show();
    tick("CheckBox_CB2"); // the flag enables the button before any take-back
    ASSERT_TRUE(w("Button_PrinterB2")->isEnabled());
    w<QPushButton>("Button_PrinterB2")->click();
    EXPECT_EQ(TheSettings().PrinterB2, QStringLiteral("Бар"));
    EXPECT_EQ(w("Button_PrinterB2")->toolTip(), QStringLiteral("Бар"));
    // The page shows the chosen printer beside its button.
    EXPECT_EQ(w<QLabel>("Button_PrinterB2_Name")->text(), QStringLiteral("Бар"));
    w<QPushButton>("Button_PrinterOtchet")->click();
    EXPECT_EQ(TheSettings().PrinterOtchet, QStringLiteral("Бар"));
    EXPECT_EQ(w<QLabel>("Button_PrinterOtchet_Name")->text(), QStringLiteral("Бар"));
}

TEST_F(PrinterButtonTest, FontButtonStoresTheDialogsFontAlsoOnCancel) {
    TheSettings().IspFontUmolt = false;
    TheSettings().FonItogo.Na = QStringLiteral("DejaVu Sans");
    TheSettings().FonItogo.Si = 14;
    TheSettings().FonItogo.St = fsBold;
    show();
    dialogs->dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    w<QPushButton>("ButtonShrItogo")->click();
    ASSERT_EQ(dialogs->dialogs.value(0), "FontDialog");
    EXPECT_EQ(TheSettings().FonItogo.Si, 14);
    EXPECT_EQ(TheSettings().FonItogo.St, fsBold);
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& font = static_cast<QFontDialog&>(d);
        QFont f = font.currentFont();
        f.setPointSize(20);
        font.setCurrentFont(f);
        return int(QDialog::Accepted);
    });
    w<QPushButton>("ButtonShrItogo")->click();
    EXPECT_EQ(TheSettings().FonItogo.Si, 20);
    EXPECT_EQ(TheSettings().FonItogo.He, -27);
}

TEST(FontCopyTest, StoredFontAndQtFontCarryTheSameFont) {
    TFon fon;
    fon.Na = QStringLiteral("DejaVu Serif");
    fon.Si = 12;
    fon.St = fsBold | fsUnderline;
    fon.Co = 0x0000FF;
    fon.Ch = 204;
    const QFont f = FonToQFont(fon, QFont());
    EXPECT_EQ(f.family(), fon.Na);
    EXPECT_EQ(f.pointSize(), 12);
    EXPECT_TRUE(f.bold() && f.underline() && !f.italic() && !f.strikeOut());
    TFon back = fon;
    QFontToFon(f, back);
    EXPECT_EQ(back.Na, fon.Na);
    EXPECT_EQ(back.Si, 12);
    EXPECT_EQ(back.He, -16); // 12 points at 96 dots per inch
    EXPECT_EQ(back.St, fon.St);
    EXPECT_EQ(back.Co, fon.Co); // a Qt font has no colour or charset: they stay
    EXPECT_EQ(back.Ch, 204);
    // A font stored with its height only.
    TFon byHeight;
    byHeight.He = -20;
    EXPECT_EQ(FonToQFont(byHeight, QFont()).pixelSize(), 20);
}

TEST(SkinIndexTest, ClampedToTheStylesThere) {
    EXPECT_EQ(ClampSkinIndex(49, 3), 2);
    EXPECT_EQ(ClampSkinIndex(-4, 3), 0);
    EXPECT_EQ(ClampSkinIndex(1, 3), 1);
    EXPECT_EQ(ClampSkinIndex(0, 0), -1);
    EXPECT_EQ(SkinStyleName(1000), SkinNames().last());
}

TEST_F(PrinterButtonTest, SkinLinkAppliesTheChosenStyleAndKeepsItsIndex) {
    const QString before = QApplication::style()->name();
    const QStringList names = SkinNames();
    ASSERT_FALSE(names.isEmpty());
    TheSettings().SkinIndex = 49;
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("SkinList");
        EXPECT_EQ(list->currentRow(), list->count() - 1); // preset: the stored index, clamped
        list->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    auto* links = w<QListWidget>("LinkBar_Nastr");
    emit links->itemClicked(links->item(0));
    EXPECT_EQ(dialogs->dialogs.value(0), "SkinDialog");
    EXPECT_EQ(TheSettings().SkinIndex, 0);
    EXPECT_EQ(QApplication::style()->name().toLower(), names[0].toLower());
    QApplication::setStyle(before);
}

TEST_F(PrinterButtonTest, TheChosenReportFontIsTheReportsFontAfterSaving) {
    show();
    auto* fonts = w<QFontComboBox>("FontComboBox_ShriftOtch");
    ASSERT_GT(fonts->count(), 1);
    fonts->setCurrentIndex(1);
    form->ToolBarEx2Items[0]->trigger(); // "Сохранить"
    EXPECT_EQ(TheSettings().ShriftOtch, 1);
    EXPECT_EQ(ReportFontName(), fonts->itemText(1).trimmed());
}

// The data file keeps the report font by its index in the font list of the
// computer that stored it; its name is kept in the workstation's
// configuration. Another computer lists other fonts.
TEST_F(PrinterButtonTest, AReportFontIndexThisComputerLacksStaysStoredAndTheNameDecides) {
    const int stored = int(QFontDatabase::families().size()) + 40; // a computer with more fonts
    TheSettings().ShriftOtch = stored;
    show();
    auto* fonts = w<QFontComboBox>("FontComboBox_ShriftOtch");
    ASSERT_GT(fonts->count(), 3);
    EXPECT_EQ(fonts->currentIndex(), -1);
    form->ToolBarEx2Items[0]->trigger(); // "Сохранить" without choosing a font
    EXPECT_EQ(TheSettings().ShriftOtch, stored);
    EXPECT_EQ(ReportFontName(), QStringLiteral("MS Sans Serif"));

    // The kept name wins over an index that names another font here.
    const QString named = fonts->itemText(2).trimmed();
    ASSERT_TRUE(SetReportFontSetting(named));
    TheSettings().ShriftOtch = 0;
    show();
    EXPECT_EQ(fonts->currentText().trimmed(), named);
    form->ToolBarEx2Items[0]->trigger();
    EXPECT_EQ(TheSettings().ShriftOtch, 0);
    EXPECT_EQ(ReportFontName(), named);

    // A font chosen here is stored by its index and its name.
    fonts->setCurrentIndex(3);
    form->ToolBarEx2Items[0]->trigger();
    EXPECT_EQ(TheSettings().ShriftOtch, 3);
    EXPECT_EQ(ReportFontSetting(), fonts->itemText(3).trimmed());
    EXPECT_EQ(ReportFontName(), fonts->itemText(3).trimmed());
    ResetLocalConfig();
    EXPECT_EQ(ReportFontSetting(), fonts->itemText(3).trimmed()); // read back from the file
}
