/*
 * Loads the picture that the dialog exchange points to and shows it in a modal viewer sized to the
 * main window. LoadViewerPicture tries the row's stored picture first, then a dish's file name
 * from the hook, then the file in FotoViewFile; a picture under kViewerMinSide on either side
 * counts as none. ShowPhotoViewer sizes TAForm61 with FitViewerWindow and centres it on the main
 * window; TAForm61 rescales its copy on every resize. ViewStaffPicture fills the exchange for a
 * staff picture, and ChooseStaffPicture picks a file and remembers its folder.
 */
#include "shell/picture_viewer.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/picture_db.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {
// Set by SetViewerDishPictureHook; while empty, dish pictures come only from FotoViewFile.
std::function<QString(qint32)>& DishPictureHook() {
    static std::function<QString(qint32)> hook;
    return hook;
}
KAVIO_PROGRAM_STATE(hook, DishPictureHook() = nullptr);

// To the nearest integer, halves to even.
int RoundEven(double x) { return int(std::nearbyint(x)); }

// A picture read by its content (the names carry no trustworthy extension).
QImage ReadPicture(QIODevice& device) {
    QImageReader reader(&device);
    // Orientation metadata such as EXIF rotation is applied while reading.
    reader.setAutoTransform(true);
    return reader.read();
}

QImage Shown(const QImage& image) {
    if (image.isNull() || image.width() < kViewerMinSide || image.height() < kViewerMinSide)
        return {};
    return image;
}

// Modes without a table give null, which skips the database branch.
const char* SourceTable(int mode) {
    switch (mode) {
    case ViewerDish: return "BLUDO";
    case ViewerCardHolder: return "KLSKID";
    case ViewerStaff: return "OB";
    default: return nullptr;
    }
}

// The picture file of FotoViewFile: by its bare name in the picture folder,
// so a name from a row or a setting never reaches another folder.
QString ViewerFilePath(const QString& name) {
    const QString bare = BareFileName(name);
    if (bare.isEmpty())
        return {};
    return StoredNameToPath(ThePaths().FotoDir, bare);
}

QString g_lastPictureFolder; // where the staff picture choice starts next time
KAVIO_PROGRAM_STATE(g_lastPictureFolder, g_lastPictureFolder.clear());
} // namespace

// 800x600 in a 1024x768 window: a = 668 is cut to 600, giving 800x650. 2000x1000 in the same
// window: too wide, so b = 974, height 487, c = 487, giving 974x537. The max(1, ...) keeps a tiny
// main window from yielding a zero divisor.
QSize FitViewerWindow(const QSize& picture, const QSize& main) {
    const double W = picture.width();
    const double H = picture.height();
    // The size is tested before anything is divided by it.
    if (picture.width() < kViewerMinSide || picture.height() < kViewerMinSide)
        return {};
    const int MW = main.width();
    const int MH = main.height();
    int a = std::max(1, MH - 100);
    if (H <= a)
        a = int(H);
    int height = a + 50;
    int width = RoundEven(W * a / H);
    if (W < MW - 50)
        return {width, height};
    const int b = std::max(1, MW - 50);
    width = b;
    height = RoundEven(H * b / W);
    int c = std::max(1, MH - 100);
    if (height <= c)
        c = height;
    height = c + 50;
    width = RoundEven(W * c / H);
    return {width, height};
}

void SetViewerDishPictureHook(std::function<QString(qint32 dishId)> hook) { DishPictureHook() = std::move(hook); }

QImage LoadViewerPicture() {
    DialogExchange& d = TheDialogExchange();
    const Settings& s = TheSettings();
    // Once this branch runs, its result is final: a missing blob does not fall back to a file.
    if (const char* table = SourceTable(d.DialogMode); table && s.FotoBD && IsNetworkMode() && d.DialogId > 0) {
        try {
            const std::optional<QByteArray> blob = ReadRowPicture(QLatin1String(table), d.DialogId);
            if (!blob)
                return {};
            return Shown(QImage::fromData(*blob));
        } catch (const DbError& e) {
            ShowDbError("The picture viewer", e);
            return {};
        } catch (const std::exception& e) {
            qCWarning(lcDb) << "picture of" << table << d.DialogId << "not read:" << e.what();
            return {};
        }
    }
    // The hook's file name replaces FotoViewFile; when the hook throws, the name is cleared so no
    // stale file is shown.
    if (IsNetworkMode() && d.DialogMode == ViewerDish && DishPictureHook()) {
        try {
            d.FotoViewFile = DishPictureHook()(d.DialogId);
        } catch (const DbError& e) {
            ShowDbError("The picture viewer", e);
            d.FotoViewFile.clear();
        } catch (const std::exception& e) {
            qCWarning(lcDb) << "big picture of dish" << d.DialogId << "not fetched:" << e.what();
            d.FotoViewFile.clear();
        }
    }
    if (d.FotoViewFile.isEmpty())
        return {};
    const QString path = ViewerFilePath(d.FotoViewFile);
    if (path.isEmpty())
        return {};
    // Never through a link at the name, never a FIFO or a device.
    std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureFileSize);
    // A file that is missing, not regular or larger than kMaxPictureFileSize gives no picture.
    if (!bytes)
        return {};
    // The buffer reads from `bytes`, which lives until the function returns.
    QBuffer file(&*bytes);
    file.open(QIODevice::ReadOnly);
    return Shown(ReadPicture(file));
}

TAForm61::TAForm61(const QImage& picture, QWidget* parent) : QDialog(parent), picture_(picture) {
    setObjectName(QStringLiteral("AForm61"));
    setWindowTitle(QStringLiteral("Изображение"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image_Foto = new QLabel(this);
    Image_Foto->setObjectName(QStringLiteral("Image_Foto"));
    Image_Foto->setAlignment(Qt::AlignCenter);
    Image_Foto->setMinimumSize(1, 1);
    // With an ignored size policy and a 1x1 minimum, the label follows the window rather than the
    // pixmap's size.
    Image_Foto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image_Foto, 1);
    Bar = new QWidget(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setFixedHeight(kViewerBarHeight);
    layout->addWidget(Bar);
    resize(kViewerDesignSize);
    // Escape closes (QDialog's own reject).
}

void TAForm61::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    showScaled();
}

void TAForm61::showScaled() {
    if (picture_.isNull() || !Image_Foto)
        return;
    const QSize area = Image_Foto->size();
    if (area.width() < 1 || area.height() < 1)
        return;
    // Always scaled from the original, so repeated resizes do not degrade the picture.
    Image_Foto->setPixmap(QPixmap::fromImage(picture_.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool ShowPhotoViewer() {
    const QImage picture = LoadViewerPicture();
    if (picture.isNull())
        return false;
    TAForm1* main = AForm1();
    QSize mainSize = main ? main->size() : QSize();
    // Without a main window, or with an empty one, the primary screen's available size is used for
    // the fit.
    if (mainSize.isEmpty() && QGuiApplication::primaryScreen())
        mainSize = QGuiApplication::primaryScreen()->availableSize();
    const QSize size = FitViewerWindow(picture.size(), mainSize);
    if (size.isEmpty())
        return false;
    TAForm61 viewer(picture, main);
    viewer.setWindowTitle(TheDialogExchange().DialogText);
    viewer.resize(size);
    if (main)
        viewer.move(main->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    ClickBeep();
    Dialogs().exec(viewer);
    ClickBeep();
    return true;
}

void ViewStaffPicture(qint32 id, const QString& foto, const QString& name) {
    DialogExchange& d = TheDialogExchange();
    d.DialogMode = ViewerStaff;
    d.DialogId = id;
    // ViewerFilePath later reduces this to its bare name inside the picture folder.
    d.FotoViewFile = ThePaths().FotoDirBS + foto;
    d.DialogText = name;
    // An error here is only logged; no box is shown.
    try {
        ShowPhotoViewer();
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "staff picture not shown:" << e.what();
    }
}

bool ChooseStaffPicture(QLineEdit* edit, QLabel* image, QWidget* placeholder) {
    // The dialog starts at the current entry's file when it has one, else the last folder chosen,
    // else the picture folder.
    QString start = g_lastPictureFolder.isEmpty() ? ThePaths().FotoDir : g_lastPictureFolder;
    if (edit && !edit->text().isEmpty()) {
        const QString current = ViewerFilePath(edit->text());
        if (!current.isEmpty())
            start = current;
    }
    const QString chosen = Dialogs().openFileName(QStringLiteral("Открыть фото"), start,
                                                  QStringLiteral("Изображения (*.jpg *.jpeg *.png *.bmp *.gif)"));
    if (chosen.isEmpty()) {
        // A cancelled choice also empties the edit.
        if (edit)
            edit->clear();
        return false;
    }
    if (edit)
        edit->setText(chosen);
    g_lastPictureFolder = QFileInfo(chosen).absolutePath();
    if (image) {
        QImage picture(chosen);
        image->setPixmap(QPixmap::fromImage(picture));
        image->show();
    }
    if (placeholder)
        placeholder->hide();
    // Marks the model as changed.
    TheModel().PoslChanged = true;
    ClickBeep();
    return true;
}
