#include "admin/photolog/holder_camera.h"

#include "admin/photolog/photo_log.h"
#include "admin/photolog/snapshot_writer.h"
#include "admin/settings/settings_controls.h"
#include "core/base/paths.h"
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
QLabel* Label(QWidget* root, const char* name) { return qobject_cast<QLabel*>(FindIn(root, name)); }

void ShowHolderPicture(QWidget* root, const QImage& picture) {
    QLabel* image = Label(root, "Image_B");
    QWidget* placeholder = FindIn(root, "Image_NotFoto_B");
    const bool has = !picture.isNull();
    if (image) {
        if (has)
            image->setPixmap(QPixmap::fromImage(picture).scaled(image->size().expandedTo(QSize(64, 64)),
                                                                Qt::KeepAspectRatio, Qt::SmoothTransformation));
        image->setVisible(has);
    }
    if (placeholder)
        placeholder->setVisible(!has);
}
} // namespace

void ConnectHolderCamera(QWidget* root) {
    if (!root)
        return;
    if (auto* box = qobject_cast<QAbstractButton*>(FindIn(root, "Check_VklKamera"))) {
        QObject::connect(box, &QAbstractButton::toggled, root, [root] { Check_VklKameraClick(root); });
        EnableIn(root, "Button_FotoSKam", box->isChecked());
    }
    ConnectButton(root, "Button_FotoSKam", [root] { Button_FotoSKamClick(root); });
}

void Check_VklKameraClick(QWidget* root) {
    const bool on = TickedIn(root, "Check_VklKamera");
    EnableIn(root, "Button_FotoSKam", on);
    QWidget* window = FindIn(root, "VideoWindow2");
    if (!on) {
        if (QLabel* image = Label(root, "Image_B")) {
            image->clear();
            image->hide();
        }
        if (QWidget* placeholder = FindIn(root, "Image_NotFoto_B"))
            placeholder->show();
        if (window)
            window->hide();
        StartCamera(root);
        return;
    }
    PhotoLogState& st = ThePhotoLogState();
    const QStringList names = Camera().cameras();
    if (const int index = names.indexOf(TheSettings().FotoLogKamera); index >= 0) {
        st.FotoLogKameraIndex = index;
        st.cameraName = names[index];
    }
    if (st.FotoLogKameraIndex < 0)
        return;
    if (!Camera().start(st.FotoLogKameraIndex)) {
        CameraOff(st.cameraName);
        return;
    }
    if (window) {
        CameraPreview::In(window);
        window->show();
    }
}

void Button_FotoSKamClick(QWidget* root) {
    if (!GrabFrame())
        return;
    const QImage picture = ThePhotoLogState().ImageFL2;
    if (!picture.isNull()) {
        SnapshotJob job;
        job.picture = picture;
        job.resolveFolder = [fallback = ThePaths().FotoLogDirDefault] {
            return ResolvePhotoLogFolder({}, fallback, true);
        };
        job.fileName = PhotoFileName(ServerNow());
        job.uniqueName = true; // never another picture of the same second
        job.freeBytes = PhotoLogSeamsForTest().freeBytes;
        QPointer<QWidget> page(root);
        PhotoLogWriter().post(std::move(job), [page, picture](const SnapshotResult& r) {
            if (!page)
                return;
            if (r.outcome == SnapshotOutcome::Written) {
                if (auto* box = qobject_cast<QLineEdit*>(FindIn(page, "Edit_FotoKientDK")))
                    box->setText(r.path);
                ShowHolderPicture(page, picture);
            } else {
                ShowHolderPicture(page, QImage());
            }
        });
    }
    SetTickedIn(root, "Check_VklKamera", false);
    ClickBeep();
}
