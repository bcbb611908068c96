/*
 * Connects the photo-log group of the Administrator settings page to the photo log.
 * BuildPhotoLogPreview makes the preview and the "Показать" button. ConnectPhotoLogHandlers then
 * copies the other controls from the page's control set into one file-level PhotoLogControls and
 * connects their signals. It must run after the build, or the button is left unconnected.
 * RunPhotoLogHandlers sets the first enabled states and moves the camera into the preview.
 * CheckBox_VestiLogClick works out the enabled states of the whole group again from the log boxes
 * and the mode radio buttons whenever one of them toggles. The camera list switches the running
 * camera.
 */
#include "admin/photolog/photolog_page.h"

#include "admin/photolog/photo_log.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "platform/camera/camera_preview.h"
#include "platform/camera/camera_source.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/messages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

#include <initializer_list>
#include <vector>

namespace {
// The photo-log controls of the Administrator page, as its last build made
// them. The preview and "Показать" are made here; the rest of the group is
// made by the page and handed over once, when the handlers are connected.
struct PhotoLogControls {
    // The preview is owned by its parent widget; the QPointer reads null once it is destroyed.
    QPointer<CameraPreview> VideoWindow1;
    QPointer<QAbstractButton> Button_PokFotoLog;
    QPointer<QAbstractButton> CheckBox_VestiLog;
    QPointer<QAbstractButton> CheckBox_VestiFotoLog;
    QPointer<QAbstractButton> RadioBox_FotoLog0;
    QPointer<QAbstractButton> RadioBox_FotoLog1;
    QPointer<QComboBox> ComboBox_FotoLogKamera;
    QPointer<QLineEdit> Edit_FotoLogMesto;
    QPointer<QAbstractButton> Button_FotoLogMesto;
    // Enabled with the event log (besides CheckBox_VestiFotoLog), with photo
    // logging (besides the list, the folder box and button, the preview and
    // "Показать"), and with photo logging by motion.
    std::vector<QPointer<QWidget>> withLog;
    std::vector<QPointer<QWidget>> withPhotos;
    std::vector<QPointer<QWidget>> withMotion;
};
PhotoLogControls g_photoLogControls;
KAVIO_PROGRAM_STATE(g_photoLogControls, g_photoLogControls = PhotoLogControls{});

// A missing box reads as unticked, so the controls that depend on it are disabled.
bool PhotoLogBoxTicked(const QAbstractButton* b) { return b && b->isChecked(); }

void EnablePhotoLogControl(QWidget* w, bool on) {
    if (w)
        w->setEnabled(on);
}

// A destroyed widget reads as null through its QPointer and is skipped.
void EnablePhotoLogControls(const std::vector<QPointer<QWidget>>& widgets, bool on) {
    for (QWidget* w : widgets)
        EnablePhotoLogControl(w, on);
}

// Photo logging ticked on by the user: without a camera it takes no
// pictures, and the status bar says so.
void PhotoLogTickedClick() {
    const PhotoLogControls& c = g_photoLogControls;
    // This runs on clicked, so only a user's click reaches it, not a setChecked from code, and
    // only when both boxes are ticked.
    if (!PhotoLogBoxTicked(c.CheckBox_VestiLog) || !PhotoLogBoxTicked(c.CheckBox_VestiFotoLog))
        return;
    QComboBox* list = c.ComboBox_FotoLogKamera;
    // A list with nothing selected gives an empty name, which is said as no camera chosen.
    const QString name = list && list->currentIndex() >= 0 ? list->currentText() : QString();
    if (name.isEmpty() || !Camera().cameras().contains(name))
        SayNoCamera(name);
}
} // namespace

void BuildPhotoLogPreview(QBoxLayout* into) {
    QBoxLayout* row = AddRow(into);
    // The preview is parented to the layout's widget.
    auto* preview = new CameraPreview(into->parentWidget());
    preview->setObjectName(QStringLiteral("VideoWindow1"));
    preview->setFixedSize(240, 180); // 4:3, as most cameras
    row->addWidget(preview, 0, Qt::AlignTop);
    QPushButton* show = AddButton(row, "Button_PokFotoLog");
    row->setAlignment(show, Qt::AlignTop);
    // Stored so that ConnectPhotoLogHandlers can connect the button and StartCamera can find the
    // preview.
    g_photoLogControls.VideoWindow1 = preview;
    g_photoLogControls.Button_PokFotoLog = show;
}

QWidget* PhotoLogPreview() { return g_photoLogControls.VideoWindow1; }

void CheckBox_VestiLogClick() {
    const PhotoLogControls& c = g_photoLogControls;
    const bool log = PhotoLogBoxTicked(c.CheckBox_VestiLog);
    EnablePhotoLogControls(c.withLog, log);
    EnablePhotoLogControl(c.CheckBox_VestiFotoLog, log);
    // The levels nest: photos needs the event log, and the motion controls also need radio button
    // 1.
    const bool photos = log && PhotoLogBoxTicked(c.CheckBox_VestiFotoLog);
    EnablePhotoLogControls(c.withPhotos, photos);
    for (QWidget* w : std::initializer_list<QWidget*>{c.RadioBox_FotoLog0, c.RadioBox_FotoLog1,
                                                      c.ComboBox_FotoLogKamera, c.Edit_FotoLogMesto,
                                                      c.Button_FotoLogMesto, c.Button_PokFotoLog, c.VideoWindow1})
        EnablePhotoLogControl(w, photos);
    // The preview is hidden as well as disabled while photo logging is off.
    if (c.VideoWindow1)
        c.VideoWindow1->setVisible(photos);
    EnablePhotoLogControls(c.withMotion, photos && PhotoLogBoxTicked(c.RadioBox_FotoLog1));
}

void ComboBox_FotoLogKameraChange() {
    const PhotoLogControls& c = g_photoLogControls;
    QComboBox* list = c.ComboBox_FotoLogKamera;
    // The camera changes only while both logging boxes are ticked and an entry is selected.
    if (!list || !PhotoLogBoxTicked(c.CheckBox_VestiLog) || !PhotoLogBoxTicked(c.CheckBox_VestiFotoLog) ||
        list->currentIndex() < 0)
        return;
    const QString name = list->currentText();
    // The list may hold the stored camera although it is not attached now.
    const int index = Camera().cameras().indexOf(name);
    if (index < 0)
        return;
    ThePhotoLogState().FotoLogKameraIndex = index;
    ThePhotoLogState().cameraName = name;
    // StartCamera(true) hides the card-holder preview before starting the chosen camera here.
    StartCamera(true);
}

void Button_FotoLogMestoClick() {
    QLineEdit* edit = g_photoLogControls.Edit_FotoLogMesto;
    if (!edit)
        return;
    // The start folder is the typed text when it is longer than 2 characters, resolved like the
    // setting; a drive path gives an empty start. Otherwise it is the current photo-log folder,
    // which PhotoLogDir makes when missing.
    const QString start = edit->text().size() > 2 ? ConfiguredFolderPath(edit->text()) : PhotoLogDir();
    const QString chosen = Dialogs().directory(QStringLiteral("Выбрать место хранения резервных данных"), start);
    // Cancelling leaves the box unchanged.
    if (!chosen.isEmpty())
        edit->setText(QDir::toNativeSeparators(chosen));
}

void Button_PokFotoLogClick() {
    const QDir folder(PhotoLogDir());
    // The names are dates from year down to second, so sorting by name puts the oldest picture
    // first.
    const QStringList pictures = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (!pictures.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder.filePath(pictures.first())));
    // The beep sounds even when the folder has no pictures.
    ClickBeep();
}

void ConnectPhotoLogHandlers(QWidget* root) {
    PhotoLogControls& c = g_photoLogControls;
    const AdminPageControls& a = ThePageControls().admin;
    // The page keeps its controls as QPointers; their raw pointers are stored in this file's
    // QPointers.
    c.CheckBox_VestiLog = a.CheckBox_VestiLog.data();
    c.CheckBox_VestiFotoLog = a.CheckBox_VestiFotoLog.data();
    c.RadioBox_FotoLog0 = a.RadioBox_FotoLog0.data();
    c.RadioBox_FotoLog1 = a.RadioBox_FotoLog1.data();
    c.ComboBox_FotoLogKamera = a.ComboBox_FotoLogKamera.data();
    c.Edit_FotoLogMesto = a.Edit_FotoLogMesto.data();
    c.Button_FotoLogMesto = a.Button_FotoLogMesto.data();
    c.withLog = {a.Label_VestiLog.data(), a.SpinEdit_VestiLogD.data()};
    c.withPhotos = {a.Label_FotoLogKamera.data(), a.Label_FotoLogMesto.data()};
    c.withMotion = {a.Label_FotoLogTimer.data(), a.SpinEdit_FotoLogTimer.data(), a.Label_FotoLogTimer2.data(),
                    a.Label_FotoLogChustv.data(), a.TrackEdit_FotoLogChustv.data()};
    // Every box and radio button reruns the full recompute on toggled; switching the radio buttons
    // fires it twice, once for each button.
    for (QAbstractButton* b : {c.CheckBox_VestiLog, c.CheckBox_VestiFotoLog, c.RadioBox_FotoLog0, c.RadioBox_FotoLog1})
        if (b)
            QObject::connect(b, &QAbstractButton::toggled, root, [] { CheckBox_VestiLogClick(); });
    for (QAbstractButton* b : {c.CheckBox_VestiLog, c.CheckBox_VestiFotoLog})
        if (b)
            QObject::connect(b, &QAbstractButton::clicked, root, [] { PhotoLogTickedClick(); });
    if (c.ComboBox_FotoLogKamera)
        QObject::connect(c.ComboBox_FotoLogKamera, &QComboBox::activated, root, [] { ComboBox_FotoLogKameraChange(); });
    if (c.Button_FotoLogMesto)
        QObject::connect(c.Button_FotoLogMesto, &QAbstractButton::clicked, root, [] { Button_FotoLogMestoClick(); });
    if (c.Button_PokFotoLog)
        QObject::connect(c.Button_PokFotoLog, &QAbstractButton::clicked, root, [] { Button_PokFotoLogClick(); });
}

void RunPhotoLogHandlers(QWidget*) {
    // The signals fire only on changes, so the enabled states are applied once here.
    CheckBox_VestiLogClick();
    // The camera of the photo log (errors leave the page as it is filled).
    try {
        StartCamera(true);
    } catch (...) {}
}
