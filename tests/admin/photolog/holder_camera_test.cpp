// The card-holder camera on a stand-in of the cards page (the widgets the
// page holds, by their names) with the fake camera: the box moves the
// preview, the button saves the holder's photo in the default photo-log
// folder and puts its path into the photo box.
#include "photolog_fixture.h"

#include "admin/photolog/holder_camera.h"
#include "platform/camera/camera_preview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
class HolderCameraTest : public PhotoLogTest {
protected:
    void SetUp() override {
        PhotoLogTest::SetUp();
        auto* column = new QVBoxLayout(&page);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            column->addWidget(w);
            return w;
        };
        box = static_cast<QCheckBox*>(add(new QCheckBox, "Check_VklKamera"));
        button = static_cast<QPushButton*>(add(new QPushButton, "Button_FotoSKam"));
        window = add(new QWidget, "VideoWindow2");
        photoBox = static_cast<QLineEdit*>(add(new QLineEdit, "Edit_FotoKientDK"));
        image = static_cast<QLabel*>(add(new QLabel, "Image_B"));
        placeholder = static_cast<QLabel*>(add(new QLabel, "Image_NotFoto_B"));
        window->hide();
        ConnectHolderCamera(&page, {box, button, window, image, placeholder, photoBox});
        page.show();
    }

    QWidget page;
    QCheckBox* box = nullptr;
    QPushButton* button = nullptr;
    QWidget* window = nullptr;
    QLineEdit* photoBox = nullptr;
    QLabel* image = nullptr;
    QLabel* placeholder = nullptr;
};
} // namespace

TEST_F(HolderCameraTest, TickingShowsTheCameraAndThePhotoGoesIntoThePhotoBox) {
    EXPECT_FALSE(button->isEnabled());
    camera->frame = Frame();
    camera->frame.fill(Qt::black);
    box->click();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(camera->runningIndex(), 1); // the camera named in the settings
    EXPECT_TRUE(window->isVisible());
    CameraPreview* preview = CameraPreview::In(window);
    preview->refresh();
    EXPECT_EQ(preview->shownFrame(), camera->frame);

    button->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(window->isVisible());
    WaitForPhotoLogWrites();
    const QString path = ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_15.jpg";
    EXPECT_EQ(photoBox->text(), path);
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_LT(qGray(saved.pixel(2, 2)), 60); // no stamp on a holder's photo
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(asked, QStringList{ThePaths().FotoLogDirDefault});
    EXPECT_EQ(camera->runningIndex(), 1); // back with the photo log

    // A second photo in the same second gets a name of its own.
    box->click();
    button->click();
    WaitForPhotoLogWrites();
    EXPECT_EQ(photoBox->text(), ThePaths().FotoLogDirDefault + "/2026_03_05__09_30_15_2.jpg");
    EXPECT_EQ(Files(ThePaths().FotoLogDirDefault).size(), 2);
}

TEST_F(HolderCameraTest, UntickingClearsThePictureAndShowsThePlaceholder) {
    image->setPixmap(QPixmap(10, 10));
    box->click();
    box->click();
    EXPECT_TRUE(image->pixmap().isNull());
    EXPECT_FALSE(image->isVisible());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(HolderCameraTest, NoRoomOrNoCameraGivesNoPhoto) {
    freeBytes = qint64(50) * 1048576;
    box->click();
    button->click();
    WaitForPhotoLogWrites();
    EXPECT_TRUE(photoBox->text().isEmpty());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(Files(ThePaths().FotoLogDirDefault).isEmpty());

    // No camera: the box shows nothing and the button does nothing.
    ResetPhotoLogState();
    camera->names.clear();
    freeBytes = qint64(500) * 1048576;
    box->click();
    EXPECT_FALSE(window->isVisible());
    Button_FotoSKamClick();
    WaitForPhotoLogWrites();
    EXPECT_TRUE(photoBox->text().isEmpty());
    EXPECT_TRUE(Files(ThePaths().FotoLogDirDefault).isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}
