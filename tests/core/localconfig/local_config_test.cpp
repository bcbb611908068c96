/*
 * Tests the per-installation configuration file kept in the program folder. Each fixture test
 * points the folder at a fresh temporary directory with SetExeDir and drops cached values with
 * ResetLocalConfig, so the getters DbUser, DbPassword and ServiceCode read or create the file from
 * scratch. Calling ResetLocalConfig again and then a getter acts as a restart, because the file is
 * read anew. The helpers read and plant raw file bytes to check what was stored. The last two
 * tests cover a file that exists but cannot be read, which must be left as it is.
 */
#include "core/base/paths.h"
#include "core/settings/local_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

class LocalConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        // Without this reset the getters could return values read from another test's directory.
        ResetLocalConfig();
    }
    // The reset runs again after each test because the temporary directory is removed with the
    // fixture.
    void TearDown() override { ResetLocalConfig(); }

    // EXPECT rather than ASSERT is used because gtest ASSERT macros only work in functions
    // returning void; a failed open gives an empty array.
    QByteArray FileBytes() {
        QFile f(LocalConfigPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void WriteRaw(const QByteArray& bytes) {
        QFile f(LocalConfigPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A QTemporaryDir removes itself and its contents when the fixture is destroyed, so every test
    // starts with no configuration file.
    QTemporaryDir dir;
};

// The checks mask out the User bits because Qt reports them for the current user, which here is
// the owner.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST_F(LocalConfigTest, FirstStartWritesDefaultsAndACodeForTheOwnerOnly) {
    EXPECT_EQ(DbUser(), "sysdba");
    EXPECT_EQ(DbPassword(), QString()); // no password is built in
    const QString code = ServiceCode();
    EXPECT_TRUE(IsValidServiceCode(code)) << code.toStdString();
    ASSERT_TRUE(QFile::exists(LocalConfigPath()));
    EXPECT_EQ(QFile::permissions(LocalConfigPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kOwnerOnly);
    // The code is stored as a key=value line, so the next start reads it back rather than making a
    // new one.
    EXPECT_TRUE(FileBytes().contains("ServiceCode=" + code.toUtf8()));

    // The code stays the same at the next start.
    ResetLocalConfig();
    EXPECT_EQ(ServiceCode(), code);
}

TEST_F(LocalConfigTest, CodesDifferBetweenInstallations) {
    QSet<QString> codes;
    for (int i = 0; i < 20; ++i) {
        const QString c = NewServiceCode();
        ASSERT_TRUE(IsValidServiceCode(c)) << c.toStdString();
        codes.insert(c);
    }
    // Twenty calls must give twenty distinct codes; any duplicate leaves fewer than 20 in the set.
    EXPECT_EQ(codes.size(), 20);
}

TEST_F(LocalConfigTest, CredentialsSurviveARestartWithAwkwardCharacters) {
    // The password holds '=', a backslash, a newline, a carriage return, '#' and a non-ASCII
    // letter, each of which a line-based key=value file has to store without breaking the line.
    const QString password = QStringLiteral("p=a\\ss\nwörd\r#");
    ASSERT_TRUE(SetDbCredentials(QStringLiteral("KASSA"), password));
    ResetLocalConfig();
    EXPECT_EQ(DbUser(), "KASSA");
    EXPECT_EQ(DbPassword(), password);
}

TEST_F(LocalConfigTest, BadCodeIsReplacedAndUnknownLinesAndLooseRightsAreMended) {
    // ServiceCode=12345 has only five digits, so it is not valid; FutureOption is an unknown key
    // that has to survive the rewrite.
    WriteRaw("DbUser=cashier\nServiceCode=12345\nFutureOption=on\n");
    QFile::setPermissions(LocalConfigPath(), kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    EXPECT_EQ(DbUser(), "cashier");
    EXPECT_EQ(DbPassword(), QString()); // no password is built in
    EXPECT_TRUE(IsValidServiceCode(ServiceCode()));
    EXPECT_TRUE(FileBytes().contains("FutureOption=on"));
    EXPECT_FALSE(QFile::permissions(LocalConfigPath()) & QFileDevice::ReadOther);

    // A valid file that others can read is tightened on the next start.
    QFile::setPermissions(LocalConfigPath(), kOwnerOnly | QFileDevice::ReadOther);
    ResetLocalConfig();
    EXPECT_EQ(DbUser(), "cashier");
    EXPECT_FALSE(QFile::permissions(LocalConfigPath()) & QFileDevice::ReadOther);
}

TEST_F(LocalConfigTest, NothingIsWrittenBeforeTheProgramFolderIsKnown) {
    // With the paths cleared no program folder is known, so defaults are still returned but
    // nothing may be written; the check on kavio.conf in the working directory would catch a write
    // to a relative path.
    ThePaths() = Paths{};
    EXPECT_EQ(DbUser(), "sysdba");
    EXPECT_TRUE(IsValidServiceCode(ServiceCode()));
    EXPECT_FALSE(SetDbCredentials("a", "b"));
    EXPECT_FALSE(QFile::exists("kavio.conf"));
    // Once the folder is set, the next getter creates the file there.
    SetExeDir(dir.path());
    EXPECT_EQ(DbUser(), "sysdba");
    EXPECT_TRUE(QFile::exists(LocalConfigPath()));
}

TEST_F(LocalConfigTest, ValidCodes) {
    // A valid code is exactly thirteen digits with no leading zero; the failing cases cover a
    // leading 0, twelve digits, fourteen digits and a letter.
    EXPECT_TRUE(IsValidServiceCode("1234567890123"));
    EXPECT_FALSE(IsValidServiceCode("0234567890123"));
    EXPECT_FALSE(IsValidServiceCode("123456789012"));
    EXPECT_FALSE(IsValidServiceCode("12345678901234"));
    EXPECT_FALSE(IsValidServiceCode("12345678901a3"));
}

} // namespace

// A configuration that is there but cannot be read (here: a folder in its
// place) is never replaced by defaults: it holds the stored credentials.
TEST(LocalConfigUnreadable, IsNotOverwritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetExeDir(dir.path());
    ResetLocalConfig();
    // A directory at the configuration path makes the file exist but be unreadable.
    ASSERT_TRUE(QDir().mkpath(LocalConfigPath()));
    EXPECT_TRUE(IsValidServiceCode(ServiceCode()));
    EXPECT_EQ(DbUser(), "sysdba");
    EXPECT_TRUE(QFileInfo(LocalConfigPath()).isDir());
    ResetLocalConfig();
}

// A configuration its owner keeps from this user (here: root's file the
// program's user may not read, in a folder it may write) is not replaced by
// the settings this user changes: the credentials in it would be lost.
TEST(LocalConfigUnreadable, ChangesAreNotWrittenOverIt) {
    // Only root can create the file and then switch to a user that cannot read it.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file this process cannot read";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // In Qt's flag layout 0x7777 is read, write and execute for owner, user, group and other, so
    // the unprivileged user can still write in the folder.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    SetExeDir(dir.path());
    ResetLocalConfig();
    const QByteArray kept = "DbUser=kassa\nDbPassword=secret\n";
    {
        QFile f(LocalConfigPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    // With no permissions, only root can open the file, and root gives that up below.
    ASSERT_TRUE(QFile::setPermissions(LocalConfigPath(), QFileDevice::Permissions{}));
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(seteuid(kNobody), 0);
    EXPECT_EQ(DbUser(), "sysdba");
    const bool credentials = SetDbCredentials("other", "x");
    const bool address = SetInternetCheckAddress("http://example.com");
    const bool font = SetReportFontSetting("Arial");
    DeviceConfig devices = DevCfg();
    const bool device = SetDeviceConfig(devices);
    // The switch back comes before the checks because reading the file at the end needs root.
    ASSERT_EQ(seteuid(0), 0);
    EXPECT_FALSE(credentials);
    EXPECT_FALSE(address);
    EXPECT_FALSE(font);
    EXPECT_FALSE(device);
    QFile f(LocalConfigPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Identical bytes show that every setter refused rather than replacing the file.
    EXPECT_EQ(f.readAll(), kept);
    ResetLocalConfig();
}
