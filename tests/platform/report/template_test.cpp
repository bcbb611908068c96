// The template format: what is written reads back the same; damaged,
// foreign, huge and entity-laden files are refused with a message and the
// layout in force stays.
#include "report_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// A template that sets something in each part the format writes: a variable's start value, a data
// set, the page size and left margin, a group-header band whose condition holds quoted entities, a
// memo with font, alignment, frame and flags, a line and a chart. The refusal test below also cuts
// it at 300 bytes and loads it as the layout in force.
const char* kSmall =
    "<kavio-report version=\"1\" title=\"t\"><variable name=\"V\" value=\"'x'\"/><dataset name=\"D\"/>"
    "<page name=\"Page1\" width=\"80\" height=\"0\" margin-left=\"2\">"
    "<band kind=\"group-header\" name=\"G\" height=\"6\" condition=\"D.&quot;g&quot;\">"
    "<memo name=\"M\" x=\"1\" y=\"2\" width=\"30\" height=\"4\" font=\"DejaVu Sans\" size=\"11\" bold=\"true\" "
    "align=\"right\" valign=\"center\" stretch=\"true\" report-font=\"true\" frame=\"left,bottom\" visible=\"false\">"
    "a &amp; [V]\nb</memo>"
    "<line name=\"L\" x=\"0\" y=\"5\" width=\"70\" height=\"0\" line-width=\"0.5\"/>"
    "<chart name=\"C\" x=\"0\" y=\"0\" width=\"50\" height=\"30\" dataset=\"D\" label-field=\"a\" value-field=\"b\"/>"
    "</band></page></kavio-report>";
} // namespace

TEST(ReportTemplate, WrittenTemplateReadsBackTheSame) {
    ReportLayout a;
    QString error;
    ASSERT_TRUE(ReadReportTemplate(kSmall, a, error)) << error.toStdString();
    ReportLayout b;
    // The second read takes the text written from the first, so the comparison that follows checks
    // that writing is stable: a layout read back writes the same bytes again.
    ASSERT_TRUE(ReadReportTemplate(WriteReportTemplate(a), b, error)) << error.toStdString();
    EXPECT_EQ(WriteReportTemplate(a), WriteReportTemplate(b));
    ASSERT_EQ(b.pages.size(), 1u);
    const ReportBand& band = *b.pages[0]->bands[0];
    EXPECT_EQ(band.kind, BandKind::GroupHeader);
    EXPECT_EQ(band.condition, QStringLiteral("D.\"g\""));
    const ReportObject& m = *band.objects[0];
    // The entity and the newline inside the memo element come back as plain characters in the
    // text.
    EXPECT_EQ(m.text, QStringLiteral("a & [V]\nb"));
    EXPECT_EQ(m.rect, QRectF(1, 2, 30, 4));
    EXPECT_TRUE(m.bold && m.stretch && m.useReportFont && !m.visible);
    EXPECT_EQ(m.align, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(m.frame, FrameLeft | FrameBottom);
    // Objects keep their file order, memo then line then chart, so the chart sits at index 2.
    EXPECT_EQ(band.objects[2]->kind, ObjectKind::Chart);
    EXPECT_EQ(b.variables.size(), 1u);
}

TEST(ReportTemplate, RefusedFilesKeepTheLayoutInForce) {
    QTemporaryDir dir;
    // The DOCTYPE declares one entity built from repeated references to another, and the memo uses
    // it; the loader has to refuse such a file.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<kavio-report version=\"1\"><page><band kind=\"header\"><memo>&b;</memo></band></page></kavio-report>";
    const std::pair<const char*, QByteArray> cases[] = {
        {"foreign.fr3",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.0\"><TfrxReportPage/></TfrxReport>"},
        {"damaged.fr3", QByteArray(kSmall).left(300)},
        {"binary.fr3", QByteArray("\x00\x01\x02PK\x03\x04garbage", 15)},
        {"entities.fr3", bomb},
        {"later.fr3", "<kavio-report version=\"2\"><page/></kavio-report>"},
        {"nopage.fr3", "<kavio-report version=\"1\"/>"},
        {"badnumber.fr3", "<kavio-report version=\"1\"><page width=\"-5\"/></kavio-report>"},
        {"badband.fr3", "<kavio-report version=\"1\"><page><band kind=\"script\"/></page></kavio-report>"},
        {"huge.fr3", QByteArray(int(kTemplateMaxBytes) + 10, ' ')},
    };
    Report r(QStringLiteral("frxReport_Test"));
    LoadXml(r, QString::fromUtf8(kSmall));
    const QByteArray before = WriteReportTemplate(r.layout());
    // Each case is written to a real file so that the error message can be checked for the file's
    // name. After each refusal the written layout must equal the one loaded before it, and
    // loadedFile stays empty because that layout came from LoadXml, not from a file.
    for (const auto& [name, data] : cases) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        try {
            r.loadFromFile(path);
            ADD_FAILURE() << name << " was loaded";
        } catch (const ReportError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << name;
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(name))) << name << ": " << e.message().toStdString();
        }
        EXPECT_EQ(WriteReportTemplate(r.layout()), before) << name;
        EXPECT_TRUE(r.loadedFile().isEmpty());
    }
    // A path with no file behind it throws too.
    EXPECT_THROW(r.loadFromFile(dir.filePath(QStringLiteral("missing.fr3"))), ReportError);
}

TEST(ReportTemplate, LoadedLayoutStaysUntilTheNextLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ok.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSmall);
    f.close();
    Report r;
    r.loadFromFile(path);
    EXPECT_EQ(r.loadedFile(), path);
    ASSERT_NE(r.findObject(QStringLiteral("m")), nullptr); // objects found without case
    QFile::remove(path);
    EXPECT_NE(r.findObject(QStringLiteral("M")), nullptr); // the file gone, the layout stays
    // Start values of the template's variables do not overwrite the program's.
    r.setVariable(QStringLiteral("V"), QStringLiteral("'mine'"));
    // The saved file holds a start value for V, yet after the reload variable() must still give
    // the value set through setVariable.
    r.saveToFile(path);
    r.loadFromFile(path);
    EXPECT_EQ(r.variable(QStringLiteral("V")), QStringLiteral("'mine'"));
}
