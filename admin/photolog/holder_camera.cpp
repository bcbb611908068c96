/*
 * Links the card-holder page's camera box and photo button to the shared camera and the photo-log
 * writer. ConnectHolderCamera stores the page's controls in one file-level copy that every handler
 * reads. Ticking the box starts the configured camera in VideoWindow2. Unticking gives the camera
 * back to the photo-log preview through StartCamera(true). The photo button grabs a frame into the
 * photo-log state and queues it on the photo-log writer. The writer's callback then updates the
 * page from its own copy of the controls.
 */
#include "admin/photolog/holder_camera.h"

#include "admin/photolog/photo_log.h"
#include "admin/photolog/snapshot_writer.h"
#include "core/base/paths.h"
#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/settings/settings.h"
#include "platform/camera/camera_preview.h"
#include "platform/camera/camera_source.h"
#include "shell/messages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

namespace {
// The camera's controls of the page, as the last connect handed them.
HolderCameraControls g_holderCamera;
KAVIO_PROGRAM_STATE(g_holderCamera, g_holderCamera = HolderCameraControls{});

// The picture is scaled into Image_B, keeping its aspect, within a box of at least 64×64. A null
// image hides Image_B and shows the no-photo widget instead.
void ShowHolderPicture(const HolderCameraControls& c, const QImage& picture) {
    const bool has = !picture.isNull();
    if (QLabel* image = c.Image_B) {
        if (has)
            image->setPixmap(QPixmap::fromImage(picture).scaled(image->size().expandedTo(QSize(64, 64)),
                                                                Qt::KeepAspectRatio, Qt::SmoothTransformation));
        image->setVisible(has);
    }
    if (c.Image_NotFoto_B)
        c.Image_NotFoto_B->setVisible(!has);
}

// A missing or destroyed box counts as unticked.
bool HolderCameraTicked() { return g_holderCamera.Check_VklKamera && g_holderCamera.Check_VklKamera->isChecked(); }

void EnablePhotoButton(bool on) {
    if (g_holderCamera.Button_FotoSKam)
        g_holderCamera.Button_FotoSKam->setEnabled(on);
}
} // namespace

void ConnectHolderCamera(QWidget* root, const HolderCameraControls& controls) {
    if (!root)
        return;
    // The controls are stored before connecting, so the handlers read the new set; root is the
    // connection context, and its destruction ends the connections.
    HolderCameraControls& c = g_holderCamera = controls;
    if (c.Check_VklKamera) {
        QObject::connect(c.Check_VklKamera, &QAbstractButton::toggled, root, [] { Check_VklKameraClick(); });
        // toggled fires only on a change, so the button's starting state is set here from the box
        // as it is now.
        EnablePhotoButton(c.Check_VklKamera->isChecked());
    }
    if (c.Button_FotoSKam)
        QObject::connect(c.Button_FotoSKam, &QAbstractButton::clicked, root, [] { Button_FotoSKamClick(); });
}

void HideHolderCameraWindow() {
    if (g_holderCamera.VideoWindow2)
        g_holderCamera.VideoWindow2->hide();
}

void Check_VklKameraClick() {
    const HolderCameraControls& c = g_holderCamera;
    const bool on = HolderCameraTicked();
    EnablePhotoButton(on);
    QWidget* window = c.VideoWindow2;
    if (!on) {
        if (QLabel* image = c.Image_B) {
            image->clear();
            image->hide();
        }
        if (c.Image_NotFoto_B)
            c.Image_NotFoto_B->show();
        if (window)
            window->hide();
        // With onThePages, StartCamera also hides VideoWindow2 and moves the preview back to the
        // settings page.
        StartCamera(true);
        return;
    }
    PhotoLogState& st = ThePhotoLogState();
    const QStringList names = Camera().cameras();
    // When the saved camera name is not in the current list, the index already in the state is
    // kept; a negative index stops here.
    if (const int index = names.indexOf(TheSettings().FotoLogKamera); index >= 0) {
        st.FotoLogKameraIndex = index;
        st.cameraName = names[index];
    }
    if (st.FotoLogKameraIndex < 0)
        return;
    // On a failed start, CameraOff clears the index and frames and says the camera is off.
    if (!Camera().start(st.FotoLogKameraIndex)) {
        CameraOff(st.cameraName);
        return;
    }
    if (window) {
        CameraPreview::In(window);
        window->show();
    }
}

void Button_FotoSKamClick() {
    // GrabFrame fails only without a camera index; then the box stays as it is and no beep sounds.
    if (!GrabFrame())
        return;
    // When the camera had no new frame, this is the earlier frame GrabFrame left in ImageFL2.
    const QImage picture = ThePhotoLogState().ImageFL2;
    if (!picture.isNull()) {
        SnapshotJob job;
        job.picture = picture;
        // The writer resolves the folder with no configured path, so the picture goes to the
        // default folder, which is made when missing.
        job.resolveFolder = [fallback = ThePaths().FotoLogDirDefault] {
            return ResolvePhotoLogFolder({}, fallback, true);
        };
        job.fileName = PhotoFileName(ServerNow());
        job.uniqueName = true; // never another picture of the same second
        // The page may be gone once the picture is written.
        PhotoLogWriter().post(std::move(job), [page = g_holderCamera, picture](const SnapshotResult& r) {
            if (!page.Edit_FotoKientDK)
                return;
            if (r.outcome == SnapshotOutcome::Written) {
                page.Edit_FotoKientDK->setText(r.path);
                ShowHolderPicture(page, picture);
            } else {
                ShowHolderPicture(page, QImage());
            }
        });
    }
    // When the box was ticked, this emits toggled and runs Check_VklKameraClick, which returns the
    // camera to the photo-log preview.
    if (g_holderCamera.Check_VklKamera)
        g_holderCamera.Check_VklKamera->setChecked(false);
    ClickBeep();
}
