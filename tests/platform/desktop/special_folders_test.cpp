#include "platform/desktop/key_store.h"
#include "platform/desktop/special_folders.h"

#include "core/text/ui_text.h"
#include "support/documents_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A user of our own: HOME and the XDG folders in a temporary folder, the
// documents folder renamed through user-dirs.dirs as a desktop does it.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        language(QStringLiteral("Закрытие кассы и Отчёты"));
    }
    void TearDown() override { SetUiLineProvider({}); }
    void language(const QString& line136) {
        SetUiLineProvider([line136](int n) { return n == 136 ? line136 : QString(); });
    }
    QString home(const QString& rel) const { return home_.path() + QLatin1Char('/') + rel; }
    static QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    DocumentsHome home_{QStringLiteral("Dokumente"), QStringLiteral("Schreibtisch"), false};
};

TEST_F(DesktopTest, SpecialFoldersFollowTheUserDirs) {
    // The ids follow the renamed folders, and an id with no mapping gives an empty path.
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), home("Dokumente"));
    EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home("Schreibtisch"));
    EXPECT_EQ(SpecialFolderPath(CSIDL_PROGRAMS), home(".local/share/applications"));
    EXPECT_TRUE(SpecialFolderPath(9999).isEmpty());
}

TEST_F(DesktopTest, FirstCallMakesFolderAndLinkSecondMakesNothing) {
    const QString name = QStringLiteral("Закрытие кассы и Отчёты Kavio 2.09");
    const QString folder = EnsureDocumentsFolder();
    EXPECT_EQ(folder, home("Dokumente/") + name);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString link = home("Schreibtisch/") + name + QStringLiteral(".desktop");
    ASSERT_TRUE(QFileInfo::exists(link));
    const QString entry = read(link);
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n"))) << entry.toStdString();
    // Each line must appear whole in the entry; the URL is fully encoded, so the Cyrillic letters
    // and spaces in the path are percent-encoded.
    for (const QString& line : {QStringLiteral("Type=Link"),
                                QStringLiteral("URL=") + QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded),
                                QStringLiteral("Name=") + name, QStringLiteral("Comment=Kavio 2.09   VESTRAN")})
        EXPECT_TRUE(entry.split(QLatin1Char('\n')).contains(line)) << line.toStdString() << "\n" << entry.toStdString();
    // The owner's execute bit is set on the link.
    EXPECT_TRUE(QFileInfo(link).permissions() & QFileDevice::ExeOwner);

    // The folder exists now: nothing is made again, not even a deleted link.
    ASSERT_TRUE(QFile::remove(link));
    // Only the folder's existence is checked, so a removed link is not recreated and no second
    // folder appears.
    EXPECT_EQ(EnsureDocumentsFolder(), folder);
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_EQ(QDir(home("Dokumente")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(DesktopTest, LanguageSwitchMakesTheNewNames) {
    const QString russian = EnsureDocumentsFolder();
    // The slash becomes an underscore, and both language folders and both links stay side by side.
    language(QStringLiteral("Cash close/Reports")); // a separator in the UI line
    const QString english = EnsureDocumentsFolder();
    EXPECT_NE(english, russian);
    EXPECT_EQ(english, home("Dokumente/Cash close_Reports Kavio 2.09"));
    EXPECT_TRUE(QFileInfo(english).isDir());
    EXPECT_TRUE(QFileInfo(russian).isDir());
    EXPECT_TRUE(QFileInfo::exists(home("Schreibtisch/Cash close_Reports Kavio 2.09.desktop")));
    EXPECT_EQ(QDir(home("Schreibtisch")).entryList(QDir::Files).size(), 2);
}

TEST_F(DesktopTest, FailedFolderCreationIsReported) {
    QFile blocker(home("Dokumente")); // a file where the documents folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file occupying the documents path makes creation throw before the desktop folder is
    // touched.
    EXPECT_THROW(EnsureDocumentsFolder(), DesktopError);
    EXPECT_FALSE(QFileInfo::exists(home("Schreibtisch")));
}

TEST_F(DesktopTest, UnwritableDesktopIsReported) {
    QDir(home_.path()).mkpath("Dokumente");
    QFile blocker(home("Schreibtisch"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The documents folder already exists here, so the throw comes from the blocked desktop alone.
    EXPECT_THROW(EnsureDocumentsFolder(), DesktopError);
}

TEST_F(DesktopTest, ProgramLinkRunsItsTargetInItsFolder) {
    const QString link = home(".local/share/applications/Kavio 2.09.desktop"); // the folder is one level new
    QDir(home_.path()).mkpath(".local/share");
    // The target's space, quotes and percent sign and the comment's line break each need their own
    // escaping in the entry.
    CreateShellLink(QStringLiteral("/opt/my kavio"), QStringLiteral("/opt/my kavio/Kavio \"100%\""),
                    QStringLiteral("Kavio 2.09\nPOS"), link);
    const QStringList lines = read(link).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    // A percent sign in the program's path: the shell starts it, as GLib
    // looks the first argument up before it turns "%%" into "%".
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=sh -c \"exec \\\\\"\\\\$0\\\\\" \\\\\"\\\\$@\\\\\"\" "
                                              "\"/opt/my kavio/Kavio \\\\\"100%%\\\\\"\"")))
        << lines.join('\n').toStdString();
    // Path is the folder passed first; Name takes the comment's first line, and Comment keeps the
    // line break written as \n.
    EXPECT_TRUE(lines.contains(QStringLiteral("Path=/opt/my kavio")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Kavio 2.09")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Comment=Kavio 2.09\\nPOS")));

    // Without one the program is the first argument itself; an icon and the
    // menu's categories when given.
    LinkExtras extras;
    extras.icon = QStringLiteral("/opt/my kavio/Kavio209.svg");
    extras.categories = QStringLiteral("Office;Finance;");
    // With no percent sign the target is quoted directly, and the dollar sign is escaped instead
    // of being passed through sh -c.
    CreateShellLink(QStringLiteral("/opt/my kavio"), QStringLiteral("/opt/my kavio/Kavio $1"), QString(), link, extras);
    const QStringList plain = read(link).split(QLatin1Char('\n'));
    EXPECT_TRUE(plain.contains(QStringLiteral("Exec=\"/opt/my kavio/Kavio \\\\$1\"")))
        << plain.join('\n').toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("Icon=/opt/my kavio/Kavio209.svg")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Categories=Office;Finance;")));
}

TEST(SafeFileNamePart, ReplacesWhatAFileNameCannotHold) {
    // Reserved characters, tabs and line breaks become underscores, surrounding spaces and
    // trailing dots go, ".." becomes "_", "../../etc" keeps no separator, and empty stays empty.
    const QPair<QString, QString> cases[] = {
        {QStringLiteral("Закрытие кассы и Отчёты"), QStringLiteral("Закрытие кассы и Отчёты")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j")},
        {QStringLiteral("line\nbreak\ttab"), QStringLiteral("line_break_tab")},
        {QStringLiteral("  Reports... "), QStringLiteral("Reports")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("../../etc"), QStringLiteral(".._.._etc")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SafeFileNamePart(in), out) << in.toStdString();
}

TEST_F(DesktopTest, KeyStoreKeepsValuesPerKey) {
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kavio 2.09");
    // Reading an absent value gives an empty string.
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::CurrentUser, key, QStringLiteral("Nazva_Papki")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(KeyStorePath())); // reading creates nothing
    EXPECT_EQ(KeyStorePath(), home(".config/kavio/keystore.ini"));

    ASSERT_TRUE(WriteRegistryString(RegistryRoot::CurrentUser, key, QStringLiteral("Nazva_Papki"),
                                    QStringLiteral("Kavio 2.09")));
    ASSERT_TRUE(WriteRegistryString(RegistryRoot::CurrentUser, key, QStringLiteral("UninstallString"),
                                    QStringLiteral("/opt/kavio/Uninstall_Kavio 2.09")));
    ASSERT_TRUE(WriteRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Other"),
                                    QStringLiteral("Nazva_Papki"), QStringLiteral("other")));
    // The same key however its separators are written; another root is another key.
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, key + QStringLiteral("\\"), QStringLiteral("Nazva_Papki")),
              QStringLiteral("Kavio 2.09"));
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("Nazva_Papki")).isEmpty());
    // Only the two names written under this key are listed, not the one under Software\Other.
    EXPECT_EQ(RegistryValueNames(RegistryRoot::CurrentUser, key),
              (QStringList{QStringLiteral("Nazva_Papki"), QStringLiteral("UninstallString")}));

    // Deleting removes every value of the key and leaves the other key's value in place.
    ASSERT_TRUE(DeleteRegistryKey(RegistryRoot::CurrentUser, key));
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::CurrentUser, key, QStringLiteral("UninstallString")).isEmpty());
    EXPECT_TRUE(RegistryValueNames(RegistryRoot::CurrentUser, key).isEmpty());
    EXPECT_EQ(
        ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Other"), QStringLiteral("Nazva_Papki")),
        QStringLiteral("other"));
}

} // namespace
