// Files the program writes into its own folder (language files, templates,
// device journals and state) are the owner's alone; a document exported to a
// folder elsewhere gets the rights the user's umask gives.
#include "core/base/file_rights.h"
#include "core/base/paths.h"
#include "platform/devices/emulators/emulator_journal.h"
#include "platform/report/report.h"
#include "platform/report/report_export.h"
#include "platform/report/prepared_report.h"
#include "shell/lang/lang.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

mode_t Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(FileRights, OwnerOnlyInTheProgramFolderUmaskElsewhere) {
    QTemporaryDir program, elsewhere;
    ASSERT_TRUE(program.isValid() && elsewhere.isValid());
    SetExeDir(program.path());
    const mode_t old = ::umask(022);
    struct Case {
        const char* what;
        std::function<QString(const QString& folder)> write; // returns the path written
    } cases[] = {
        {"language file",
         [](const QString& f) {
             const QString p = f + QStringLiteral("/yazik_en.txt");
             EXPECT_TRUE(WriteLanguageFile(p, {QStringLiteral("English")}));
             return p;
         }},
        {"device journal",
         [](const QString& f) {
             EmulatorJournal j(f + QStringLiteral("/devices"), QStringLiteral("fiscal"));
             EXPECT_TRUE(j.append(QJsonObject{{QStringLiteral("op"), QStringLiteral("sale")}}));
             return j.journalPath();
         }},
        {"device state",
         [](const QString& f) {
             EmulatorJournal j(f + QStringLiteral("/devices"), QStringLiteral("fiscal"));
             EXPECT_TRUE(j.saveState(QJsonObject{{QStringLiteral("receipt"), 4}}));
             return j.statePath();
         }},
        {"report template",
         [](const QString& f) {
             const QString p = f + QStringLiteral("/check.kvrep");
             Report().saveToFile(p);
             return p;
         }},
        {"PDF export",
         [](const QString& f) {
             const QString p = f + QStringLiteral("/report.pdf");
             PreparedReport r;
             r.pages.emplace_back();
             ExportPdf(r, p);
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString inside = c.write(program.path());
        ASSERT_TRUE(QFileInfo::exists(inside));
        EXPECT_EQ(Mode(inside), mode_t(0600));
        const QString outside = c.write(elsewhere.path());
        ASSERT_TRUE(QFileInfo::exists(outside));
        EXPECT_EQ(Mode(outside), mode_t(0644));
    }
    ::umask(old);
    SetExeDir(QString());
}

} // namespace
