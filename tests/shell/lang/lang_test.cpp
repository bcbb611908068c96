// The UI-language system: lines and their checks, language files, the
// built-in tables, the caption pass, "yazik.txt" and the file chooser.
#include "shell/lang/caption_pass.h"
#include "shell/lang/lang.h"
#include "shell/lang/qt_translations.h"
#include "platform/printers/printer_service.h"

#include "core/model/exchange.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include <memory>
#include <type_traits>

namespace {

// Fifteen blanks that open the error text and close each of its two halves.
const QString kPad15(15, QLatin1Char(' '));

// Builds the bilingual error that the language code shows for a one-based line number: pad,
// Russian half, a carriage return, pad, English half, the number, pad. Callers pass the zero-based
// index plus one, so a fault at Memo1[7] expects ErrorText(8).
QString ErrorText(int lineFromOne) {
    const QString n = QString::number(lineFromOne);
    return kPad15 + QStringLiteral(u"Ошибка доступа к файлу. Строка ") + n + QLatin1Char('\r') + kPad15 +
           QStringLiteral("The error of the access to file. Line ") + n + kPad15;
}

// Writes lines through the program's own writer, so these tests read back exactly the format the
// program produces; a failed write fails the test.
void WriteLangFile(const QString& path, const QStringList& lines) { ASSERT_TRUE(WriteLanguageFile(path, lines)); }

// Stores the index as exactly four little-endian bytes, the form ReadYazikIndex takes; a shorter
// file is refused further down.
void WriteYazik(const QString& path, qint32 value) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    char le[4];
    qToLittleEndian<qint32>(value, le);
    f.write(le, 4);
}

// A main-window-like tree holding a sample of the controls the pass reaches,
// the first and the last row's among them.
struct CaptionTree {
    // Declared first so it exists before add() gives it children. Its destruction deletes every
    // control below, so the pointer fields never own anything.
    QWidget root;
    QLabel* StatusPanel3;
    QToolBar* ToolBarEx1;
    // ButtonLabel_Priv1..3. Priv3's text after the pass is also the tail of
    // CheckRadio_DatPoslProfIsp's caption.
    QPushButton *Priv1, *Priv2, *Priv3;
    QTreeWidget* ListView1;
    QMenu* PopupMenuCLB22;
    QPushButton* ButtonLabel_Chek;
    QListWidget* LinkBar_FasReport;
    QTabWidget* PageControl_Nastr;
    QWidget* TabSheet_NOsn;
    QCheckBox* CheckRadio_DatPoslProfIsp;
    QPushButton* Button_Fail_Kl;
    QComboBox* ComboBoxEx_Dolz;
    QPushButton* ColorButton_K2;
    QCheckBox* CheckBox_NadbObslu_NV;
    QPushButton* ColorButton_IzmenK;
    QLabel* Label_ZK;
    QPushButton* Button_Vostanov;

    // Creates a child of root whose object name is the one the caption pass looks up. Only buttons
    // and labels get the text "design", which marks a control the pass left alone.
    template <class W>
    W* add(const char* name, const QString& text = QStringLiteral("design")) {
        auto* w = new W(&root);
        w->setObjectName(QLatin1String(name));
        // if constexpr keeps setText out of the types that lack it, such as QToolBar, QTreeWidget
        // and QMenu.
        if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel>)
            w->setText(text);
        return w;
    }

    // The item counts reach just past the indices the checks read: 5 toolbar actions (0 and 4
    // checked), 7 columns (3 and 6), 17 menu actions (4 untouched, 5..16 numbered), 9 links (2),
    // and 4 combo items (3).
    CaptionTree() {
        StatusPanel3 = add<QLabel>("StatusPanel3");
        ToolBarEx1 = add<QToolBar>("ToolBarEx1");
        for (int i = 0; i < 5; ++i)
            ToolBarEx1->addAction(QStringLiteral("mode"))->setToolTip(QStringLiteral("design"));
        Priv1 = add<QPushButton>("ButtonLabel_Priv1");
        Priv2 = add<QPushButton>("ButtonLabel_Priv2");
        Priv3 = add<QPushButton>("ButtonLabel_Priv3");
        ListView1 = add<QTreeWidget>("ListView1");
        ListView1->setColumnCount(7);
        PopupMenuCLB22 = add<QMenu>("PopupMenuCLB22");
        for (int i = 0; i < 17; ++i)
            PopupMenuCLB22->addAction(QStringLiteral("item"));
        ButtonLabel_Chek = add<QPushButton>("ButtonLabel_Chek");
        LinkBar_FasReport = add<QListWidget>("LinkBar_FasReport");
        for (int i = 0; i < 9; ++i)
            LinkBar_FasReport->addItem(QStringLiteral("link"));
        PageControl_Nastr = add<QTabWidget>("PageControl_Nastr");
        // Made without a parent. addTab reparents it into the tab widget, so root still deletes
        // it.
        TabSheet_NOsn = new QWidget;
        TabSheet_NOsn->setObjectName(QStringLiteral("TabSheet_NOsn"));
        PageControl_Nastr->addTab(TabSheet_NOsn, QStringLiteral("design"));
        CheckRadio_DatPoslProfIsp = add<QCheckBox>("CheckRadio_DatPoslProfIsp");
        Button_Fail_Kl = add<QPushButton>("Button_Fail_Kl");
        ComboBoxEx_Dolz = add<QComboBox>("ComboBoxEx_Dolz");
        ComboBoxEx_Dolz->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        ColorButton_K2 = add<QPushButton>("ColorButton_K2");
        CheckBox_NadbObslu_NV = add<QCheckBox>("CheckBox_NadbObslu_NV");
        ColorButton_IzmenK = add<QPushButton>("ColorButton_IzmenK");
        Label_ZK = add<QLabel>("Label_ZK");
        Button_Vostanov = add<QPushButton>("Button_Vostanov");
    }
};

class LangTest : public ::testing::Test {
protected:
    // Each test starts from reset program and language state with no root set. The program folder
    // is the temporary folder, so bare file names such as "mine.lng" resolve there. The current
    // folder is saved because the yazik test changes it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        SetLanguageRoot(nullptr);
        SetExeDir(dir.path());
        oldCurrent = QDir::currentPath();
    }
    void TearDown() override {
        // The current folder goes back before the temporary folder is removed along with the
        // fixture, so later tests do not run inside a deleted folder.
        QDir::setCurrent(oldCurrent);
        SetLanguageRoot(nullptr);
        ResetProgramState();
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    // Stands in for the program's dialogs. Tests read and clear messages, queue chosen paths in
    // files, and queue callbacks in dialogHandlers.
    ScriptedDialogService dialogs;
    QString oldCurrent;
};

} // namespace

// Worked cases: length 10 in 16 gives k = 3, so 4 blanks. 17 in 16 gives -1/2, which cuts to 0, so
// 1 blank. 20 in 16 gives k = -2, so none. 0 in 16 gives k = 8, so 9 blanks.
TEST_F(LangTest, CenterPadFollowsItsFormula) {
    struct Case {
        int length, width, blanks;
    };
    // k = (width - length) / 2, cut toward zero; k + 1 blanks, or none when k < 0.
    for (const Case c :
         {Case{10, 16, 4}, Case{16, 16, 1}, Case{17, 16, 1}, Case{15, 16, 1}, Case{20, 16, 0}, Case{0, 16, 9}}) {
        const QString text(c.length, QLatin1Char('x'));
        const QString pad(c.blanks, QLatin1Char(' '));
        EXPECT_EQ(CenterPad(text, c.width), pad + text + pad) << c.length << " in " << c.width;
    }
}

TEST_F(LangTest, LinesAndTheirLengthChecks) {
    // Memo1 is filled directly, without ApplyLanguage, so only the line getters are exercised.
    TheLangState().Memo1 = {QStringLiteral("zero"), QStringLiteral("a line of 17 char")};
    EXPECT_EQ(GetLangLine(1), QStringLiteral("a line of 17 char"));
    // An index past the end, or a negative one, gives an empty string rather than an error.
    EXPECT_EQ(GetLangLine(2), QString());
    EXPECT_EQ(GetLangLine(-1), QString());

    EXPECT_EQ(GetLangLineChecked(1, 17), QStringLiteral("a line of 17 char"));
    EXPECT_EQ(TheDialogExchange().LangError, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Too long: the line still comes back, with the error and LangError 5.
    EXPECT_EQ(GetLangLineChecked(1, 16), QStringLiteral("a line of 17 char"));
    EXPECT_EQ(TheDialogExchange().LangError, 5);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, ErrorText(2));

    // OrEmpty resets the flag first and gives nothing for a line that fails.
    EXPECT_EQ(GetLangLineOrEmpty(0, 10), QStringLiteral("zero"));
    EXPECT_EQ(TheDialogExchange().LangError, 0);
    EXPECT_EQ(GetLangLineOrEmpty(1, 10), QString());
    EXPECT_EQ(TheDialogExchange().LangError, 5);
}

TEST_F(LangTest, LanguageErrorShowsEvenWithoutATable) {
    ShowLangFileError(7);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral(u"Внимание"));
    EXPECT_EQ(dialogs.messages[0].text, ErrorText(8));
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::Ok);
}

// A single LangIndex switch reaches the line table, the report file, the dialog button texts, the
// month and role names, the counters and the data core's UiLine. The switch back to 0 checks each
// of them in Russian.
TEST_F(LangTest, BuiltInTablesFollowLangIndex) {
    TheSettings().LangIndex = 1;
    ApplyLanguage(nullptr);
    EXPECT_EQ(TheLangState().Memo1, BuiltInLangTable(1));
    EXPECT_EQ(GetLangLine(15), QStringLiteral("Attention"));
    EXPECT_EQ(ReportLanguageFile(), QStringLiteral("English.frc"));
    EXPECT_EQ(Dialogs().buttonTexts(), (QStringList{"OK", "Cancel", "Yes", "No"}));
    EXPECT_EQ(TheLangState().MonthNames[2], QStringLiteral("March"));
    EXPECT_EQ(TheLangState().RoleNames[3], QStringLiteral("Cashier"));
    EXPECT_EQ(CounterText(0, 3, 12), QStringLiteral("Dish 3 of 12"));
    // The data core reads the same table.
    EXPECT_EQ(UiLine(UiLineId::NewDish), QStringLiteral("New dish"));

    TheSettings().LangIndex = 0;
    ApplyLanguage(nullptr);
    EXPECT_EQ(GetLangLine(15), QStringLiteral(u"Внимание"));
    EXPECT_EQ(ReportLanguageFile(), QStringLiteral("Russian.frc"));
    EXPECT_EQ(Dialogs().buttonTexts(),
              (QStringList{"OK", QStringLiteral(u"Отмена"), QStringLiteral(u"Да"), QStringLiteral(u"Нет")}));
    EXPECT_EQ(TheLangState().MonthNames[2], QStringLiteral(u"марта"));
    EXPECT_EQ(TheLangState().DayNames[0], QStringLiteral(u"понедельник"));
    EXPECT_EQ(TheLangState().YearWord, QStringLiteral(u"года"));
    EXPECT_EQ(CounterText(0, 3, 12), QStringLiteral(u"Блюдо 3 из 12"));
    EXPECT_EQ(UiLine(UiLineId::NewDish), QStringLiteral(u"Новое блюдо"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Uses the real dialog service, fed the button texts that ApplyLanguage chose for Russian.
TEST_F(LangTest, PromptButtonsSpeakTheUiLanguage) {
    TheSettings().LangIndex = 0;
    ApplyLanguage(nullptr);
    QtDialogService real;
    real.setButtonTexts(Dialogs().buttonTexts());
    struct Case {
        bool password;
        const char* objectName;
    };
    for (const Case c : {Case{false, "InputDialog"}, Case{true, "PasswordDialog1"}}) {
        SCOPED_TRACE(c.objectName);
        QStringList buttons;
        QString name, label;
        // A zero-delay timer fires once the modal dialog's own event loop is running. The callback
        // reads that dialog, then rejects it, so the query returns false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            name = dialog->objectName();
            label = dialog->labelText();
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                buttons << b->text();
            dialog->reject();
        });
        QString value;
        const bool ok = c.password ? real.passwordQuery(QStringLiteral("Вход"), QStringLiteral("Пароль: "), value)
                                   : real.inputQuery(QStringLiteral("Вход"), QStringLiteral("Пароль: "), value);
        EXPECT_FALSE(ok);
        EXPECT_EQ(name, c.objectName);
        EXPECT_EQ(label, QStringLiteral("Пароль: "));
        // Sorted because findChildren gives no fixed button order.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"OK", QStringLiteral(u"Отмена")}));
    }
}

// English is applied first, so the Russian report file checked at the end shows a real change.
TEST_F(LangTest, IndexWithoutATableKeepsDesignCaptionsAndRussianDialogs) {
    CaptionTree tree;
    TheSettings().LangIndex = 1;
    ApplyLanguage(nullptr); // the report engine was English
    // 13 and 15 name no table: Memo1 is left empty, every caption keeps "design", and no error is
    // shown.
    for (int index : {13, 15}) {
        SCOPED_TRACE(index);
        TheSettings().LangIndex = quint8(index);
        ApplyLanguage(&tree.root);
        EXPECT_TRUE(TheLangState().Memo1.isEmpty());
        EXPECT_EQ(GetLangLine(15), QString());
        EXPECT_EQ(tree.ButtonLabel_Chek->text(), QStringLiteral("design"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    // 12 to 15 name no built-in table and use the Russian report and dialog texts.
    TheSettings().LangIndex = 13;
    ApplyLanguage(&tree.root);
    EXPECT_EQ(ReportLanguageFile(), QStringLiteral("Russian.frc"));
    EXPECT_EQ(Dialogs().buttonTexts().value(1), QStringLiteral(u"Отмена"));
}

TEST_F(LangTest, LanguageFileReplacesTheTable) {
    TheSettings().LangIndex = 1;
    ApplyLanguage(nullptr);
    QStringList lines = BuiltInLangTable(0);
    lines[97] = QStringLiteral("Settings from file");
    lines[5] = QString(120, QLatin1Char('x')); // the longest line a file may hold
    WriteLangFile(file("mine.lng"), lines);

    // A bare name is a file in the program folder.
    TheSettings().LangFile = QStringLiteral("  mine.lng ");
    ApplyLanguage(nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(TheLangState().Memo1.size(), kLangLineCount);
    EXPECT_EQ(GetLangLine(97), QStringLiteral("Settings from file"));
    EXPECT_EQ(GetLangLine(92), QStringLiteral(u"Вы хотите удалить из заказа "));
    EXPECT_EQ(TheSettings().LangFile, QStringLiteral("  mine.lng "));
    // The report engine keeps its language; the dialogs use their own texts.
    EXPECT_EQ(ReportLanguageFile(), QStringLiteral("English.frc"));
    // With a file in force the dialog button texts are cleared rather than taken from the file.
    EXPECT_TRUE(Dialogs().buttonTexts().isEmpty());

    // A full path works as well.
    TheSettings().LangFile = file("mine.lng");
    ApplyLanguage(nullptr);
    EXPECT_EQ(GetLangLine(97), QStringLiteral("Settings from file"));
}

// Both faults are built on the English table, yet the fallback is table 0 because LangIndex is 0.
// The message names the bad line one-based (7 gives 8, 40 gives 41), and the file setting is
// emptied.
TEST_F(LangTest, BadLanguageFilesFallBackToTheBuiltInTable) {
    struct Case {
        const char* what;
        int line;
        QString text;
    };
    const Case cases[] = {
        {"empty line", 7, QString()},
        {"121 characters", 40, QString(121, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        QStringList lines = BuiltInLangTable(1);
        lines[c.line] = c.text;
        WriteLangFile(file("bad.lng"), lines);
        TheSettings().LangIndex = 0;
        TheSettings().LangFile = QStringLiteral("bad.lng");
        ApplyLanguage(nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, ErrorText(c.line + 1));
        EXPECT_TRUE(TheSettings().LangFile.isEmpty());
        EXPECT_EQ(TheLangState().Memo1, BuiltInLangTable(0));
    }

    // A missing file: no message, the built-in table, the setting cleared.
    dialogs.messages.clear();
    TheSettings().LangFile = QStringLiteral("gone.lng");
    ApplyLanguage(nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(TheSettings().LangFile.isEmpty());
    EXPECT_EQ(TheLangState().Memo1, BuiltInLangTable(0));
}

// Twenty bytes in all: the 2-byte mark, then two bytes per character and four per line break, with
// a break after the last line as well: 2 + (4 + 4) + (6 + 4).
TEST_F(LangTest, LanguageFilesAreUtf16WithMarkAndLineBreaks) {
    ASSERT_TRUE(WriteLanguageFile(file("two.lng"), {QStringLiteral(u"Да"), QStringLiteral(" x ")}));
    QFile f(file("two.lng"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xFF\xFE\x14\x04\x30\x04\r\0\n\0 \0x\0 \0\r\0\n\0", 20));
    // A whole table goes through unchanged, blanks at the ends included.
    ASSERT_TRUE(WriteLanguageFile(file("ru.lng"), BuiltInLangTable(0)));
    int bad = 0;
    EXPECT_EQ(ReadLanguageFile(file("ru.lng"), &bad), BuiltInLangTable(0));
    // -1 in bad means every line passed.
    EXPECT_EQ(bad, -1);
}

// Raw UTF-16LE with no mark, line ends mixed between LF and CRLF, and no final break; all three
// lines still come back. A file that is not there gives an empty optional.
TEST_F(LangTest, ReadLanguageFileAcceptsFilesWithoutMarkOrFinalBreak) {
    QFile f(file("plain.lng"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral(u"один\nдва\r\nтри");
    for (QChar c : text) {
        char le[2];
        qToLittleEndian<quint16>(c.unicode(), le);
        f.write(le, 2);
    }
    f.close();
    int bad = 0;
    const std::optional<QStringList> lines = ReadLanguageFile(file("plain.lng"), &bad);
    ASSERT_TRUE(lines);
    EXPECT_EQ(bad, -1);
    EXPECT_EQ(*lines, (QStringList{QStringLiteral(u"один"), QStringLiteral(u"два"), QStringLiteral(u"три")}));
    EXPECT_FALSE(ReadLanguageFile(file("none.lng"), &bad));
}

// Each pass builds a file of exactly `size` bytes: the mark, whole maximal lines with CRLF while
// they fit, then blank bytes up to the size. Only the size on the bound is read.
TEST_F(LangTest, ReadLanguageFileRefusesAFileLargerThanAnyTable) {
    // A whole table at the longest lines fits; one byte past the bound is not
    // read at all (a file of any size would otherwise be read whole).
    for (const qint64 size : {kLangFileMaxSize, kLangFileMaxSize + 1}) {
        SCOPED_TRACE(size);
        QFile f(file("big.lng"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray line;
        for (int i = 0; i < kLangFileMaxLine; ++i)
            line.append("a\0", 2);
        line.append("\r\0\n\0", 4);
        QByteArray bytes("\xFF\xFE", 2);
        while (bytes.size() + line.size() <= size)
            bytes += line;
        bytes.append(QByteArray(size - bytes.size(), ' '));
        f.write(bytes);
        f.close();
        int bad = 0;
        const std::optional<QStringList> lines = ReadLanguageFile(file("big.lng"), &bad);
        EXPECT_EQ(lines.has_value(), size == kLangFileMaxSize);
    }
}

TEST_F(LangTest, CaptionPassReachesTheEndWithBothTables) {
    // SetLanguageRoot plus ApplyLanguage() with no argument applies the captions to that root. A
    // return equal to the table size means the pass reached its last row.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        CaptionTree tree;
        TheSettings().LangIndex = quint8(index);
        SetLanguageRoot(&tree.root);
        ApplyLanguage();
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(ApplyCaptionPass(&tree.root), int(CaptionTable().size()));

        const auto line = [](int n) { return GetLangLine(n); };
        EXPECT_EQ(tree.StatusPanel3->text(), line(277) + ": " + kVendorWebAddress);
        EXPECT_EQ(tree.ToolBarEx1->actions()[0]->toolTip(), " " + line(133) + " ");
        EXPECT_EQ(tree.ToolBarEx1->actions()[4]->toolTip(), " " + line(135) + " ");
        EXPECT_EQ(tree.Priv1->text(), line(10) + " Kavio 2.09");
        EXPECT_EQ(tree.Priv2->text(), line(12) + " VESTRAN");
        EXPECT_EQ(tree.Priv3->text(), line(883) + " 17.12.2019");
        EXPECT_EQ(tree.Priv3->toolTip(), line(11) + " Kavio 2.09");
        EXPECT_EQ(tree.ListView1->headerItem()->text(3), line(16));
        EXPECT_EQ(tree.ListView1->headerItem()->text(6), line(142));
        EXPECT_EQ(tree.PopupMenuCLB22->actions()[4]->text(), QStringLiteral("item"));
        EXPECT_EQ(tree.PopupMenuCLB22->actions()[5]->text(), line(83) + "1");
        EXPECT_EQ(tree.PopupMenuCLB22->actions()[16]->text(), line(83) + "12");
        EXPECT_EQ(tree.LinkBar_FasReport->item(2)->text(),
                  line(233) + " " + line(1140) + ", " + line(389) + ", " + line(390) + ", " + line(391));
        EXPECT_EQ(tree.PageControl_Nastr->tabText(0), CenterPad(line(146), 16));
        // Carries the same version-and-date text that Priv3 received.
        EXPECT_EQ(tree.CheckRadio_DatPoslProfIsp->text(), line(538) + ". " + tree.Priv3->text());
        EXPECT_EQ(tree.Button_Fail_Kl->text(), line(171));
        EXPECT_EQ(tree.ComboBoxEx_Dolz->itemText(3), line(843));
        EXPECT_EQ(tree.ColorButton_K2->text(), " " + line(41));
        EXPECT_EQ(tree.CheckBox_NadbObslu_NV->text(), line(524) + " " + line(299));
        EXPECT_EQ(tree.ColorButton_IzmenK->text(), " " + line(340) + " / " + line(341));
        EXPECT_EQ(tree.Label_ZK->text(), line(1068) + ": ");
        EXPECT_EQ(tree.Button_Vostanov->text(), line(1107));
        EXPECT_EQ(TheLangState().PasswordDialogPrompt, line(208) + ": ");
        EXPECT_EQ(TheLangState().PasswordDialogCaption, line(279));
    }
    // The texts themselves.
    EXPECT_EQ(GetLangLine(130), QStringLiteral("Print Check"));
    ResetLangState();
    TheSettings().LangIndex = 0;
    CaptionTree tree;
    ApplyLanguage(&tree.root);
    EXPECT_EQ(tree.ButtonLabel_Chek->text(), QStringLiteral(u"Печать Чека"));
    EXPECT_EQ(tree.ColorButton_K2->text(), QStringLiteral(u" Кухня"));
}

TEST_F(LangTest, TooLongCaptionEndsThePassWithTheBilingualError) {
    // Line 10 has room for 50 characters on the welcome button.
    QStringList lines = BuiltInLangTable(1);
    lines[10] = QString(60, QLatin1Char('w'));
    WriteLangFile(file("long.lng"), lines);
    TheSettings().LangFile = QStringLiteral("long.lng");

    CaptionTree tree;
    ApplyLanguage(&tree.root);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, ErrorText(11));
    EXPECT_EQ(TheDialogExchange().LangError, 5);
    // Rows before it are in the new language, it and all later ones keep theirs.
    EXPECT_EQ(tree.Priv2->text(), lines[12] + " VESTRAN");
    EXPECT_EQ(tree.Priv1->text(), QStringLiteral("design"));
    EXPECT_EQ(tree.Priv3->text(), QStringLiteral("design"));
    EXPECT_EQ(tree.Button_Vostanov->text(), QStringLiteral("design"));
    // The file itself is in force: only the pass stopped.
    EXPECT_EQ(TheSettings().LangFile, QStringLiteral("long.lng"));
    EXPECT_EQ(GetLangLine(130), QStringLiteral("Print Check"));
}

TEST_F(LangTest, ShortFileAppliesCaptionsUpToItsEnd) {
    // The first 300 English lines: a file this short is accepted with no message.
    QStringList lines = BuiltInLangTable(1).mid(0, 300);
    WriteLangFile(file("short.lng"), lines);
    TheSettings().LangFile = QStringLiteral("short.lng");
    CaptionTree tree;
    ApplyLanguage(&tree.root);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The first row whose line lies beyond the file ends the pass.
    const std::span<const CaptionRow> rows = CaptionTable();
    size_t firstBeyond = 0;
    // Counts the rows whose line lies inside the file, up to the first one that does not. The pass
    // is expected to apply exactly that many.
    while (firstBeyond < rows.size() && rows[firstBeyond].line < 300)
        ++firstBeyond;
    EXPECT_EQ(ApplyCaptionPass(&tree.root), int(firstBeyond));
    EXPECT_EQ(tree.StatusPanel3->text(), lines[277] + ": " + kVendorWebAddress);
    EXPECT_EQ(tree.Priv3->text(), QStringLiteral("design")); // line 883 lies beyond
    // Memo1 holds only the file's 300 lines, so later lines read as empty.
    EXPECT_EQ(GetLangLine(889), QString());
}

TEST_F(LangTest, YazikIndexOverridesTheLanguage) {
    // The index file is looked up in the current folder. With none there, the reader gives
    // nothing, the into-index form gives 0, and nothing is applied.
    QDir::setCurrent(dir.path());
    EXPECT_FALSE(ReadYazikIndex());
    EXPECT_EQ(ReadYazikIntoLangIndex(), 0);
    EXPECT_FALSE(ApplyYazikLanguage());

    WriteYazik(file("yazik.txt"), 1);
    EXPECT_EQ(ReadYazikIndex(), 1);
    TheSettings().LangIndex = 0;
    EXPECT_TRUE(ApplyYazikLanguage());
    EXPECT_EQ(TheSettings().LangIndex, 1);
    EXPECT_EQ(GetLangLine(15), QStringLiteral("Attention"));

    // 16 and -1 are refused for applying. ReadYazikIntoLangIndex still returns the raw value but
    // leaves LangIndex at 0.
    for (qint32 wrong : {16, -1}) {
        WriteYazik(file("yazik.txt"), wrong);
        TheSettings().LangIndex = 0;
        EXPECT_FALSE(ApplyYazikLanguage());
        EXPECT_EQ(ReadYazikIntoLangIndex(), wrong);
        EXPECT_EQ(TheSettings().LangIndex, 0);
    }
    // 11 is in range: it is both returned and stored.
    WriteYazik(file("yazik.txt"), 11);
    EXPECT_EQ(ReadYazikIntoLangIndex(), 11);
    EXPECT_EQ(TheSettings().LangIndex, 11);

    QFile shortFile(file("yazik.txt"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    shortFile.write("\x01", 1);
    shortFile.close();
    // One byte is shorter than the four the index needs, so nothing is read.
    EXPECT_FALSE(ReadYazikIndex());
}

// Queued paths are consumed one per call. A file in the program folder comes back as a bare name,
// and one elsewhere as an absolute path.
TEST_F(LangTest, ChooserKeepsBareNamesForTheProgramFolder) {
    TheSettings().LangIndex = 0;
    ApplyLanguage(nullptr);
    WriteLangFile(file("ru.lng"), {QStringLiteral("x")});
    QTemporaryDir other;
    WriteLangFile(other.filePath(QStringLiteral("en.lng")), {QStringLiteral("x")});

    dialogs.files.push_back(file("ru.lng"));
    EXPECT_EQ(ChooseLanguageFile(QString()), QStringLiteral("ru.lng"));
    dialogs.files.push_back(other.filePath(QStringLiteral("en.lng")));
    EXPECT_EQ(ChooseLanguageFile(QStringLiteral("ru.lng")), QFileInfo(other.filePath("en.lng")).absoluteFilePath());
    // Cancelled or not there: the field keeps its text.
    dialogs.files.push_back(QString());
    EXPECT_EQ(ChooseLanguageFile(QStringLiteral("ru.lng")), QStringLiteral("ru.lng"));
    dialogs.files.push_back(file("missing.lng"));
    EXPECT_EQ(ChooseLanguageFile(QStringLiteral("ru.lng")), QStringLiteral("ru.lng"));

    QLineEdit edit;
    dialogs.files.push_back(file("ru.lng"));
    // The button handler writes the chooser's result into the given edit.
    Button_langClick(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("ru.lng"));
}

TEST_F(LangTest, DialogRowsSetTheWindowTitleAndStopAtTheFirstMisfit) {
    TheSettings().LangIndex = 0;
    ApplyLanguage(nullptr);
    const CaptionRow rows[] = {
        {468, 30, "TAForm10", CaptionPart::Text, 0, CaptionForm::Plain},
        {469, 30, "Label10", CaptionPart::Text, 0, CaptionForm::Plain},
        {261, 5, "Button_OK", CaptionPart::Text, 0, CaptionForm::Plain}, // "Применить" does not fit
        {262, 12, "Button_Cansel", CaptionPart::Text, 0, CaptionForm::Plain},
    };
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TAForm10"));
    auto* label = new QLabel(QStringLiteral("design"), &dialog);
    label->setObjectName(QStringLiteral("Label10"));
    auto* ok = new QPushButton(QStringLiteral("design"), &dialog);
    ok->setObjectName(QStringLiteral("Button_OK"));
    auto* cancel = new QPushButton(QStringLiteral("design"), &dialog);
    cancel->setObjectName(QStringLiteral("Button_Cansel"));

    EXPECT_EQ(ApplyCaptionRows(&dialog, rows), 2);
    EXPECT_EQ(TheDialogExchange().LangError, 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"Удаление блюда"));
    EXPECT_EQ(label->text(), GetLangLine(469));
    EXPECT_EQ(ok->text(), QStringLiteral("design"));
    EXPECT_EQ(cancel->text(), QStringLiteral("design"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, ErrorText(262));
}

TEST_F(LangTest, QtsOwnDialogsFollowTheUiLanguage) {
    const struct {
        int index;
        const char* qtCode; // "" when Qt has no texts of the language
        const char* save;   // the message box's Save button
    } cases[] = {{0, "ru", "Сохранить"}, {4, "uk", "Зберегти"}, {6, "pl", "Zachowaj"},
                 {1, "en", "Save"},      {9, "", "Save"},       {0, "ru", "Сохранить"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TheSettings().LangIndex = quint8(c.index);
        ApplyLanguage(nullptr);
        EXPECT_EQ(QtTranslationsInForce(), QString::fromLatin1(c.qtCode));
        QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                        QMessageBox::Save | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Save)->text().remove(u'&'), QString::fromUtf8(c.save));
    }
    // The printer chooser: Qt's Russian texts, and a confirm button that
    // chooses rather than prints.
    QStringList buttons;
    // The handler records the printer dialog's buttons without ampersands and rejects it, so
    // showPrintDialog returns false.
    dialogs.dialogHandlers.push_back([&](QDialog& d) {
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            buttons << b->text().remove(u'&');
        return int(QDialog::Rejected);
    });
    SystemPrinterService printers;
    EXPECT_FALSE(printers.showPrintDialog());
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(',').toStdString();
    EXPECT_TRUE(buttons.contains(GetLangLine(261))) << buttons.join(',').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Print")));
    EXPECT_FALSE(buttons.contains(QStringLiteral("Печать")));
    ApplyQtTranslations(QString());
}

TEST_F(LangTest, MessageBoxesPromptsAndDialogsOpenOverTheProgramsWindow) {
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    QtDialogService real;
    QList<QWidget*> parents;
    // Each call queues one zero-delay check that runs inside the next modal loop. It records the
    // parent of the active modal widget and closes it when it is a QDialog, so each of the three
    // calls below returns.
    auto watch = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            parents << (shown ? shown->parentWidget() : nullptr);
            if (auto* d = qobject_cast<QDialog*>(shown))
                d->done(QDialog::Rejected);
        });
    };
    watch();
    real.message(MessageRequest{QStringLiteral("Внимание"), QStringLiteral("Текст")});
    watch();
    QString value;
    real.inputQuery(QStringLiteral("Вход"), QStringLiteral("Пароль: "), value);
    // Made without a parent. exec is expected to place it over the main window while it runs and
    // to take that parent away afterwards.
    QDialog own; // a dialog made without a parent
    watch();
    real.exec(own);
    EXPECT_EQ(parents, (QList<QWidget*>{&window, &window, &window}));
    EXPECT_EQ(own.parentWidget(), nullptr); // given back after its run
}
