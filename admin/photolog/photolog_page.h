#pragma once
// The photo-log controls of the Administrator page: the event log and photo
// log boxes and what they enable, the camera list, the folder chooser
// ("Место") and "Показать", which opens the first picture of the folder.
class QBoxLayout;
class QWidget;

// The preview VideoWindow1 and the "Показать" button, added to the page's
// photo-log group.
void BuildPhotoLogPreview(QBoxLayout* into);
// That preview, as the last build of the page made it (nullptr without one).
QWidget* PhotoLogPreview();

// CheckBox_VestiLogClick (also the handler of CheckBox_VestiFotoLog and of
// the two mode radios): what the logging boxes enable.
void CheckBox_VestiLogClick();
// The camera chosen in the list: with both boxes ticked and the camera
// attached, it becomes the photo log's camera and is started.
void ComboBox_FotoLogKameraChange();
// "Место": the folder dialog; a chosen folder goes into Edit_FotoLogMesto.
void Button_FotoLogMestoClick();
// "Показать": the first picture of the photo-log folder (by name) in the
// system's picture viewer; a beep.
void Button_PokFotoLogClick();

// Takes the page's photo-log controls below `root` and connects the handlers
// (once, when the pages are built).
void ConnectPhotoLogHandlers(QWidget* root);
// The page is filled: the handlers run once and the camera starts with its
// preview on the page.
void RunPhotoLogHandlers(QWidget* root);
