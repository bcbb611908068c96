/*
 * Tests the card reader holder, which loads a reader library named libfunction.so only from the
 * program folder and reads card codes through it. Each test gets a fresh temporary program folder
 * with program state reset. A fake library built with the tests is copied there under the real
 * name, and the test loads that same file again to drive the fake through its control functions.
 * The main holder is loaded only for certain option combinations, and a library others could
 * change is refused with one message. CardPollTarget, which decides when a field may be cleared,
 * is checked separately.
 */
#include "platform/cardreader/card_reader.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "core/base/program_state.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <array>

namespace {

using SetCardFn = void (*)(const quint16*, int);
using CountFn = int (*)();

// A program folder holding a copy of the fake reader under the real name.
class CardReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // State is reset before the folder is set, so no earlier test's program folder or main
        // reader carries over.
        ResetProgramState();
        // The temporary folder becomes the program folder that the reader library is looked up in.
        SetExeDir(dir_.path());
    }
    void TearDown() override { ResetProgramState(); }

    // Copies `fixture` into the program folder as the reader library.
    QString install(const char* fixture) {
        const QString target = QDir(dir_.path()).filePath(QStringLiteral("libfunction.so"));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(fixture), target));
        return target;
    }

    // The control functions of the installed fake (the same loaded copy).
    void bindControls() {
        // A second load of the path the reader already loaded gives the same copy in the process,
        // so the fake's state set here is what the reader's calls see.
        control_.setFileName(CardReaderLibraryPath());
        ASSERT_TRUE(control_.load()) << control_.errorString().toStdString();
        setCard_ = reinterpret_cast<SetCardFn>(control_.resolve("FakeReader_SetCard"));
        lastMode_ = reinterpret_cast<CountFn>(control_.resolve("FakeReader_LastMode"));
        ASSERT_NE(setCard_, nullptr);
        // Every test starts with no card; a count of -1 is the fake's no-card signal, the same one
        // the cases use.
        setCard_(nullptr, -1);
    }

    QTemporaryDir dir_;
    QLibrary control_;
    SetCardFn setCard_ = nullptr;
    CountFn lastMode_ = nullptr;
};

TEST_F(CardReaderTest, ReadsCardCodesFromTheLibraryInTheProgramFolder) {
    install(KAVIO_FAKE_READER);
    CardReader reader;
    ASSERT_TRUE(reader.load());
    ASSERT_TRUE(reader.isBound());
    bindControls();

    struct Case {
        std::vector<quint16> serial; // empty with card=false: no card
        bool card;
        const char* code;
    };
    // Each code has two characters for each of seven elements, so it is 14 long; elements the fake
    // did not fill read as "20".
    const Case cases[] = {
        {{0x04, 0xA3, 0x1F, 0x5B, 0, 0, 0, 0x77}, true, "04031551000000"}, // only 7 elements count
        {{}, true, "20202020202020"},                                      // read, buffer left blank
        {{0x12, 0x34}, true, "12342020202020"},                            // short serial: blanks after it
        {{}, false, ""},                                                   // no card
    };
    for (const Case& c : cases) {
        setCard_(c.serial.data(), c.card ? int(c.serial.size()) : -1);
        EXPECT_EQ(reader.readCard(), QString::fromLatin1(c.code));
        // Every read must leave the fake's recorded mode at 0.
        EXPECT_EQ(lastMode_(), 0);
    }
}

TEST_F(CardReaderTest, MissingOrIncompleteLibraryLeavesTheHolderUnbound) {
    CardReader reader;
    EXPECT_FALSE(reader.load()); // nothing in the program folder
    EXPECT_EQ(reader.readCard(), QString());

    install(KAVIO_FAKE_READER_NOREQUEST);
    EXPECT_FALSE(reader.load()); // loads, but has no UL_Request
    EXPECT_FALSE(reader.isBound());
    EXPECT_EQ(reader.readCard(), QString());

    // A bare name is refused, so the library is never looked up on the system search path.
    EXPECT_FALSE(reader.load(QStringLiteral("function"))); // never from the search path
}

TEST_F(CardReaderTest, MainHolderIsLoadedOnlyWhenTheOptionsAskForIt) {
    install(KAVIO_FAKE_READER);
    struct Case {
        bool rfidBl, dk, rfidDk, bound;
    };
    // The holder is bound with IspRFID_BL alone, or with IspDK and IspRFID_DK together; IspDK or
    // IspRFID_DK alone leaves it unbound.
    const Case cases[] = {
        {false, true, false, false},
        {true, false, false, true},
        {false, true, true, true},
        {false, false, true, false},
    };
    for (const Case& c : cases) {
        ResetMainCardReader();
        TheSettings().IspRFID_BL = c.rfidBl;
        TheSettings().IspDK = c.dk;
        TheSettings().IspRFID_DK = c.rfidDk;
        LoadMainCardReader();
        EXPECT_EQ(MainCardReader().isBound(), c.bound) << c.rfidBl << c.dk << c.rfidDk;
    }
}

TEST_F(CardReaderTest, LibraryThatOthersCouldChangeIsRefusedWithAMessage) {
    const QString file = install(KAVIO_FAKE_READER);
    // The original modes are kept so that each case loosens one bit and the end of the test
    // restores both.
    const QFileDevice::Permissions safe = QFile::permissions(file);
    const QFileDevice::Permissions folderSafe = QFile::permissions(dir_.path());
    struct Case {
        const char* what;
        QFileDevice::Permissions fileMode, folderMode;
    };
    const Case cases[] = {
        {"file writable by others", safe | QFileDevice::WriteOther, folderSafe},
        {"file writable by the group", safe | QFileDevice::WriteGroup, folderSafe},
        {"folder writable by others", safe, folderSafe | QFileDevice::WriteOther | QFileDevice::ExeOther},
    };
    // Turned on so that LoadMainCardReader actually tries the library, as the previous test shows
    // it needs.
    TheSettings().IspRFID_BL = true;
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(file, c.fileMode));
        ASSERT_TRUE(QFile::setPermissions(dir_.path(), c.folderMode));
        CardReader reader;
        EXPECT_FALSE(reader.load()) << c.what;
        EXPECT_TRUE(reader.refusedUntrusted()) << c.what;

        ScriptedDialogService dialogs;
        // The scripted service is installed only around the load, so exactly the refusal message
        // is captured, and it must name the file.
        SetDialogService(&dialogs);
        ResetMainCardReader();
        LoadMainCardReader();
        SetDialogService(nullptr);
        EXPECT_FALSE(MainCardReader().isBound()) << c.what;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("libfunction.so"))) << c.what;
    }
    // Put right, the same file loads, and a missing library says nothing.
    ASSERT_TRUE(QFile::setPermissions(file, safe));
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), folderSafe));
    CardReader reader;
    EXPECT_TRUE(reader.load());
    EXPECT_FALSE(reader.refusedUntrusted());
    // Unloaded before removal; afterwards a library that is simply absent produces no message,
    // unlike one that is refused.
    reader.unload();
    QFile::remove(file);
    ScriptedDialogService dialogs;
    SetDialogService(&dialogs);
    ResetMainCardReader();
    LoadMainCardReader();
    SetDialogService(nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// mayClear is true only for the exact text the reader last wrote, until clear(); empty text and
// any other text are never cleared.
TEST(CardPollTarget, ClearsOnlyWhatTheReaderWrote) {
    CardPollTarget t;
    EXPECT_FALSE(t.mayClear(QString()));
    EXPECT_FALSE(t.mayClear(QStringLiteral("4601"))); // typed by a scanner, not by the reader
    t.wrote(QStringLiteral("0403"));
    EXPECT_TRUE(t.mayClear(QStringLiteral("0403")));
    EXPECT_FALSE(t.mayClear(QStringLiteral("04031"))); // a scan went on after the read
    t.clear();
    EXPECT_FALSE(t.mayClear(QStringLiteral("0403")));
}

} // namespace
