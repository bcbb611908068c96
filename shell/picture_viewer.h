#pragma once
// The picture viewer (TAForm61, "Изображение"): a modal window that shows the
// full-size picture of a dish, a discount-card holder or a staff member,
// sized to the picture within the main window. In: DialogMode (1 dish,
// 2 card holder, 3 staff member), DialogId (the record's database ID),
// FotoViewFile (the picture file), DialogText (the caption). Also the staff
// page's picture choice and its viewing of a staff member's picture.
#include <QDialog>
#include <QImage>
#include <QSize>
#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

// The picture sources of the viewer, in DialogMode.
enum ViewerSource { ViewerDish = 1, ViewerCardHolder = 2, ViewerStaff = 3 };

// Pictures this small (9 pixels or less in either direction) are not shown.
inline constexpr int kViewerMinSide = 10;
// The designed client area of the window.
inline constexpr QSize kViewerDesignSize{397, 276};
// The bar at the bottom of the window.
inline constexpr int kViewerBarHeight = 20;

// The window size for a picture of `picture` inside a main window of `main`:
// the height is the picture's (at most the main window's less 100) plus 50,
// the width follows the aspect; a picture that would be wider than the main
// window less 50 is fitted to that width instead. Rounds halves to even. An
// empty size for a picture too small to show or a main window too small to
// fit anything.
QSize FitViewerWindow(const QSize& picture, const QSize& main);

// The picture the viewer shows for the exchange values now set: from the
// database blob (FotoBD, network mode, DialogId above 0), else from the
// picture file (a dish in network mode first gets its big cached picture).
// A null image when there is none, it cannot be read, or it is too small;
// a database that did not give it is told, as every database failure is.
QImage LoadViewerPicture();

// The cached big picture of a dish in network mode; installed by the menu's
// picture cache (the viewer knows no subsystem). Default: none.
void SetViewerDishPictureHook(std::function<QString(qint32 dishId)> hook);

class TAForm61 : public QDialog {
    Q_OBJECT
public:
    // `picture` must be a picture LoadViewerPicture gave.
    TAForm61(const QImage& picture, QWidget* parent = nullptr);

    QLabel* Image_Foto = nullptr;
    QWidget* Bar = nullptr;
    const QImage& picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScaled();
    QImage picture_;
};

// Creates the viewer, shows it modally and frees it. A missing, unreadable or
// too small picture shows nothing. Answers whether the viewer was shown.
bool ShowPhotoViewer();

// The staff page: views the picture of staff member `id` (its stored name
// `foto`, its name as the caption).
void ViewStaffPicture(qint32 id, const QString& foto, const QString& name);

// The staff page's file button (also the double click on the placeholder
// `placeholder`): the picture-open dialog starts with the name in `edit`; on
// OK `edit` takes the chosen file, `image` shows it and `placeholder` hides,
// and the data file is marked changed; on cancel `edit` is emptied. Answers
// whether a file was chosen.
bool ChooseStaffPicture(QLineEdit* edit, QLabel* image, QWidget* placeholder);
