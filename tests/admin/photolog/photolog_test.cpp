// The photo log through the fake camera: the motion check and its
// threshold, the picture's name, stamp and folder, the free-space rule, one
// picture per second, the per-event pictures of the event log, and a
// workstation without its camera.
#include "photolog_fixture.h"

#include "cashdesk/reports/event_journal.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/storage/eventlog.h"
#include "shell/lang/program_texts.h"

#include <QFile>
#include <QImageReader>

// Each case starts from an empty folder and an unchanged reference frame, then shows the camera
// one new frame. A picture is expected only when more than 1500 pixels differ strongly in red,
// green and blue together. A change of 20, a change in red alone or a frame of another size does
// not count, and exactly 1500 pixels is still too few while 1501 is enough.
TEST_F(PhotoLogTest, MotionAbove1500StronglyChangedPixelsTakesOnePicture) {
    struct Case {
        const char* what;
        QImage next;
        int files;
    };
    const Case cases[] = {
        {"1600 pixels changed in red, green and blue", Frame(1600, 40), 1},
        {"1600 pixels changed in red only", Frame(1600, 100, true, false, false), 0},
        {"1600 pixels changed by 20 only", Frame(1600, 20), 0},
        {"exactly 1500 pixels changed", Frame(1500, 40), 0},
        {"1501 pixels changed", Frame(1501, 40), 1},
        {"a frame of another size", Frame(1600, 40, true, true, true, 120, 100), 0},
    };
    // Each case moves the clock on by one second, so no two cases share a picture name; a second
    // picture in the same second would not be written.
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the default folder makes pictures() count only this case's file.
        QDir(ThePaths().FotoLogDirDefault).removeRecursively();
        startCamera();
        // Frame() with no arguments is the plain reference that the new frame is measured against.
        ThePhotoLogState().ImageFL2 = Frame();
        camera->frame = c.next;
        clock.set(At(10, 0, second++));
        // The timer's result is expected to be true exactly when it took a picture, so it must
        // match the file count.
        EXPECT_EQ(Timer_FotoLogTimer(), c.files == 1);
        EXPECT_EQ(pictures().size(), c.files);
        // The new frame is the reference of the next check.
        EXPECT_EQ(ThePhotoLogState().ImageFL2, c.next);
        // Run again with the same frame, the reference now equals it, so no pixel changed and
        // nothing may be taken.
        EXPECT_FALSE(Timer_FotoLogTimer());
    }
}

// Each case turns off one condition of the motion check: logging, photo logging, or the motion
// mode (1), replaced here by the per-event mode (0).
TEST_F(PhotoLogTest, MotionCheckOnlyWhilePhotoLoggingByMotionIsOn) {
    struct Case {
        const char* what;
        bool log, photos;
        quint8 mode;
    };
    const Case cases[] = {
        {"logging off", false, true, 1},
        {"photo logging off", true, false, 1},
        {"a picture per event", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCamera();
        TheSettings().VestiLog = c.log;
        TheSettings().VestiFotoLog = c.photos;
        TheSettings().FotoLogRejim = c.mode;
        ThePhotoLogState().ImageFL2 = Frame();
        // 5000 changed pixels is far above the threshold, so a false result shows that the check
        // was skipped, not that the frame was too quiet.
        camera->frame = Frame(5000, 50);
        EXPECT_FALSE(Timer_FotoLogTimer());
    }
    // Checked once after all cases, since none of them may write a file.
    EXPECT_TRUE(pictures().isEmpty());
}

TEST_F(PhotoLogTest, PictureIsNamedByItsSecondAndStampedAndNothingElseIsLeft) {
    startCamera();
    // The frame equals the reference, so a picture here shows that PhotoLogSnapshot saves without
    // any motion check.
    camera->frame = Frame();
    camera->frame.fill(Qt::black);
    ThePhotoLogState().ImageFL2 = camera->frame;
    ASSERT_TRUE(PhotoLogSnapshot(At(9, 30, 15)));
    // The name is built from the given time as year_month_day__hour_minute_second, with the day
    // the fixture's clock runs on.
    ASSERT_EQ(pictures(), QStringList{"2026_03_05__09_30_15.jpg"});
    QImage saved(ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_15.jpg");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(100, 100));
    // Black text on a white box at the top left; the frame below it untouched.
    EXPECT_GT(qGray(saved.pixel(2, 2)), 200);
    EXPECT_LT(qGray(saved.pixel(50, 90)), 30);
    // Looking for any dark pixel in the 58 by 10 box area proves that text was drawn, without
    // depending on how the font renders.
    bool text = false;
    for (int x = 2; x < 60; ++x)
        for (int y = 2; y < 12; ++y)
            text |= qGray(saved.pixel(x, y)) < 100;
    EXPECT_TRUE(text);
    // The stamp holds the date, the time, the camera number, a dash and the camera name, with one
    // blank at each end.
    EXPECT_EQ(StampText(At(9, 30, 15), 1, "USB Camera"), " 05.03.2026  09:30:15 - 1-USB Camera ");
}

TEST_F(PhotoLogTest, StampFontFollowsTheFrameWidthAndTheCameraName) {
    // Width, name length and expected point size: a 640 frame with a 20-letter name gives 10, a
    // 1280 frame without a name gives 32, and both a 200 frame and a zero width give 8.
    const struct { int width, nameLength, size; } cases[] = {{640, 20, 10}, {200, 20, 8}, {1280, 0, 32}, {0, 0, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(StampFontSize(c.width, c.nameLength), c.size) << c.width << " " << c.nameLength;
}

TEST_F(PhotoLogTest, FolderIsTheConfiguredOneWhenItCanBeMadeElseTheDefault) {
    // Two missing parent folders deep, so PhotoLogDir must make the whole path.
    const QString deep = dir.path() + "/a/b/photos";
    const struct {
        QString configured;
        QString expected;
    } cases[] = {
        {"", ThePaths().FotoLogDirDefault},
        {"ab", ThePaths().FotoLogDirDefault},                 // two characters: ignored
        {deep, deep},                                         // made with its parents
        {"pics", dir.path() + "/pics"},                       // relative: under the program folder
        {"C:\\Kavio\\fotolog", ThePaths().FotoLogDirDefault}, // a Windows drive names no folder here
        {"/proc/none/photos", ThePaths().FotoLogDirDefault},  // cannot be made
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        // The default folder is removed first, so the isDir check proves that PhotoLogDir also
        // makes the default folder it falls back to.
        QDir(ThePaths().FotoLogDirDefault).removeRecursively();
        TheSettings().FotoLogMesto = c.configured;
        EXPECT_EQ(PhotoLogDir(), c.expected);
        // Whichever folder is returned must exist afterwards.
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
}

TEST_F(PhotoLogTest, PictureOnlyWithMoreThan100MbFreeOnTheFolderWritten) {
    const QString folder = dir.path() + "/photos";
    TheSettings().FotoLogMesto = folder;
    const struct {
        qint64 free;
        int files;
    } cases[] = {{qint64(101) * 1048576, 1}, {qint64(100) * 1048576 + 1048575, 0}, {qint64(20) * 1048576, 0}, {-1, 0}};
    int second = 0;
    startCamera();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        QDir(folder).removeRecursively();
        // asked records each folder whose free space was queried; every case expects exactly the
        // configured folder, asked once.
        asked.clear();
        freeBytes = c.free;
        ThePhotoLogState().ImageFL2 = Frame();
        PhotoLogSnapshot(At(11, 0, second++));
        // The files are counted only after WaitForPhotoLogWrites returns.
        WaitForPhotoLogWrites();
        EXPECT_EQ(Files(folder).size(), c.files);
        EXPECT_EQ(asked, QStringList{folder});
    }
    // A low disk never raises a dialog; it only stops the picture.
    EXPECT_TRUE(dialogs->messages.isEmpty()); // no error is shown
}

// The pictures of the events stop while the folder's disk has no room: the
// status bar says so once, and once again when they go on; the pictures keep
// coming while there is room.
TEST_F(PhotoLogTest, PicturesStoppedByALowDiskAreSaidOnceAndSoIsTheirReturn) {
    const QString folder = dir.path() + "/photos";
    TheSettings().FotoLogMesto = folder;
    TheSettings().FotoLogRejim = 0;
    startCamera();
    const QString low = ProgramText(ProgramTextId::PhotoLogLowSpace).arg(QDir::toNativeSeparators(folder));
    const QString back = ProgramText(ProgramTextId::PhotoLogResumed).arg(QDir::toNativeSeparators(folder));
    const struct {
        int freeMb;
        QStringList said;
    } events[] = {{500, {}}, {50, {low}}, {50, {}}, {100, {}}, {500, {back}}, {500, {}}, {500, {}}, {20, {low}}};
    int second = 0;
    int written = 0;
    for (const auto& e : events) {
        SCOPED_TRACE(second);
        said.clear();
        // The fake disk is given the event's free space in bytes.
        freeBytes = qint64(e.freeMb) * 1048576;
        // A new second for each event keeps the one-picture-per-second rule from hiding a picture.
        clock.set(At(12, 0, second++));
        WriteLog(LogEvent::SettingsSaved);
        WaitForPhotoLogWrites();
        // Mirrors the free-space rule: a picture only above 100 MB.
        if (e.freeMb > 100)
            ++written;
        EXPECT_EQ(said, e.said);
        EXPECT_EQ(Files(folder).filter(".jpg").size(), written);
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PhotoLogTest, TwoPicturesInOneSecondKeepTheFirst) {
    startCamera();
    // Mode 0 takes a picture for each logged event.
    TheSettings().FotoLogRejim = 0;
    camera->frame = Frame();
    camera->frame.fill(Qt::red);
    WriteLog(LogEvent::SettingsSaved);
    // The second event falls in the same second as the first, so the blue frame must not replace
    // the red picture.
    camera->frame.fill(Qt::blue);
    WriteLog(LogEvent::SettingsSaved); // the same second
    // A picture of that second from before (another run) is not replaced either.
    clock.set(At(9, 30, 16));
    // A file under the next second's name is planted before the third event; it is not even an
    // image.
    const QString earlier = ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_16.jpg";
    QDir().mkpath(ThePaths().FotoLogDirDefault);
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    WriteLog(LogEvent::SettingsSaved);
    EXPECT_EQ(pictures(), (QStringList{"2026_03_05__09_30_15.jpg", "2026_03_05__09_30_16.jpg"}));
    const QImage first(ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_15.jpg");
    // Pixel (50, 60) lies below the stamp; strong red and little blue show the first, red frame
    // was kept.
    const QRgb middle = first.pixel(50, 60);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qBlue(middle), 60);
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The planted file still holds its own bytes, so an existing name is never written over.
    EXPECT_EQ(kept.readAll(), "kept");
}

TEST_F(PhotoLogTest, EventPicturesOnlyInThePerEventModeAndTheJournalShowsThem) {
    startCamera();
    // In motion mode (1) a logged event takes no picture.
    TheSettings().FotoLogRejim = 1;
    clock.set(At(9, 0, 0));
    WriteLog(LogEvent::SettingsSaved);
    EXPECT_TRUE(pictures().isEmpty());
    TheSettings().FotoLogRejim = 0;
    camera->frame = Frame(2000, 60);
    clock.set(At(9, 30, 15));
    WriteLog(LogEvent::OrderPaid, LogTable::STOL, 4, "Стол 5");
    EXPECT_EQ(pictures(), QStringList{"2026_03_05__09_30_15.jpg"});
    // The event journal finds it by the event's second.
    TheDialogExchange().PeriodStart = At(0, 0, 0);
    TheDialogExchange().PeriodEnd = At(23, 59, 59);
    // The journal covers the whole day, so both events written by this test fall inside it.
    EXPECT_TRUE(BuildJournalRows());
    // The window's start comes first, then the two events.
    ASSERT_EQ(TheModel().ListOtch.size(), 3u);
    // Row 1 is the 09:00 event logged in motion mode, which has no picture, so its picture column
    // (PokV[3]) stays empty.
    EXPECT_EQ(TheModel().ListOtch[1]->PokV[3], "");
    // Row 2 gets the full path of the picture named by its second.
    EXPECT_EQ(TheModel().ListOtch[2]->PokV[3], ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_15.jpg");
}

TEST_F(PhotoLogTest, WithoutItsCameraThePhotoLogIsOffAndEveryCallDoesNothing) {
    struct Case {
        const char* what;
        QStringList attached;
        bool refuse;
    };
    // Three ways for the configured "USB Camera" to be unavailable: nothing attached, only another
    // input attached, or the camera listed but refusing to start.
    const Case cases[] = {
        {"no camera at all", {}, false},
        {"another camera", {"Integrated"}, false},
        {"the system refuses it", {"Integrated", "USB Camera"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is reset so the previous case's camera index does not carry over.
        ResetPhotoLogState();
        said.clear();
        camera->names = c.attached;
        camera->refuseStart = c.refuse;
        StartCameraAtLaunch();
        EXPECT_EQ(ThePhotoLogState().FotoLogKameraIndex, -1);
        EXPECT_EQ(camera->runningIndex(), -1);
        // Each case says exactly one CameraOff message naming the configured camera.
        EXPECT_EQ(said, QStringList{ProgramText(ProgramTextId::CameraOff).arg("USB Camera")});
        ThePhotoLogState().ImageFL2 = Frame();
        EXPECT_FALSE(Timer_FotoLogTimer());
        // With the camera off, both the timer and a direct snapshot return false, even with a
        // reference frame set.
        EXPECT_FALSE(PhotoLogSnapshot(clock.now()));
        TheSettings().FotoLogRejim = 0;
        // A logged event in per-event mode and a restart in motion mode must also write nothing,
        // as checked after the loop.
        WriteLog(LogEvent::SettingsSaved);
        TheSettings().FotoLogRejim = 1;
        StartCamera();
    }
    EXPECT_TRUE(pictures().isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // No camera configured: the inputs are not even listed; the start says
    // that photo logging has no camera.
    said.clear();
    // An empty camera name takes the other message, PhotoLogNoCamera, in place of CameraOff.
    TheSettings().FotoLogKamera.clear();
    StartCameraAtLaunch();
    EXPECT_EQ(said, QStringList{ProgramText(ProgramTextId::PhotoLogNoCamera)});
    said.clear();
    // With the photo log off a missing camera is not worth a message.
    TheSettings().FotoLogKamera = "USB Camera";
    // A configured camera that is not attached says nothing while photo logging is off.
    TheSettings().VestiFotoLog = false;
    StartCameraAtLaunch();
    EXPECT_TRUE(said.isEmpty());
}

TEST_F(PhotoLogTest, UnpluggedCameraSwitchesThePhotoLogOff) {
    startCamera();
    // Unplugging while running drops the index to -1 and says CameraOff once.
    camera->unplug();
    EXPECT_EQ(ThePhotoLogState().FotoLogKameraIndex, -1);
    EXPECT_EQ(said, QStringList{ProgramText(ProgramTextId::CameraOff).arg("USB Camera")});
    ThePhotoLogState().ImageFL2 = Frame();
    EXPECT_FALSE(Timer_FotoLogTimer());
    // The next start finds it again.
    ResetPhotoLogState();
    startCamera();
    // After a reset the normal start runs the camera again, at the fake's input index 1.
    EXPECT_EQ(camera->runningIndex(), 1);
}

TEST_F(PhotoLogTest, ChangedPixelsAreCountedInEveryFormat) {
    const QImage a = Frame();
    const QImage b = Frame(1600, 40);
    // Frame(1600, 40) against the plain frame counts exactly 1600.
    EXPECT_EQ(CountChangedPixels(a, b), 1600);
    // Mixed formats give the same count, so pixels are compared by colour, not by their stored
    // bytes.
    EXPECT_EQ(CountChangedPixels(a.convertToFormat(QImage::Format_RGB888), b.convertToFormat(QImage::Format_ARGB32)),
              1600);
    // A limit of 100 stops the count once it passes 100, so the result is only known to be above
    // 100, not the full 1600.
    EXPECT_GT(CountChangedPixels(a, b, 100), 100); // stops once it is above
    // Frames of different sizes, or an empty image, give -1 in place of a count.
    EXPECT_EQ(CountChangedPixels(a, Frame(0, 0, true, true, true, 10, 10)), -1);
    EXPECT_EQ(CountChangedPixels(a, QImage()), -1);
}
