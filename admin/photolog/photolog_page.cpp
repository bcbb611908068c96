#include "admin/photolog/photolog_page.h"

#include "admin/photolog/photo_log.h"
#include "admin/settings/settings_controls.h"
#include "core/settings/settings.h"
#include "platform/camera/camera_preview.h"
#include "platform/camera/camera_source.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/messages.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace {} // namespace

void BuildPhotoLogPreview(QBoxLayout* into) {
    QBoxLayout* row = AddRow(into);
    auto* preview = new CameraPreview(into->parentWidget());
    preview->setObjectName(QStringLiteral("VideoWindow1"));
    preview->setFixedSize(240, 180); // 4:3, as most cameras
    row->addWidget(preview, 0, Qt::AlignTop);
    row->setAlignment(AddButton(row, "Button_PokFotoLog"), Qt::AlignTop);
}

void CheckBox_VestiLogClick(QWidget* root) {
    const bool log = TickedIn(root, "CheckBox_VestiLog");
    EnableIn(root, {"Label_VestiLog", "SpinEdit_VestiLogD", "CheckBox_VestiFotoLog"}, log);
    const bool photos = log && TickedIn(root, "CheckBox_VestiFotoLog");
    EnableIn(root,
             {"RadioBox_FotoLog0", "RadioBox_FotoLog1", "ComboBox_FotoLogKamera", "Label_FotoLogKamera",
              "Edit_FotoLogMesto", "Label_FotoLogMesto", "Button_FotoLogMesto", "Button_PokFotoLog", "VideoWindow1"},
             photos);
    if (QWidget* preview = FindIn(root, "VideoWindow1"))
        preview->setVisible(photos);
    const bool motion = photos && TickedIn(root, "RadioBox_FotoLog1");
    EnableIn(root,
             {"Label_FotoLogTimer", "SpinEdit_FotoLogTimer", "Label_FotoLogTimer2", "Label_FotoLogChustv",
              "TrackEdit_FotoLogChustv"},
             motion);
}

namespace {
// Photo logging ticked on by the user: without a camera it takes no
// pictures, and the status bar says so.
void PhotoLogTickedClick(QWidget* root) {
    if (!TickedIn(root, "CheckBox_VestiLog") || !TickedIn(root, "CheckBox_VestiFotoLog"))
        return;
    auto* list = qobject_cast<QComboBox*>(FindIn(root, "ComboBox_FotoLogKamera"));
    const QString name = list && list->currentIndex() >= 0 ? list->currentText() : QString();
    if (name.isEmpty() || !Camera().cameras().contains(name))
        SayNoCamera(name);
}
} // namespace

void ComboBox_FotoLogKameraChange(QWidget* root) {
    auto* list = qobject_cast<QComboBox*>(FindIn(root, "ComboBox_FotoLogKamera"));
    if (!list || !TickedIn(root, "CheckBox_VestiLog") || !TickedIn(root, "CheckBox_VestiFotoLog") ||
        list->currentIndex() < 0)
        return;
    const QString name = list->currentText();
    // The list may hold the stored camera although it is not attached now.
    const int index = Camera().cameras().indexOf(name);
    if (index < 0)
        return;
    ThePhotoLogState().FotoLogKameraIndex = index;
    ThePhotoLogState().cameraName = name;
    StartCamera(root);
}

void Button_FotoLogMestoClick(QWidget* root) {
    auto* edit = qobject_cast<QLineEdit*>(FindIn(root, "Edit_FotoLogMesto"));
    if (!edit)
        return;
    const QString start = edit->text().size() > 2 ? ConfiguredFolderPath(edit->text()) : PhotoLogDir();
    const QString chosen = Dialogs().directory(QStringLiteral("Выбрать место хранения резервных данных"), start);
    if (!chosen.isEmpty())
        edit->setText(QDir::toNativeSeparators(chosen));
}

void Button_PokFotoLogClick() {
    const QDir folder(PhotoLogDir());
    const QStringList pictures = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (!pictures.isEmpty() && PhotoLogSeamsForTest().openFile)
        PhotoLogSeamsForTest().openFile(folder.filePath(pictures.first()));
    ClickBeep();
}

void ConnectPhotoLogHandlers(QWidget* root) {
    for (const char* name : {"CheckBox_VestiLog", "CheckBox_VestiFotoLog", "RadioBox_FotoLog0", "RadioBox_FotoLog1"})
        if (auto* b = qobject_cast<QAbstractButton*>(FindIn(root, name)))
            QObject::connect(b, &QAbstractButton::toggled, root, [root] { CheckBox_VestiLogClick(root); });
    for (const char* name : {"CheckBox_VestiLog", "CheckBox_VestiFotoLog"})
        if (auto* b = qobject_cast<QAbstractButton*>(FindIn(root, name)))
            QObject::connect(b, &QAbstractButton::clicked, root, [root] { PhotoLogTickedClick(root); });
    if (auto* list = qobject_cast<QComboBox*>(FindIn(root, "ComboBox_FotoLogKamera")))
        QObject::connect(list, &QComboBox::activated, root, [root] { ComboBox_FotoLogKameraChange(root); });
    ConnectButton(root, "Button_FotoLogMesto", [root] { Button_FotoLogMestoClick(root); });
    ConnectButton(root, "Button_PokFotoLog", [] { Button_PokFotoLogClick(); });
}

void RunPhotoLogHandlers(QWidget* root) {
    CheckBox_VestiLogClick(root);
    // The camera of the photo log (errors leave the page as it is filled).
    try {
        StartCamera(root);
    } catch (...) {}
}
