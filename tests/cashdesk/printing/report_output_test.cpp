// The common variables, printing or previewing a report, the check
// templates of the settings (bare names in the program folder, missing and
// damaged files), the template file choice and the report windows' language.
#include "printing_fixture.h"

#include "core/model/exchange.h"
#include "core/settings/local_config.h"
#include "shell/lang/lang.h"

#include <QFile>
#include <QLineEdit>

namespace {
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

TEST_F(PrintingTest, CommonVariables) {
    Settings& s = TheSettings();
    s.Name_Firm = QStringLiteral("ООО «Вкус»");
    s.Dolz1 = QStringLiteral("Директор");
    s.FIO3 = QStringLiteral("O'Brien");
    s.Dob_DE = true;
    s.ShriftOtch = 1;
    SetReportFontList([] { return QStringList{QStringLiteral("Arial"), QStringLiteral("DejaVu Serif")}; });
    TheDialogExchange().PeriodStart = ToDateTime(QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
    TheDialogExchange().PeriodEnd = ToDateTime(QDateTime(QDate(2026, 1, 3), QTime(9, 59, 59)));
    Report& r = TheReportComponents().frxReport_KratKas;
    r.ReportName = QStringLiteral("Краткое");
    SetReportVariables(r);
    const QDate today = QDate::currentDate();
    const std::pair<const char*, QString> vars[] = {
        {"Name_Firm", QStringLiteral("ООО «Вкус»")},
        {"DOLZN1", QStringLiteral("Директор")},
        {"FIO_DOLZN3", QStringLiteral("O'Brien")},
        {"TekGod", QString::number(today.year())},
        {"BudGod", QString::number(today.year() + 1)},
        {"TekDen", today.toString(QStringLiteral("dd"))},
        {"Zakr", QStringLiteral("Краткое")},
        {"DatZ", QStringLiteral("02.01.2026  10:00:00 - 03.01.2026  09:59:59")},
        {"den_ed", QStringLiteral("руб.")},
        {"srrrr", QStringLiteral("DejaVu Serif")},
        {"Nk_kl", QStringLiteral("Количество")},
        {"Nk_Avans", QStringLiteral("Аванс / Бонус")},
        {"Nk_KonRab", GetLangLine(1440)},
    };
    for (const auto& [name, value] : vars)
        EXPECT_EQ(Var(r, name), QuoteText(value)) << name;
    EXPECT_EQ(r.ReportFont, QStringLiteral("DejaVu Serif"));
    // Out of the list: the kept font name.
    s.ShriftOtch = 5;
    SetReportVariables(r);
    EXPECT_EQ(Var(r, "srrrr"), QuoteText(QStringLiteral("MS Sans Serif")));
    // The font's kept name decides over the index, which names another font
    // here; a kept name this computer lacks gives the kept font name.
    s.ShriftOtch = 0;
    SetReportFontSetting(QStringLiteral("DejaVu Serif"));
    SetReportVariables(r);
    EXPECT_EQ(r.ReportFont, QStringLiteral("DejaVu Serif"));
    SetReportFontSetting(QStringLiteral("Tahoma"));
    SetReportVariables(r);
    EXPECT_EQ(r.ReportFont, QStringLiteral("MS Sans Serif"));
    SetReportFontSetting(QString());
    SetReportFontList({});
}

TEST_F(PrintingTest, PrintOrPreview) {
    Report& r = TheReportComponents().frxReport_ChekZal;
    r.Copies = 5;
    TheSettings().PrinterOtchet = QStringLiteral("Reports");
    toScreen = false;
    PrintOrPreviewReport(r);
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.printerName, QStringLiteral("Reports"));
    EXPECT_EQ(sink.jobs[0].job.copies, 1);
    EXPECT_TRUE(dialogs.dialogs.isEmpty());

    // A printer that is not there: the preview instead.
    TheSettings().PrinterOtchet = QStringLiteral("Gone");
    PrintOrPreviewReport(r);
    EXPECT_EQ(dialogs.dialogs, QStringList{QStringLiteral("ReportPreview")});
    // Output to the screen: the preview, nothing printed.
    toScreen = true;
    PrintOrPreviewReport(r);
    EXPECT_EQ(dialogs.dialogs.size(), 2);
    EXPECT_EQ(sink.jobs.size(), 1u);
}

TEST_F(PrintingTest, LoadCheckTemplates) {
    // A good template with a marker memo, a damaged one, and names that
    // try to leave the program folder.
    QByteArray good = "<kavio-report version=\"1\"><page height=\"0\"><band kind=\"report-title\" name=\"T\">"
                      "<memo name=\"Mine\" width=\"40\">mine</memo></band></page></kavio-report>";
    WriteFile(dir.filePath(QStringLiteral("mine.fr3")), good);
    WriteFile(dir.filePath(QStringLiteral("bad.fr3")), "<kavio-report version=\"1\"><page><band");
    Settings& s = TheSettings();
    s.Kl = QStringLiteral(" mine.fr3 ");
    s.Ost = QStringLiteral("missing.fr3");
    s.Dost = QStringLiteral("..\\..\\etc\\mine.fr3"); // used as the bare name in the program folder
    s.ZK = QStringLiteral("bad.fr3");
    s.Cenik = QStringLiteral("   ");
    s.VozvraTov = QStringLiteral("/etc/passwd");
    LoadCheckTemplates();
    EXPECT_NE(TheReportComponents().frxReport_ChekZal.findObject(QStringLiteral("Mine")), nullptr);
    EXPECT_NE(TheReportComponents().frxReport_ChekDost.findObject(QStringLiteral("Mine")), nullptr);
    EXPECT_EQ(TheReportComponents().frxReport_ChekDost.loadedFile(), dir.filePath(QStringLiteral("mine.fr3")));
    EXPECT_EQ(s.Ost, QString());
    EXPECT_EQ(s.Cenik, QString());
    EXPECT_EQ(s.VozvraTov, QString()); // no "passwd" in the program folder
    // The damaged file: said once, the built-in layout stays, the name is kept.
    EXPECT_EQ(s.ZK, QStringLiteral("bad.fr3"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("bad.fr3")));
    EXPECT_TRUE(TheReportComponents().frxReport_ZakitKassi.loadedFile().isEmpty());

    // The file gone at the next load: the setting is emptied, the loaded
    // layout stays for the run.
    QFile::remove(dir.filePath(QStringLiteral("mine.fr3")));
    LoadCheckTemplates();
    EXPECT_EQ(s.Kl, QString());
    EXPECT_NE(TheReportComponents().frxReport_ChekZal.findObject(QStringLiteral("Mine")), nullptr);
}

TEST_F(PrintingTest, TemplateNamesStayInTheirFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"check.fr3", "check.fr3"},
        {"  check.fr3 ", "check.fr3"},
        {"C:\\Kavio\\check.fr3", "check.fr3"},
        {"../../etc/passwd", "passwd"},
        {"sub\\..\\..\\x.fr3", "x.fr3"},
        {"..", ""},
        {"", ""},
        {"dir/", ""},
    };
    for (const auto& [stored, bare] : cases) {
        const QString path = TemplateFilePath(dir.path(), QString::fromLatin1(stored));
        EXPECT_EQ(path, *bare ? dir.filePath(QString::fromLatin1(bare)) : QString()) << stored;
    }
}

TEST_F(PrintingTest, ChooseTemplateFile) {
    QLineEdit edit;
    WriteFile(dir.filePath(QStringLiteral("check.fr3")), "x");
    QTemporaryDir other;
    WriteFile(other.filePath(QStringLiteral("elsewhere.fr3")), "x");
    dialogs.files.push_back(dir.filePath(QStringLiteral("check.fr3")));
    ChooseTemplateFile(QStringLiteral("Открыть файл чека"), &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("check.fr3"));
    // Cancelled, a file that is not there, a file outside the program folder: nothing changes.
    dialogs.files.push_back(QString());
    dialogs.files.push_back(dir.filePath(QStringLiteral("none.fr3")));
    dialogs.files.push_back(other.filePath(QStringLiteral("elsewhere.fr3")));
    for (int i = 0; i < 3; ++i)
        ChooseTemplateFile(QStringLiteral("Открыть файл чека"), &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("check.fr3"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("elsewhere.fr3")));
}

TEST_F(PrintingTest, ReportWindowsLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"English.frc", "Close"},     {"Polish.frc", "Zamknij"},  {"Ukrainian.frc", "Закрити"},
        {"Bulgarian.frc", "Затвори"}, {"Russian.frc", "Закрыть"}, {"Klingon.frc", "Закрыть"},
    };
    for (const auto& [file, close] : cases) {
        TheLangState().ReportLanguageFile = QString::fromLatin1(file);
        ApplyReportLanguage();
        EXPECT_EQ(ReportText("preview.close"), QString::fromUtf8(close)) << file;
    }
    // The preview follows a language chosen after the texts were loaded.
    TheLangState().ReportLanguageFile = QStringLiteral("Polish.frc");
    toScreen = true;
    PrintOrPreviewReport(TheReportComponents().frxReport_ChekZal);
    EXPECT_EQ(ReportText("preview.close"), QStringLiteral("Zamknij"));
    // A file of that name in the program folder wins over the built-in one.
    WriteFile(dir.filePath(QStringLiteral("English.frc")), "preview.close=Shut\n");
    TheLangState().ReportLanguageFile = QStringLiteral("English.frc");
    ApplyReportLanguage();
    EXPECT_EQ(ReportText("preview.close"), QStringLiteral("Shut"));
}

// The program's reset puts the report texts back to Russian; the next preview
// in the same language loads that language again.
TEST_F(PrintingTest, ReportWindowsLanguageIsLoadedAgainAfterTheProgramReset) {
    TheLangState().ReportLanguageFile = QStringLiteral("Polish.frc");
    toScreen = true;
    PrintOrPreviewReport(TheReportComponents().frxReport_ChekZal);
    ASSERT_EQ(ReportText("preview.close"), QStringLiteral("Zamknij"));

    ResetProgramState();
    EXPECT_EQ(ReportText("preview.close"), QStringLiteral("Закрыть"));
    SetExeDir(dir.path());
    SetPrintSink(&sink);
    SetReportOutputToScreen([this] { return toScreen; });
    TheLangState().ReportLanguageFile = QStringLiteral("Polish.frc");
    PrintOrPreviewReport(TheReportComponents().frxReport_ChekZal);
    EXPECT_EQ(ReportText("preview.close"), QStringLiteral("Zamknij"));
}
