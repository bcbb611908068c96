// "Импортировать из Excel" of the type list's menu: the rows of a workbook
// (.xlsx written here with libxlsxwriter, the .xls fixture) replace the
// dishes of the selected type; a file that cannot be read, or whose first
// cell is empty, leaves the type as it was and says so.
#include "menu_editor_fixture.h"

#include "admin/menu/dish_import.h"
#include "admin/menu/menu_rules.h"
#include "platform/spreadsheet/sheet_reader.h"
#include "shell/lang/program_texts.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace {

class DishImport : public MenuEditorFixture {
protected:
    void SetUp() override {
        MenuEditorFixture::SetUp();
        UseProgramLanguage();
    }

    void import(const QString& file) {
        dialogs->files.push_back(file);
        auto* action = form->findChild<QAction*>(QStringLiteral("Import_E"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    // The rows of the import's example; `firstEmpty` leaves A1 empty.
    QString writeXlsx(const char* name, bool firstEmpty = false) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
        lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
        if (!firstEmpty)
            worksheet_write_string(s, 0, 0, "Борщ", nullptr);
        worksheet_write_number(s, 0, 1, 150.5, nullptr);
        worksheet_write_number(s, 0, 2, 250, nullptr);
        worksheet_write_string(s, 0, 3, "гр", nullptr);
        worksheet_write_number(s, 0, 4, 1, nullptr);
        worksheet_write_string(s, 0, 5, "46-0012", nullptr);
        worksheet_write_string(s, 1, 0, " Морс' ", nullptr);
        worksheet_write_string(s, 1, 1, "abc", nullptr);
        worksheet_write_string(s, 1, 2, "много", nullptr);
        worksheet_write_string(s, 1, 3, "стакан", nullptr);
        worksheet_write_string(s, 1, 4, "7", nullptr);
        worksheet_write_number(s, 1, 5, 4600013, nullptr);
        worksheet_write_string(s, 2, 0, "Каша", nullptr);
        worksheet_write_string(s, 2, 1, "12,75", nullptr);
        worksheet_write_string(s, 2, 2, "0.5", nullptr);
        worksheet_write_string(s, 2, 3, "гр", nullptr);
        worksheet_write_number(s, 2, 4, -2, nullptr);
        // Row 4 is empty: row 5 is not read.
        worksheet_write_string(s, 4, 0, "Лишнее", nullptr);
        worksheet_write_number(s, 4, 1, 5, nullptr);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return file;
    }

    void expectExampleDishes() {
        ASSERT_EQ(dishNames(*soups), (QStringList{"Борщ", "Морс", "Каша"}));
        const AListBl& b = *soups->Bludi[0];
        const AListBl& m = *soups->Bludi[1];
        const AListBl& k = *soups->Bludi[2];
        EXPECT_EQ(b.Naim_nBl, "Борщ");
        EXPECT_EQ(b.ID, 0);
        EXPECT_TRUE(b.Blud_Isp);
        EXPECT_TRUE(b.Blud_Izm);
        EXPECT_DOUBLE_EQ(b.Cena, 150.5);
        EXPECT_DOUBLE_EQ(b.Porciy, 250);
        EXPECT_EQ(b.Naim_ED, "гр");
        EXPECT_EQ(b.ID_ED, 7); // the unit that was there
        EXPECT_EQ(b.Otvets, 1);
        EXPECT_EQ(b.Strih, "460012");
        // Unreadable price and portion take 1 and 100, a role above 3 the
        // kitchen, a new unit the next unit ID.
        EXPECT_DOUBLE_EQ(m.Cena, 1);
        EXPECT_DOUBLE_EQ(m.Porciy, 100);
        EXPECT_EQ(m.Naim_ED, "стакан");
        EXPECT_EQ(m.ID_ED, 10);
        EXPECT_EQ(m.Otvets, 0);
        EXPECT_EQ(m.Strih, "4600013");
        // A comma or a point; a negative role is the kitchen.
        EXPECT_DOUBLE_EQ(k.Cena, 12.75);
        EXPECT_DOUBLE_EQ(k.Porciy, 0.5);
        EXPECT_EQ(k.Otvets, 0);
        EXPECT_EQ(k.Strih, "");
        ASSERT_EQ(TheModel().ListEdIzm.size(), 2u);
        EXPECT_EQ(dishes()->topLevelItemCount(), 3);
        EXPECT_TRUE(TheModel().PoslChanged);
        EXPECT_TRUE(TheModel().SettingsChanged);
        EXPECT_EQ(dishNames(*drinks), QStringList{"Чай"}); // other types keep theirs
    }
};

TEST_F(DishImport, TheRowsOfAnXlsxReplaceTheTypesDishes) {
    import(writeXlsx("menu.xlsx"));
    ASSERT_EQ(dialogs->prompts.size(), 0);
    expectExampleDishes();
    EXPECT_TRUE(messageTexts().isEmpty());
}

// A portion the dish dialog refuses is not imported either: the row takes
// the default portion, as an unreadable one does.
TEST_F(DishImport, APortionTheDishDialogRefusesTakesTheDefault) {
    struct Case {
        const char* text; // written as a text cell, and as a number
        bool refused;     // by the dish dialog
        double imported;
    } cases[] = {{"-5", true, 100}, {"-0,5", true, 100}, {"0", false, 0}, {"0.25", false, 0.25}};
    const QString file = dir.filePath("portions.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
    int row = 0;
    for (const Case& c : cases) {
        for (bool asNumber : {false, true}) {
            worksheet_write_string(s, lxw_row_t(row), 0, QStringLiteral("Блюдо %1").arg(row).toUtf8().constData(),
                                   nullptr);
            if (asNumber)
                worksheet_write_number(s, lxw_row_t(row), 2, QString::fromLatin1(c.text).replace(',', '.').toDouble(),
                                       nullptr);
            else
                worksheet_write_string(s, lxw_row_t(row), 2, c.text, nullptr);
            ++row;
        }
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    import(file);
    ASSERT_EQ(soups->Bludi.size(), size_t(row));
    for (size_t i = 0; i < soups->Bludi.size(); ++i) {
        const Case& c = cases[i / 2];
        SCOPED_TRACE(std::string(c.text) + (i % 2 ? " as a number" : " as a text"));
        EXPECT_DOUBLE_EQ(soups->Bludi[i]->Porciy, c.imported);
        // The dish dialog's rule on the same portion.
        DishFormInput typed;
        typed.name = QStringLiteral("Проверка");
        typed.portion = QString::fromLatin1(c.text);
        EXPECT_EQ(CheckDishForm(typed, nullptr).uiLine == 271, c.refused);
    }
}

TEST_F(DishImport, TheXlsFixtureImportsTheSameRows) {
    import(QStringLiteral(KAVIO_SOURCE_DIR) + QStringLiteral("/tests/fixtures/spreadsheet/dishes.xls"));
    expectExampleDishes();
}

TEST_F(DishImport, BarcodesThatAnotherDishCarriesAreReportedAfterTheImport) {
    tea->Strih = QStringLiteral("4600013");
    import(writeXlsx("menu.xlsx"));
    ASSERT_EQ(soups->Bludi.size(), 3u);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].contains("Морс (4600013) - Чай (Напитки)")) << messageTexts()[0].toStdString();
}

TEST_F(DishImport, AFileThatCannotBeReadOrStartsEmptyLeavesTheType) {
    QFile bad(dir.filePath("bad.xlsx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("PK\x03\x04", 4) + QByteArray(64, 'z'));
    bad.close();
    struct Case {
        QString file;
        ProgramTextId message;
    };
    const Case cases[] = {{bad.fileName(), ProgramTextId::ImportNotRead},
                          {writeXlsx("empty.xlsx", true), ProgramTextId::ImportNothing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        dialogs->messages.clear();
        import(c.file);
        EXPECT_EQ(dishNames(*soups), (QStringList{"Борщ", "Солянка"}));
        EXPECT_EQ(soups->Bludi[0].get(), borsch);
        EXPECT_FALSE(TheModel().PoslChanged);
        ASSERT_EQ(dialogs->messages.size(), 1);
        const QString expected = ProgramText(c.message).section(u'%', 0, 0).trimmed();
        EXPECT_TRUE(messageTexts()[0].startsWith(expected)) << messageTexts()[0].toStdString();
    }
    // A cancelled dialog, and a shared menu, do nothing.
    dialogs->messages.clear();
    form->findChild<QAction*>(QStringLiteral("Import_E"))->trigger();
    TheSettings().IspEdinMenu = true;
    import(writeXlsx("menu.xlsx"));
    EXPECT_EQ(dishNames(*soups), (QStringList{"Борщ", "Солянка"}));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// The box of a file that cannot be read says why in the UI language, to its
// end: a text file, a damaged workbook.
TEST_F(DishImport, AFileThatCannotBeReadIsToldWhyInTheUiLanguage) {
    QFile text(dir.filePath("menu.xls"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Борщ;150\n");
    text.close();
    QFile broken(dir.filePath("broken.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("PK\x03\x04", 4) + QByteArray(64, 'z'));
    broken.close();
    struct Case {
        QString file;
        ProgramTextId why;
    } files[] = {{text.fileName(), ProgramTextId::ImportNotWorkbook},
                 {broken.fileName(), ProgramTextId::ImportNotWorkbook}};
    const std::pair<int, const char*> languages[] = {{0, "ru"}, {1, "en"}, {4, "uk"}, {6, "pl"}, {8, "bg"}};
    for (const auto& [index, code] : languages)
        for (const Case& c : files) {
            SCOPED_TRACE(c.file.toStdString() + " " + code);
            TheSettings().LangIndex = quint8(index);
            dialogs->messages.clear();
            import(c.file);
            ASSERT_EQ(messageTexts().size(), 1);
            const QString lang = QLatin1String(code);
            EXPECT_EQ(messageTexts()[0],
                      ProgramTextIn(lang, ProgramTextId::ImportNotRead)
                          .arg(QFileInfo(c.file).fileName() + QStringLiteral(": ") + ProgramTextIn(lang, c.why)));
            EXPECT_EQ(dishNames(*soups), (QStringList{"Борщ", "Солянка"}));
        }
}

} // namespace
