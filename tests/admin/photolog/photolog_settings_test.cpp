// The photo-log controls of the Administrator page as a user works them, and
// the camera from the program's start to its close.
#include "admin/settings/settings_fixture.h"

#include "admin/photolog/photo_log.h"
#include "admin/settings/settings_page.h"
#include "core/storage/datafile.h"
#include "platform/camera/camera_preview.h"
#include "platform/camera/fake_camera_source.h"
#include "shell/lang/program_texts.h"

#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {
// Stands for the desktop's picture viewer: notes each file it is given.
class PictureViewer : public QObject {
    Q_OBJECT
public:
    // Each local file path the desktop services asked to open, in order.
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// Settings-page fixture for the photo-log controls. It has two attached cameras with USB Camera
// chosen and a green 64×48 frame. File URLs are routed to `viewer`, so opening a picture only
// records its path.
class PhotoLogPage : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        camera->names = {QStringLiteral("Integrated"), QStringLiteral("USB Camera")};
        camera->frame = QImage(64, 48, QImage::Format_RGB32);
        camera->frame.fill(Qt::green);
        // From here on, QDesktopServices::openUrl for file URLs calls viewer.open. TearDown
        // removes the handler.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
        TheSettings().FotoLogKamera = QStringLiteral("USB Camera");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ResetPhotoLogState();
        SettingsFixture::TearDown();
    }
    void setLogging(bool log, bool photos, quint8 mode) {
        TheSettings().VestiLog = log;
        TheSettings().VestiFotoLog = photos;
        TheSettings().FotoLogRejim = mode;
    }
    // The messages of the main window's status bar from now on.
    void recordStatusBar() {
        form->show();
        // Empty messages, which come when the bar is cleared, are not recorded.
        QObject::connect(form->StatusBar, &QStatusBar::messageChanged, form.get(), [this](const QString& text) {
            if (!text.isEmpty())
                said << text;
        });
    }

    PictureViewer viewer;
    QStringList said;
};
} // namespace

TEST_F(PhotoLogPage, LoggingBoxesEnableThePhotoLogControls) {
    struct Case {
        bool log, photos;
        const char* radio;
        bool photoControls, motionControls;
    };
    const Case cases[] = {
        {false, true, "RadioBox_FotoLog1", false, false},
        {true, false, "RadioBox_FotoLog1", false, false},
        {true, true, "RadioBox_FotoLog0", true, false},
        {true, true, "RadioBox_FotoLog1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Each case starts with everything on in mode 1 and the page shown again.
        setLogging(true, true, 1);
        show();
        // The user's clicks, in the order a user would make them.
        if (box("RadioBox_FotoLog0")->isChecked() != (QByteArray(c.radio) == "RadioBox_FotoLog0"))
            click(c.radio);
        if (ticked("CheckBox_VestiFotoLog") != c.photos)
            click("CheckBox_VestiFotoLog");
        if (ticked("CheckBox_VestiLog") != c.log)
            click("CheckBox_VestiLog");
        EXPECT_EQ(w("SpinEdit_VestiLogD")->isEnabled(), c.log);
        EXPECT_EQ(w("CheckBox_VestiFotoLog")->isEnabled(), c.log);
        for (const char* name : {"RadioBox_FotoLog0", "RadioBox_FotoLog1", "ComboBox_FotoLogKamera",
                                 "Edit_FotoLogMesto", "Button_FotoLogMesto", "Button_PokFotoLog", "VideoWindow1"})
            EXPECT_EQ(w(name)->isEnabled(), c.photoControls) << name;
        // The preview is also expected to be hidden, not merely disabled, whenever the photo
        // controls are off.
        EXPECT_EQ(!w("VideoWindow1")->isHidden(), c.photoControls);
        for (const char* name : {"SpinEdit_FotoLogTimer", "TrackEdit_FotoLogChustv", "Label_FotoLogChustv"})
            EXPECT_EQ(w(name)->isEnabled(), c.motionControls) << name;
    }
}

TEST_F(PhotoLogPage, FolderButtonPutsTheChosenFolderIntoTheBox) {
    setLogging(true, true, 1);
    show();
    EXPECT_NE(w("Button_FotoLogMesto")->toolTip(), QStringLiteral("Этой возможности в программе пока нет."));
    const QString chosen = dir.path() + "/photos";
    dialogs->files.push_back(chosen);
    w<QPushButton>("Button_FotoLogMesto")->click();
    EXPECT_EQ(edit("Edit_FotoLogMesto")->text(), chosen);
    // An empty path stands for a cancelled folder dialog and must leave the box unchanged.
    dialogs->files.push_back(QString()); // cancelled
    w<QPushButton>("Button_FotoLogMesto")->click();
    EXPECT_EQ(edit("Edit_FotoLogMesto")->text(), chosen);
    // Taken back with the page.
    SaveSettingsFromPage();
    EXPECT_EQ(TheSettings().FotoLogMesto, chosen);
    EXPECT_EQ(PhotoLogDir(), chosen);
}

TEST_F(PhotoLogPage, ShowButtonOpensTheFirstPictureByName) {
    setLogging(true, true, 1);
    show();
    w<QPushButton>("Button_PokFotoLog")->click();
    EXPECT_TRUE(viewer.opened.isEmpty()); // none yet
    // The 04 date sorts before the 05 one, so it is opened. The .txt file is not a picture and is
    // passed over.
    for (const char* name : {"2026_03_05__10_00_00.jpg", "2026_03_04__23_00_00.jpg", "a_note.txt"}) {
        QFile f(ThePaths().FotoLogDirDefault + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    w<QPushButton>("Button_PokFotoLog")->click();
    EXPECT_EQ(viewer.opened, QStringList{ThePaths().FotoLogDirDefault + "/2026_03_04__23_00_00.jpg"});
}

TEST_F(PhotoLogPage, ChoosingAnAttachedCameraStartsIt) {
    setLogging(true, true, 1);
    show();
    auto* list = w<QComboBox>("ComboBox_FotoLogKamera");
    ASSERT_EQ(list->count(), 2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would.
    list->setCurrentIndex(0);
    emit list->activated(0);
    EXPECT_EQ(ThePhotoLogState().FotoLogKameraIndex, 0);
    EXPECT_EQ(camera->runningIndex(), 0);
    // Starting a camera stores its current frame as ImageFL2.
    EXPECT_EQ(ThePhotoLogState().ImageFL2, camera->frame);
    // With photo logging unticked the choice starts nothing.
    click("CheckBox_VestiFotoLog");
    list->setCurrentIndex(1);
    emit list->activated(1);
    EXPECT_EQ(camera->runningIndex(), 0);
}

TEST_F(PhotoLogPage, EnteringTheSettingsShowsTheCameraInItsPreview) {
    setLogging(true, true, 1);
    // The camera is started as at launch and then stopped, so showing the page has to start camera
    // 1 again.
    StartCameraAtLaunch();
    camera->stop();
    show();
    EXPECT_EQ(camera->runningIndex(), 1);
    auto* preview = qobject_cast<CameraPreview*>(w("VideoWindow1"));
    ASSERT_NE(preview, nullptr);
    preview->refresh();
    EXPECT_EQ(preview->shownFrame(), camera->frame);
}

// Photo logging ticked with no camera chosen or attached: the status bar
// says that it takes no pictures.
TEST_F(PhotoLogPage, TickingPhotoLoggingWithoutACameraSaysSo) {
    struct Case {
        const char* what;
        const char* chosen;
        QStringList attached;
        QString said;
    } cases[] = {{"none chosen and none attached", "", {}, ProgramText(ProgramTextId::PhotoLogNoCamera)},
                 {"the chosen one is not attached",
                  "USB Camera",
                  {"Integrated"},
                  ProgramText(ProgramTextId::CameraOff).arg("USB Camera")},
                 {"the chosen one is there", "USB Camera", {"Integrated", "USB Camera"}, {}}};
    recordStatusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->names = c.attached;
        TheSettings().FotoLogKamera = QString::fromUtf8(c.chosen);
        // Photo logging starts unticked, so the click below ticks it.
        setLogging(true, false, 1);
        show();
        // The list is cleared after show, so only the tick's message is counted.
        said.clear();
        click("CheckBox_VestiFotoLog");
        ASSERT_TRUE(ticked("CheckBox_VestiFotoLog"));
        EXPECT_EQ(said, c.said.isEmpty() ? QStringList{} : QStringList{c.said});
        // Unticking says nothing.
        said.clear();
        click("CheckBox_VestiFotoLog");
        EXPECT_TRUE(said.isEmpty());
    }
}

namespace {
class PhotoLogStart : public PhotoLogPage {
protected:
    // The window closed and the program started again in the same folder:
    // only the files stay.
    void Restart() {
        // Dropping the window and the program state leaves only the files in the temporary folder,
        // which a new start reads again.
        form.reset();
        ResetProgramState();
        SetExeDir(dir.path());
    }
};
} // namespace

TEST_F(PhotoLogStart, TheCameraRunsFromStartToCloseAndAMissingOneIsSaid) {
    // A data file that configures the photo log.
    setLogging(true, true, 1);
    TheSettings().FotoLogKamera = QStringLiteral("USB Camera");
    // The settings are written to the data file, so the next start takes them from there.
    SaveDataFile(false);
    Restart();

    form = std::make_unique<TAForm1>();
    ASSERT_TRUE(form->FormCreate());
    // `starts` holds exactly one start, with index 1.
    EXPECT_EQ(camera->starts, QList<int>{1});
    EXPECT_EQ(camera->runningIndex(), 1);
    form->FormClose();
    // Closing the window stops the camera: no index is running.
    EXPECT_EQ(camera->runningIndex(), -1);

    // The next start without the camera: the status bar says so once the
    // window is shown, and the photo log stays configured.
    Restart();
    camera->names = {QStringLiteral("Integrated")};
    form = std::make_unique<TAForm1>();
    ASSERT_TRUE(form->FormCreate());
    // The chosen camera is missing, so no index is found.
    EXPECT_EQ(ThePhotoLogState().FotoLogKameraIndex, -1);
    form->show();
    EXPECT_EQ(form->StatusBar->currentMessage(), ProgramText(ProgramTextId::CameraOff).arg("USB Camera"));
    EXPECT_TRUE(TheSettings().VestiFotoLog);

    // A start with photo logging on and no camera chosen says it too.
    form->FormClose();
    TheSettings().FotoLogKamera.clear();
    SaveDataFile(false);
    Restart();
    form = std::make_unique<TAForm1>();
    ASSERT_TRUE(form->FormCreate());
    form->show();
    EXPECT_EQ(form->StatusBar->currentMessage(), ProgramText(ProgramTextId::PhotoLogNoCamera));
}

// The motion-picture timer's interval is seconds × 1000: 2 gives 2000 ms.
TEST_F(PhotoLogStart, MotionPicturesComeOnTheWindowsTimer) {
    setLogging(true, true, 1);
    TheSettings().FotoLogTimer = 2;
    StartCameraAtLaunch();
    ApplyInterfaceSettings();
    ASSERT_TRUE(form->Timer_FotoLog->isActive());
    EXPECT_EQ(form->Timer_FotoLog->interval(), 2000);
    // The interval is cut to 5 ms so the test does not wait two seconds per tick.
    form->Timer_FotoLog->setInterval(5); // not two seconds in a test
    camera->frame.fill(qRgb(40, 40, 40));
    // The stored frame is dark grey and the camera's next frame is light grey, so every one of the
    // 64 × 48 pixels counts as motion.
    ThePhotoLogState().ImageFL2 = camera->frame;
    QImage moved = camera->frame.copy();
    moved.fill(qRgb(200, 200, 200)); // 3,072 pixels changed in every colour
    camera->frame = moved;
    const QString folder = ThePaths().FotoLogDirDefault;
    // Polls for up to 5000 ms, flushing the writer each time, until a .jpg appears in the default
    // folder.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            WaitForPhotoLogWrites();
            return !QDir(folder).entryList({"*.jpg"}, QDir::Files).isEmpty();
        },
        5000));
    // The timer is stopped so it takes no picture during TearDown.
    form->Timer_FotoLog->stop();
}

#include "photolog_settings_test.moc"
