#pragma once
// The card-holder camera of the discount-cards page: the box "Камера"
// (Check_VklKamera) moves the camera's preview into VideoWindow2 and
// enables the photo button (Button_FotoSKam); the button takes the holder's
// photo, saves it as JPEG named by the second in the default photo-log
// folder and puts its full path into the holder's photo box
// (Edit_FotoKientDK), showing it in Image_B (Image_NotFoto_B when there is
// none). The page hands over its controls once, as it builds them.
#include <QPointer>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// The camera's controls of the cards page (each may be missing).
struct HolderCameraControls {
    QPointer<QAbstractButton> Check_VklKamera;
    QPointer<QAbstractButton> Button_FotoSKam;
    QPointer<QWidget> VideoWindow2;
    QPointer<QLabel> Image_B;
    QPointer<QWidget> Image_NotFoto_B;
    QPointer<QLineEdit> Edit_FotoKientDK;
};

// Keeps the camera's controls and connects the box and the button to the
// handlers below while `context` (the settings tab or the cards page)
// lives; the photo button starts disabled while the box is unticked. Call
// once when the page is built.
void ConnectHolderCamera(QWidget* context, const HolderCameraControls& controls);
// Hides the card-holder preview (the photo log's preview takes the camera).
void HideHolderCameraWindow();

// The box's click: while unticked Image_B is hidden and Image_NotFoto_B
// shown and the photo button disabled. Ticking takes the camera named
// FotoLogKamera and shows its preview in VideoWindow2; unticking clears the
// picture and gives the camera back to the photo-log preview.
void Check_VklKameraClick();
// The photo button: with a camera, the current frame is saved in the
// background (the holder's photo box and Image_B follow once it is written),
// the box "Камера" is unticked and a beep sounds. With no camera: nothing.
void Button_FotoSKamClick();
