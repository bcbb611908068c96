// The help as it is shipped (docs/help, installed as help/ of the program
// folder): every link and every picture of every page leads to a file that is
// there, every page can be reached from the contents, both languages have the
// same pages, and the pages "Помощь" opens in each work mode exist.
#include "platform/desktop/help_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// The help is read from the source tree's docs folder, so these tests check the files as they
// stand in the repository, not an installed copy; every path below is built from this folder.
const QDir kProgramFolder(QStringLiteral(KAVIO_SOURCE_DIR "/docs"));

// Returns the whole file decoded as UTF-8, or an empty string when the file cannot be opened or
// holds any invalid UTF-8 sequence, so callers treat an empty result as unreadable.
QString PageText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(f.readAll());
    // hasError is checked only after the whole buffer is decoded, so one bad byte sequence
    // anywhere in the page discards all of it.
    return utf8.hasError() ? QString() : text;
}

// The targets of the page's href and src attributes, as written.
QStringList Targets(const QString& text) {
    // Being static, the pattern is compiled once; only double-quoted values are captured, and
    // capture 1 is the text between the quotes, so an empty attribute gives an empty target.
    static const QRegularExpression attribute(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QStringList out;
    for (auto it = attribute.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Lists only the .html files directly inside help/<lang>, sorted by name so that two languages'
// lists can be compared with ==; subfolders are not entered.
QStringList PagesOf(const QString& lang) {
    return QDir(kProgramFolder.filePath(QStringLiteral("help/") + lang))
        .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

TEST(HelpPages, EveryLinkAndPictureOfEveryPageIsThere) {
    // Subdirectories makes the walk reach every language folder under help, so each page of each
    // language is checked.
    QDirIterator it(kProgramFolder.filePath(QStringLiteral("help")), {QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int pages = 0, links = 0, pictures = 0;
    while (it.hasNext()) {
        const QString page = it.next();
        SCOPED_TRACE(kProgramFolder.relativeFilePath(page).toStdString());
        ++pages;
        const QString text = PageText(page);
        // ASSERT ends the test at the first unreadable page, because every check below would
        // otherwise run on an empty text.
        ASSERT_FALSE(text.isEmpty()) << "not readable as UTF-8";
        // The language is the name of the page's own folder, so help/en/x.html must declare <html
        // lang="en">.
        const QString lang = QFileInfo(page).dir().dirName();
        EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"%1\">").arg(lang)));
        EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(text.contains(QStringLiteral("<title>")));
        for (const QString& target : Targets(text)) {
            SCOPED_TRACE(target.toStdString());
            // Nothing outside the help: no web address, no absolute path.
            EXPECT_FALSE(target.contains(QLatin1Char(':')) || target.startsWith(QLatin1Char('/')));
            // The fragment after '#' is dropped and the rest is resolved against the page's
            // folder, so "kitchen.html#top" on help/ru/index.html means help/ru/kitchen.html.
            const QString file = QFileInfo(page).dir().filePath(target.section(QLatin1Char('#'), 0, 0));
            // cleanPath folds ".." segments, so a target such as "../../x" that climbs out of help
            // fails the prefix check below.
            const QString inFolder = QDir::cleanPath(file);
            EXPECT_TRUE(inFolder.startsWith(kProgramFolder.filePath(QStringLiteral("help/"))));
            // An ASSERT, since a missing file would make the picture checks meaningless.
            ASSERT_TRUE(QFileInfo(file).isFile());
            // Only .png targets count as pictures and must load at least 200 pixels wide; every
            // other target counts as a link.
            if (target.endsWith(QLatin1String(".png"))) {
                ++pictures;
                const QImage picture(file);
                EXPECT_FALSE(picture.isNull());
                EXPECT_GE(picture.width(), 200);
            } else {
                ++links;
            }
        }
    }
    // Lower bounds keep an empty or cut-down help folder from passing with nothing checked.
    EXPECT_GE(pages, 40);
    EXPECT_GT(links, pages);
    EXPECT_GE(pictures, 20);
}

TEST(HelpPages, BothLanguagesHaveTheSamePagesAndEachIsReachedFromTheContents) {
    const QStringList russian = PagesOf(QStringLiteral("ru"));
    // Same file names in the same sorted order in both languages.
    EXPECT_EQ(russian, PagesOf(QStringLiteral("en")));
    for (const char* lang : {"ru", "en"}) {
        SCOPED_TRACE(lang);
        const QDir folder(kProgramFolder.filePath(QStringLiteral("help/") + QLatin1String(lang)));
        // Breadth-first walk from the contents: reached holds each page already seen, next is the
        // queue of pages still to read.
        QSet<QString> reached{QStringLiteral("index.html")};
        QStringList next{QStringLiteral("index.html")};
        while (!next.isEmpty()) {
            for (const QString& target : Targets(PageText(folder.filePath(next.takeFirst())))) {
                const QString name = target.section(QLatin1Char('#'), 0, 0);
                // Only page names in the same folder are followed; the reached check keeps a page
                // from being queued twice, so link cycles end.
                if (name.endsWith(QLatin1String(".html")) && !name.contains(QLatin1Char('/')) &&
                    !reached.contains(name)) {
                    reached << name;
                    next << name;
                }
            }
        }
        // The Russian list serves for both languages because of the equality above; an unreached
        // page, or a link to a page that is not in the folder, makes the sets differ.
        EXPECT_EQ(QSet<QString>(russian.begin(), russian.end()), reached);
    }
}

TEST(HelpPages, ThePagesOfTheWorkModesAreThereInBothLanguages) {
    for (int lang : {0, 1})
        for (const char* page : {"index", "back_office", "hall", "kitchen", "cashdesk", "settings"}) {
            SCOPED_TRACE(HelpPagePath(lang, QLatin1String(page)).toStdString());
            // HelpPagePath gives a path relative to the docs folder here, for language index 0 or
            // 1 and a page stem.
            EXPECT_TRUE(QFileInfo(kProgramFolder.filePath(HelpPagePath(lang, QLatin1String(page)))).isFile());
        }
    // Index 0 opens the Russian contents and index 1 the English.
    EXPECT_EQ(HelpFileName(0), QStringLiteral("help/ru/index.html"));
    EXPECT_EQ(HelpFileName(1), QStringLiteral("help/en/index.html"));
}

} // namespace
