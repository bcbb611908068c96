// The libraries the installer checks for are those the built program needs,
// and a missing one is named by its package.
#include "setup/install/system_libraries.h"
#include "setup/wizard/setup_start.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(SystemLibraries, EveryLibraryTheProgramNeedsIsChecked) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(KAVIO_PROGRAM_FILE)});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString out = QString::fromUtf8(readelf.readAllStandardOutput());
    QStringList checked;
    for (const SystemLibrary& l : ProgramLibraries())
        checked << l.file;
    // The C and C++ runtimes come with every system.
    const QRegularExpression runtime(QStringLiteral("^(libc|libm|libstdc\\+\\+|libgcc_s|ld-linux.*)\\.so"));
    const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    int count = 0;
    for (auto it = needed.globalMatch(out); it.hasNext();) {
        const QString soname = it.next().captured(1);
        ++count;
        if (!runtime.match(soname).hasMatch()) {
            EXPECT_TRUE(checked.contains(soname)) << soname.toStdString();
        }
    }
    EXPECT_GT(count, 5);
    // Here, where the program was built, nothing is missing.
    EXPECT_EQ(MissingPackages(), QStringList());
}

TEST(SystemLibraries, MissingOnesAreNamedByTheirPackages) {
    const QStringList missing = MissingPackages(
        [](const SystemLibrary& l) { return l.file != QLatin1String("libfbclient.so.2") && !l.plugin; });
    EXPECT_EQ(missing, (QStringList{QStringLiteral("libqt6sql6-ibase"), QStringLiteral("libfbclient2")}));
    EXPECT_EQ(MissingPackagesNote(missing),
              QStringLiteral("Для работы программы нужны пакеты системы, которые не установлены: "
                             "libqt6sql6-ibase, libfbclient2.\nУстановите их командой: sudo apt-get install "
                             "libqt6sql6-ibase libfbclient2"));
    EXPECT_EQ(MissingPackagesNote({}), QString());
}

} // namespace
