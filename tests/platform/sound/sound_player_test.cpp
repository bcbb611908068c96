/*
 * Tests of the numbered sound player. PlaySoundNo hands sound n to a worker thread, and
 * FlushSounds waits for it, after which the fixture's recording sink lists what happened as beep,
 * start and stop events. Each test uses a fresh temporary folder as the program folder and starts
 * from default settings. TearDown stops the worker and drops the cleared-file handler before
 * settings are reset. The last test leaves the recording sink out and plays through Qt Multimedia.
 */
#include "platform/sound/sound_player.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "support/recording_sound_sink.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QtEndian>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Makes the temporary folder the program folder, so bare file names in settings resolve
        // into it.
        SetExeDir(dir_.path());
        ResetSettings();
        sink_ = std::make_unique<RecordingSoundSink>();
    }
    void TearDown() override {
        StopSoundWorker();
        SetSoundFileClearedHandler({});
        sink_.reset();
        ResetSettings();
    }
    QString wav(const QString& name) {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Only a 12-byte header with zero sizes; enough here, because the tests check which file
        // is started, not how it sounds.
        f.write("RIFF\0\0\0\0WAVE", 12);
        return path;
    }

    QTemporaryDir dir_;
    std::unique_ptr<RecordingSoundSink> sink_;
};

TEST_F(SoundTest, StandardSoundBeepsAndTestsNoFile) {
    ASSERT_TRUE(TheSettings().ZvukKuh); // the default
    TheSettings().FZvukKuh2 = QStringLiteral("missing.wav");
    // With the standard sound on, sound 2 plays as a beep even though its file is missing.
    PlaySoundNo(2);
    FlushSounds();
    EXPECT_EQ(sink_->events(), QStringList{QStringLiteral("beep")});
    EXPECT_EQ(TheSettings().FZvukKuh2, QStringLiteral("missing.wav")); // no file was tested
}

TEST_F(SoundTest, FilePlaysOnTheWorkerThread) {
    TheSettings().ZvukKuh = false;
    const QString path = wav(QStringLiteral("sound3.wav"));
    PlaySoundNo(3);
    FlushSounds();
    EXPECT_EQ(sink_->events(), QStringList{QStringLiteral("start ") + path});
    EXPECT_NE(sink_->workerThread(), nullptr);
    EXPECT_NE(sink_->workerThread(), QThread::currentThread());
}

// Which path each form of a stored name stands for.
TEST_F(SoundTest, FileNamesResolveAgainstTheProgramFolder) {
    struct Case {
        QString name;
        QString expected;
    };
    const QString bs = ThePaths().ExeDirBS;
    const Case cases[] = {
        {QStringLiteral("ding.wav"), bs + QStringLiteral("ding.wav")},
        {QStringLiteral("sub\\ding.wav"), QStringLiteral("sub/ding.wav")}, // relative to the current folder
        {QStringLiteral("/usr/share/sounds/ding.wav"), QStringLiteral("/usr/share/sounds/ding.wav")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    // Only a bare name goes to the program folder. A relative path has its backslashes turned into
    // forward slashes and stays relative, an absolute path is kept, and blank or empty names give
    // an empty path.
    for (const Case& c : cases) {
        TheSettings().FZvukKuh4 = c.name;
        EXPECT_EQ(SoundFilePath(4), c.expected) << c.name.toStdString();
    }
}

TEST_F(SoundTest, MissingFileClearsOnlyItsSettingOnTheUiThread) {
    TheSettings().ZvukKuh = false;
    TheSettings().FZvukKuh2 = QStringLiteral("missing.wav");
    QList<int> cleared;
    QThread* clearedOn = nullptr;
    // Records which sounds were cleared and on which thread, to show that the clearing reaches the
    // UI thread even though files are played on the worker.
    SetSoundFileClearedHandler([&](int n) {
        cleared << n;
        clearedOn = QThread::currentThread();
    });
    PlaySoundNo(2);
    FlushSounds();
    EXPECT_TRUE(TheSettings().FZvukKuh2.isEmpty());
    EXPECT_EQ(TheSettings().FZvukKuh, QStringLiteral("sound1.wav"));
    EXPECT_EQ(TheSettings().FZvukKuh3, QStringLiteral("sound3.wav"));
    EXPECT_EQ(cleared, QList<int>{2});
    EXPECT_EQ(clearedOn, QThread::currentThread());
    EXPECT_TRUE(sink_->events().isEmpty());

    // From then on the sound stays silent; a chosen file makes it play again.
    PlaySoundNo(2);
    FlushSounds();
    EXPECT_TRUE(sink_->events().isEmpty());
    const QString path = wav(QStringLiteral("new.wav"));
    TheSettings().FZvukKuh2 = QStringLiteral("new.wav");
    PlaySoundNo(2);
    FlushSounds();
    EXPECT_EQ(sink_->events(), QStringList{QStringLiteral("start ") + path});
}

TEST_F(SoundTest, NewerSoundStopsTheOneStillPlaying) {
    TheSettings().ZvukKuh = false;
    const QString one = wav(QStringLiteral("sound1.wav"));
    const QString two = wav(QStringLiteral("sound2.wav"));
    // The second play arrives while the first is still playing, so the first is stopped before the
    // second starts.
    PlaySoundNo(1);
    PlaySoundNo(2);
    FlushSounds();
    EXPECT_EQ(sink_->events(),
              (QStringList{QStringLiteral("start ") + one, QStringLiteral("stop"), QStringLiteral("start ") + two}));

    // A sound that has ended is not stopped again.
    sink_->finish();
    PlaySoundNo(1);
    FlushSounds();
    EXPECT_EQ(sink_->events().size(), 4);
    EXPECT_EQ(sink_->events().last(), QStringLiteral("start ") + one);
}

TEST_F(SoundTest, NumbersOutsideOneToFourDoNothing) {
    TheSettings().ZvukKuh = false;
    wav(QStringLiteral("sound1.wav"));
    // Each number out of range is dropped before any file is looked at, so FZvukKuh keeps its
    // value.
    for (int n : {0, 5, -1})
        PlaySoundNo(n);
    FlushSounds();
    EXPECT_TRUE(sink_->events().isEmpty());
    EXPECT_EQ(TheSettings().FZvukKuh, QStringLiteral("sound1.wav"));
}

} // namespace

namespace {

// A real PCM wav file: 50 ms of a quiet tone, 8000 Hz, 16 bits, mono.
void WriteWav(const QString& path) {
    // 400 samples at 8000 a second make 50 ms. Each sample is +1000 or -1000, switching every 10
    // samples: a square wave with a period of 20 samples, 400 Hz.
    const int samples = 400;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const qint16 v = qint16((i % 20 < 10) ? 1000 : -1000);
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto le32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 4);
    };
    auto le16 = [](quint16 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 2);
    };
    // A standard 44-byte WAV header. The RIFF size counts the 36 header bytes after it plus the
    // 800 data bytes, 836. The fmt chunk is 16 bytes: format 1 (PCM), one channel, 8000 Hz, 16000
    // bytes a second (8000 x 2), 2-byte frames and 16 bits.
    QByteArray wav = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
                     le32(16000) + le16(2) + le16(16) + "data" + le32(data.size()) + data;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
}

// The Qt Multimedia sink itself: a missing file is reported the same way, and
// where the machine has an audio device, files play one after the other.
TEST(QtSoundSinkTest, PlaysThroughQtMultimedia) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetExeDir(dir.path());
    ResetSettings();
    // With no sink set, the player uses its Qt Multimedia sink.
    SetSoundSink(nullptr);
    TheSettings().ZvukKuh = false;
    TheSettings().FZvukKuh3 = QStringLiteral("missing.wav");
    PlaySoundNo(3);
    FlushSounds();
    // A missing file clears its setting with the real sink as well.
    EXPECT_TRUE(TheSettings().FZvukKuh3.isEmpty());

    if (QMediaDevices::audioOutputs().isEmpty()) {
        // GTEST_SKIP returns from the test, so the worker is stopped and the settings reset first,
        // as TearDown does in the fixture.
        StopSoundWorker();
        ResetSettings();
        GTEST_SKIP() << "no audio device";
    }
    WriteWav(dir.filePath(QStringLiteral("sound1.wav")));
    WriteWav(dir.filePath(QStringLiteral("sound2.wav")));
    PlaySoundNo(1);
    PlaySoundNo(2);
    FlushSounds();
    // Both names are still set, so neither file was cleared as missing.
    EXPECT_EQ(TheSettings().FZvukKuh, QStringLiteral("sound1.wav"));
    EXPECT_EQ(TheSettings().FZvukKuh2, QStringLiteral("sound2.wav"));
    StopSoundWorker();
    ResetSettings();
}

} // namespace
