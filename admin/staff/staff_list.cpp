/*
 * Runs the staff panel of the settings. Build makes the list, the entry fields and the photo area
 * once per main window, keeps them in a holder owned by the form, and moves the panel into the
 * workers' group of the waiter page when that group has a layout. The list model reads
 * TheModel().ListOB directly and keeps no copy, so each change to that list is followed by
 * ShowStaffList, which resets the model and selects a row again. Clicking a row fills the fields
 * through ShowStaffItem. The add, edit and delete buttons check the fields, change ListOB, write
 * through WriteStaffChange and then refresh the hall's worker box, and edit and delete find the
 * worker again with RowAgain after any question to the user. Sorting by a column and dragging a
 * row both store the new positions.
 */
#include "admin/staff/staff_list.h"

#include "core/base/program_state.h"
#include "admin/menu/editor_seams.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/record_again.h"
#include "admin/staff/staff_db.h"
#include "admin/staff/staff_rules.h"
#include "core/db/db_common.h"
#include "core/db/picture_db.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/desktop/colors.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/named_widget.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/picture_viewer.h"
#include "shell/services.h"
#include "shell/touch_input.h"
#include "platform/desktop/picture_file.h"

#include <algorithm>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>

namespace {

// Null until Build runs, and null again once the holder below is destroyed. The handlers reach the
// widgets only through TheStaffWidgets, and most of them return early when it is null.
StaffWidgets* g_staff = nullptr;
KAVIO_PROGRAM_STATE(g_staff, g_staff = nullptr);

// Owns the widget pointers and is a child of the main window, so they live as long as the window
// does; RegisterStaffList looks for this child so that the panel is built only once. The
// destructor clears g_staff only while it still points at this holder's widgets.
class StaffWidgetsHolder : public QObject {
public:
    explicit StaffWidgetsHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("StaffWidgetsHolder"));
    }
    ~StaffWidgetsHolder() override {
        if (g_staff == &widgets)
            g_staff = nullptr;
    }
    StaffWidgets widgets;
};

// A drag counts as the list's own when its source is the list itself, or when its data under this
// type reads "ListViewOB". Every other drag is refused.
const QString kDragSourceMime = QStringLiteral("application/x-kavio-drag-source");

// Without a main window or a status panel the text is dropped.
void SetStatus(const QString& text) {
    if (TAForm1* f = AForm1())
        if (f->StatusPanel1)
            f->StatusPanel1->setText(text);
}

// A null image hides the photo and shows the placeholder in its place. Otherwise the image is
// scaled into the label's fixed 120 by 150 and keeps its proportions, so a 600 by 600 photo is
// drawn at 120 by 120.
void ShowPhoto(StaffWidgets& w, const QImage& image) {
    if (image.isNull()) {
        w.Image_OB->clear();
        w.Image_OB->hide();
        w.Image_NotFoto_OB->show();
        return;
    }
    w.Image_OB->setPixmap(
        QPixmap::fromImage(image.scaled(w.Image_OB->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    w.Image_OB->show();
    w.Image_NotFoto_OB->hide();
}

// A name shorter than five characters counts as no photo, and so does one that gives no path under
// FotoDir. Both give a null image, which ShowPhoto turns into the placeholder.
QImage PhotoFromFile(const QString& name) {
    if (name.size() < 5)
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, name);
    if (path.isEmpty())
        return {};
    return ReadPictureFile(path);
}

// Drops inside the staff list.
class StaffDropFilter : public QObject {
public:
    using QObject::QObject;
    // Handles only the list's viewport and answers true for every drag and drop event there. The
    // view's own drop handling never runs, so the order changes only through ListViewOBDragDrop.
    bool eventFilter(QObject* watched, QEvent* event) override {
        StaffWidgets* w = TheStaffWidgets();
        if (!w || watched != w->ListViewOB->viewport())
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            const bool own =
                e->source() == w->ListViewOB || (e->mimeData() && e->mimeData()->data(kDragSourceMime) == "ListViewOB");
            if (own) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const bool own =
                e->source() == w->ListViewOB || (e->mimeData() && e->mimeData()->data(kDragSourceMime) == "ListViewOB");
            if (!own) {
                e->ignore();
                return true;
            }
            const QModelIndex at = w->ListViewOB->indexAt(e->position().toPoint());
            // A drop below the last row has no index and passes -1, which ListViewOBDragDrop reads
            // as the end of the list.
            ListViewOBDragDrop(at.isValid() ? at.row() : -1);
            // The drop is taken as a copy, so the dragging view is not asked to remove the source
            // row, as it would be after a move.
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        return false;
    }
};

// Double clicks on the photo (the viewer) and on its placeholder (the file
// choice).
class StaffPictureFilter : public QObject {
public:
    using QObject::QObject;
    // A double click on the photo opens the viewer for the selected worker, and one on the
    // placeholder starts the file choice. All other events pass on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        StaffWidgets* w = TheStaffWidgets();
        if (!w || event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (watched == w->Image_OB) {
            Image_OBDblClick();
            return true;
        }
        if (watched == w->Image_NotFoto_OB) {
            Button_FotoOBClick();
            return true;
        }
        return false;
    }
};

// Builds the panel hidden under the settings tab. g_staff is set first because the handlers called
// at the end of this function read it.
void Build(TAForm1* form) {
    auto* holder = new StaffWidgetsHolder(form);
    g_staff = &holder->widgets;
    StaffWidgets& w = *g_staff;
    w.StaffPanel = Named(new QWidget(form->TabSheet_Nastr), "StaffPanel");
    w.StaffPanel->hide();
    auto* grid = new QGridLayout(w.StaffPanel);
    w.ListViewOB = Named(new QTreeView(w.StaffPanel), "ListViewOB");
    w.ListViewOBModel = new StaffListModel(w.ListViewOB);
    w.ListViewOB->setModel(w.ListViewOBModel);
    w.ListViewOB->setRootIsDecorated(false);
    w.ListViewOB->setUniformRowHeights(true);
    w.ListViewOB->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.ListViewOB->setSelectionMode(QAbstractItemView::SingleSelection);
    w.ListViewOB->setDragEnabled(true);
    w.ListViewOB->viewport()->setAcceptDrops(true);
    w.ListViewOB->setDragDropMode(QAbstractItemView::DragDrop);
    w.ListViewOB->setDefaultDropAction(Qt::CopyAction);
    w.ListViewOB->header()->setSectionsClickable(true);
    // The fourth column, the masked code, keeps the view's default width.
    w.ListViewOB->setColumnWidth(0, 40);
    w.ListViewOB->setColumnWidth(1, 200);
    w.ListViewOB->setColumnWidth(2, 120);
    w.ListViewOB->viewport()->installEventFilter(new StaffDropFilter(w.ListViewOB));
    grid->addWidget(w.ListViewOB, 0, 0, 1, 4);

    w.Label_FIO = Named(new QLabel(QStringLiteral("ФИО"), w.StaffPanel), "Label_FIO");
    w.Edit_FIO = Named(new QLineEdit(w.StaffPanel), "Edit_FIO");
    w.Edit_FIO->setMaxLength(150);
    w.Label_Dolz = Named(new QLabel(QStringLiteral("Должность"), w.StaffPanel), "Label_Dolz");
    w.ComboBoxEx_Dolz = Named(new QComboBox(w.StaffPanel), "ComboBoxEx_Dolz");
    // The order of these items is the value stored in Otvets, from 0 to 3, and
    // ApplyStaffListLanguage renames them by that same index.
    for (const char* role : {"Кухня", "Бармен", "Официант", "Кассир"})
        w.ComboBoxEx_Dolz->addItem(QString::fromUtf8(role));
    // No role is picked until a worker is shown or the user picks one.
    w.ComboBoxEx_Dolz->setCurrentIndex(-1);
    auto* codeLabel = Named(new QLabel(QStringLiteral("Пароль"), w.StaffPanel), "Label_IspCvOfPar");
    w.Edit_IspCvOfPar = Named(new QLineEdit(w.StaffPanel), "Edit_IspCvOfPar");
    // The code is typed masked, and the list shows it only as asterisks.
    w.Edit_IspCvOfPar->setEchoMode(QLineEdit::Password);
    w.Edit_IspCvOfPar->setMaxLength(30);
    w.CheckBox_IspCvOf = Named(new QCheckBox(QStringLiteral("Использовать"), w.StaffPanel), "CheckBox_IspCvOf");
    w.Color_Officnt = Named(new QPushButton(QStringLiteral(" Цвет"), w.StaffPanel), "Color_Officnt");
    w.Label_FotoOB = Named(new QLabel(QStringLiteral("Фото"), w.StaffPanel), "Label_FotoOB");
    w.Edit_FotoOB = Named(new QLineEdit(w.StaffPanel), "Edit_FotoOB");
    w.Button_FotoOB = Named(new QPushButton(QStringLiteral("Файл"), w.StaffPanel), "Button_FotoOB");
    w.Image_OB = Named(new QLabel(w.StaffPanel), "Image_OB");
    w.Image_OB->setFixedSize(120, 150);
    w.Image_OB->setAlignment(Qt::AlignCenter);
    w.Image_OB->hide();
    w.Image_NotFoto_OB = Named(new QLabel(QStringLiteral("—"), w.StaffPanel), "Image_NotFoto_OB");
    w.Image_NotFoto_OB->setFixedSize(120, 150);
    w.Image_NotFoto_OB->setAlignment(Qt::AlignCenter);
    w.Image_NotFoto_OB->setFrameShape(QFrame::StyledPanel);
    w.Button_OB_Dobav = Named(new QPushButton(QStringLiteral(" Добавить"), w.StaffPanel), "Button_OB_Dobav");
    w.Button_OB_Korrk = Named(new QPushButton(QStringLiteral(" Редактировать"), w.StaffPanel), "Button_OB_Korrk");
    w.Button_OB_Udal = Named(new QPushButton(QStringLiteral(" Удалить"), w.StaffPanel), "Button_OB_Udal");

    grid->addWidget(w.Label_FIO, 1, 0);
    grid->addWidget(w.Edit_FIO, 1, 1, 1, 2);
    grid->addWidget(w.Label_Dolz, 2, 0);
    grid->addWidget(w.ComboBoxEx_Dolz, 2, 1, 1, 2);
    grid->addWidget(codeLabel, 3, 0);
    grid->addWidget(w.Edit_IspCvOfPar, 3, 1, 1, 2);
    grid->addWidget(w.CheckBox_IspCvOf, 4, 0);
    grid->addWidget(w.Color_Officnt, 4, 1);
    grid->addWidget(w.Label_FotoOB, 5, 0);
    grid->addWidget(w.Edit_FotoOB, 5, 1);
    grid->addWidget(w.Button_FotoOB, 5, 2);
    // The photo and its placeholder share one cell; ShowPhoto shows one of them and hides the
    // other.
    grid->addWidget(w.Image_OB, 1, 3, 5, 1);
    grid->addWidget(w.Image_NotFoto_OB, 1, 3, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(w.Button_OB_Dobav);
    buttons->addWidget(w.Button_OB_Korrk);
    buttons->addWidget(w.Button_OB_Udal);
    buttons->addStretch(1);
    grid->addLayout(buttons, 6, 0, 1, 4);

    QObject::connect(w.Button_OB_Dobav, &QPushButton::clicked, w.StaffPanel, [] { Button_OB_DobavClick(); });
    QObject::connect(w.Button_OB_Korrk, &QPushButton::clicked, w.StaffPanel, [] { Button_OB_KorrkClick(); });
    QObject::connect(w.Button_OB_Udal, &QPushButton::clicked, w.StaffPanel, [] { Button_OB_UdalClick(); });
    QObject::connect(w.Button_FotoOB, &QPushButton::clicked, w.StaffPanel, [] { Button_FotoOBClick(); });
    QObject::connect(w.CheckBox_IspCvOf, &QCheckBox::clicked, w.StaffPanel, [] { CheckBox_IspCvOfClick(); });
    // The colour dialog starts from the panel's colour. OK only repaints the button; the worker
    // takes the colour at the next add or edit, through ColorToStore.
    QObject::connect(w.Color_Officnt, &QPushButton::clicked, w.StaffPanel, [] {
        QColorDialog dialog(ToQColor(TColor(TheStaffWidgets()->color)));
        dialog.setObjectName(QStringLiteral("ColorDialog1"));
        if (Dialogs().exec(dialog) == QDialog::Accepted)
            SetStaffColor(FromQColor(dialog.selectedColor()));
    });
    QObject::connect(w.ListViewOB, &QTreeView::clicked, w.StaffPanel,
                     [](const QModelIndex& i) { ListViewOBClick(i.row()); });
    QObject::connect(w.ListViewOB, &QTreeView::doubleClicked, w.StaffPanel,
                     [](const QModelIndex&) { ListViewOBDblClick(); });
    QObject::connect(w.ListViewOB->header(), &QHeaderView::sectionClicked, w.StaffPanel,
                     [](int c) { ListViewOBColumnClick(c); });
    // Starts with the same value ColorToStore stores when colours are not used, then sets whether
    // the colour button is enabled.
    SetStaffColor(16777215);
    CheckBox_IspCvOfClick();
    w.Image_OB->installEventFilter(new StaffPictureFilter(w.StaffPanel));
    w.Image_NotFoto_OB->installEventFilter(new StaffPictureFilter(w.StaffPanel));
    // The model reads ListOB directly, so this reset shows the workers already loaded.
    w.ListViewOBModel->reload();
    // The window attached its boxes before this panel existed.
    for (QLineEdit* box : {w.Edit_FIO, w.Edit_IspCvOfPar, w.Edit_FotoOB})
        AttachTouchKeyboard(box);
    // The staff list has its place in the workers' group of the waiter page.
    if (QGroupBox* group = ThePageControls().hall.Panel_IspDanBO; group && group->layout()) {
        // The panel is reparented into the group's layout and shown. Without that group or its
        // layout the panel stays hidden on the settings tab.
        w.StaffPanel->setParent(group);
        group->layout()->addWidget(w.StaffPanel);
        w.StaffPanel->show();
    }
}

// The hall's worker box follows the staff list.
void FillHallStaffCombo() {
    // Does nothing when no hall service is installed.
    if (HallLink* hall = HallLinkService())
        hall->fillStaffCombo();
}

// Follows each add, edit and delete: the menu is marked changed and the hall's worker box is
// refilled.
void StaffChanged() {
    MarkMenuChanged();
    FillHallStaffCombo();
}

// The photo named in Edit_FotoOB stored for `worker`; false when the user
// declined to replace a file of that name.
bool TakePhoto(AListOB& worker, bool changing) {
    // Reads the panel without a check, so callers must have made sure the panel exists.
    StaffWidgets& w = *TheStaffWidgets();
    const QString chosen = w.Edit_FotoOB->text().trimmed();
    // Fewer than five characters, an empty box included, clears the worker's photo and counts as
    // done.
    if (chosen.size() < 5) {
        worker.Foto.clear();
        return true;
    }
    // When editing, a box that still shows the stored bare name, rather than an absolute path,
    // keeps the stored photo and copies nothing.
    if (changing && BareFileName(chosen) == worker.Foto && !QFileInfo(chosen).isAbsolute())
        return true; // the stored photo, unchanged
    // When storing would replace a file of that name, the user is asked. No returns false, and the
    // caller drops the whole add or edit.
    if (StaffPhotoWouldReplace(chosen) && !ConfirmYesNo(UiLine(UiLineId::FileExists) + QStringLiteral("\r\n\r\n") +
                                                        QString(15, u' ') + UiLine(UiLineId::ReplaceAndEnter)))
        return false;
    const QString stored = StoreStaffPhoto(chosen);
    // If the store gives an empty name, an edit keeps the old photo and an add takes the empty
    // name.
    if (!stored.isEmpty() || !changing)
        worker.Foto = stored;
    return true;
}

TColor ColorToStore() {
    StaffWidgets& w = *TheStaffWidgets();
    // The panel's colour is stored only when colours are on in the settings or the panel's box is
    // ticked; otherwise the fixed default value is stored.
    return TheSettings().IspCvOf || w.CheckBox_IspCvOf->isChecked() ? TColor(w.color) : TColor(16777215);
}

} // namespace

// The list model.
int StaffListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, one for each worker in ListOB, read live, so
    // the view has to be reset after each change to ListOB.
    return parent.isValid() ? 0 : int(TheModel().ListOB.size());
}
int StaffListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant StaffListModel::data(const QModelIndex& index, int role) const {
    const auto& staff = TheModel().ListOB;
    if (!index.isValid() || index.row() >= int(staff.size()))
        return {};
    const AListOB& ob = *staff[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        // The number column is the one-based position, so it follows the list order after a sort
        // or a drag.
        case 0: return index.row() + 1;
        case 1: return ob.Naim_OB;
        // Roles above 3 show the fourth name: Otvets 7 reads RoleNames[3].
        case 2: return TheModel().RoleNames[std::min<size_t>(ob.Otvets, 3)];
        case 3: return ob.Parol.isEmpty() ? QString() : QStringLiteral("****"); // never the code itself
        default: return {};
        }
    }
    if (role == Qt::BackgroundRole) {
        // Row colours depend on the panel's box as it stands now, which is why
        // CheckBox_IspCvOfClick repaints the viewport.
        const bool ticked = TheStaffWidgets() && TheStaffWidgets()->CheckBox_IspCvOf &&
                            TheStaffWidgets()->CheckBox_IspCvOf->isChecked();
        const TColor c = StaffRowColor(index.row(), ticked);
        // A colour that is not above zero leaves the view's own background.
        if (c > 0)
            return QBrush(ToQColor(c));
    }
    return {};
}

QVariant StaffListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the four horizontal headers have text, and only for display.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return headers_[section];
    return {};
}

bool StaffListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // Accepts display or edit text for the four horizontal headers; the signal repaints that
    // header section.
    if (orientation != Qt::Horizontal || section < 0 || section >= 4 ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags StaffListModel::flags(const QModelIndex& index) const {
    // The drag flag lets a row be picked up. The drops themselves are taken by the viewport filter
    // before the view's own handling.
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void StaffListModel::reload() {
    // An empty reset: the data already sits in ListOB. The view reads everything again and loses
    // its selection, which ShowStaffList sets again.
    beginResetModel();
    endResetModel();
}

StaffWidgets* TheStaffWidgets() { return g_staff; }

void ApplyStaffListLanguage() {
    // The panel's name and role labels and its colour box share their names
    // with the main page's signature labels and the hall page's box, which
    // the caption pass reaches first.
    StaffWidgets* w = TheStaffWidgets();
    if (!w)
        return;
    // A UI line that comes back empty leaves the caption as it is.
    const auto caption = [](auto* widget, int line) {
        const QString text = UiLine(line);
        if (widget && !text.isEmpty())
            widget->setText(text);
    };
    caption(w->CheckBox_IspCvOf, 206); // "Использовать"
    caption(w->Label_FIO, 150);        // "ФИО"
    caption(w->Label_Dolz, 149);       // "Должность"
    // The main page's signature labels of the same names, whichever of the
    // two the caption pass reached.
    caption(ThePageControls().main.Label_FIO.data(), 150);
    caption(ThePageControls().main.Label_Dolz.data(), 149);
    if (QComboBox* roles = w->ComboBoxEx_Dolz) {
        const auto& names = TheModel().RoleNames;
        // Only as many items as both the box and RoleNames have are renamed, and an empty name
        // keeps the item's text.
        for (int i = 0; i < roles->count() && i < int(names.size()); ++i)
            if (!names[size_t(i)].isEmpty())
                roles->setItemText(i, names[size_t(i)]);
    }
}

void RegisterStaffList() {
    TAForm1* form = AForm1();
    // Builds only when the form holds no holder yet, so calling this again does not make a second
    // panel.
    if (form && std::none_of(form->children().cbegin(), form->children().cend(), [](const QObject* child) {
            return dynamic_cast<const StaffWidgetsHolder*>(child) != nullptr;
        }))
        Build(form);
    // A hook that is already installed is kept.
    if (!RefHooks().fillStaffCombo)
        RefHooks().fillStaffCombo = [] { FillHallStaffCombo(); };
}

int SelectedStaffRow() {
    StaffWidgets* w = TheStaffWidgets();
    if (!w)
        return -1;
    // Gives -1 without the panel, with no selection, or when the selected row lies past the end of
    // ListOB.
    const QModelIndexList rows = w->ListViewOB->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int row = rows.front().row();
    return row < int(TheModel().ListOB.size()) ? row : -1;
}

void ShowStaffList(int row) {
    StaffWidgets* w = TheStaffWidgets();
    if (!w)
        return;
    // The reset comes first, so a given row must be valid for ListOB as it is now. Any other
    // value, -1 included, leaves nothing selected.
    w->ListViewOBModel->reload();
    if (row >= 0 && row < int(TheModel().ListOB.size())) {
        const QModelIndex i = w->ListViewOBModel->index(row, 0);
        w->ListViewOB->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w->ListViewOB->setCurrentIndex(i);
        w->ListViewOB->scrollTo(i);
    }
}

void ShowStaffItem(int index) {
    StaffWidgets* w = TheStaffWidgets();
    auto& staff = TheModel().ListOB;
    const int count = int(staff.size());
    if (!w)
        return;
    // With no workers the fields are left as they are, and only a count of zero is shown.
    if (count == 0) {
        SetStatus(QStringLiteral("Работник ") + QString::number(0) + QStringLiteral("из") + QString::number(0));
        return;
    }
    // An index out of range shows the nearest worker: with three workers, 10 shows the third and
    // -1 shows the first.
    index = std::clamp(index, 0, count - 1);
    ShowStaffList(index);
    AListOB& ob = *staff[size_t(index)];
    w->Edit_FIO->setText(ob.Naim_OB);
    w->ComboBoxEx_Dolz->setCurrentIndex(std::min<int>(ob.Otvets, 3));
    SetStaffColor(ob.Color);
    w->Edit_IspCvOfPar->setText(ob.Parol);
    w->Edit_FotoOB->setText(ob.Foto);
    QImage photo;
    // The database photo is read only in network mode, with FotoBD on, and for a worker that has
    // an ID above 0. A failed read counts as no picture.
    if (IsNetworkMode() && TheSettings().FotoBD && ob.ID > 0) {
        try {
            photo = QImage::fromData(ReadRowPicture(QStringLiteral("OB"), ob.ID).value_or(QByteArray()), "JPEG");
        } catch (...) {
            photo = QImage();
        }
        // A picture under 11 pixels wide, a null one included, falls back to the file named in
        // Foto.
        if (photo.width() < 11)
            photo = PhotoFromFile(ob.Foto);
    } else {
        photo = PhotoFromFile(ob.Foto);
    }
    if (photo.isNull() && !ob.Foto.isEmpty()) {
        ob.Foto.clear(); // a photo that cannot be read is forgotten
        // The box is cleared too, so the next edit does not take the lost name back.
        w->Edit_FotoOB->clear();
    }
    ShowPhoto(*w, photo);
    w->ListViewOB->setFocus();
    // The status gives the one-based position and the total.
    SetStatus(QStringLiteral("Работник ") + QString::number(index + 1) + QStringLiteral("из") + QString::number(count));
}

void ListViewOBClick(int row) {
    if (TheStaffWidgets())
        ShowStaffItem(row);
}

// Keeps the colour in the panel and paints the button with it; no worker changes until an add or
// an edit.
void SetStaffColor(unsigned int color) {
    StaffWidgets* w = TheStaffWidgets();
    if (!w)
        return;
    w->color = color;
    const QColor c = ToQColor(TColor(color));
    w->Color_Officnt->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

void CheckBox_IspCvOfClick() {
    StaffWidgets* w = TheStaffWidgets();
    if (!w)
        return;
    // The button is usable while either the panel's box or the IspCvOf setting is on. The viewport
    // repaint recolours the rows, whose colours read the box.
    w->Color_Officnt->setEnabled(w->CheckBox_IspCvOf->isChecked() || TheSettings().IspCvOf);
    w->ListViewOB->viewport()->update();
}

void Button_FotoOBClick() {
    StaffWidgets* w = TheStaffWidgets();
    // Once a file is chosen, the preview loads straight from the path in the box, before anything
    // is stored.
    if (w && ChooseStaffPicture(w->Edit_FotoOB, nullptr, nullptr))
        ShowPhoto(*w, QImage(w->Edit_FotoOB->text()));
}

void Image_OBDblClick() {
    // Without a selected row the viewer is not opened.
    const int row = SelectedStaffRow();
    if (row < 0)
        return;
    const AListOB& ob = *TheModel().ListOB[size_t(row)];
    ViewStaffPicture(ob.ID, ob.Foto, ob.Naim_OB);
}

void Button_OB_DobavClick() {
    StaffWidgets* w = TheStaffWidgets();
    if (!w)
        return;
    const StaffCheck c =
        CheckStaffEntry(w->Edit_FIO->text(), w->ComboBoxEx_Dolz->currentIndex(), w->Edit_IspCvOfPar->text(), -1);
    if (c.uiLine != 0) {
        ShowInfo(c.message);
        (c.uiLine == 113 ? static_cast<QWidget*>(w->ComboBoxEx_Dolz) : w->Edit_FIO)->setFocus();
        return;
    }
    auto ob = std::make_unique<AListOB>();
    // With ID 0, ShowStaffItem reads no database photo for this worker.
    ob->ID = 0;
    ob->Naim_OB = c.name;
    ob->Otvets = quint8(w->ComboBoxEx_Dolz->currentIndex());
    ob->Color = ColorToStore();
    // A refused file replacement drops the new worker before it enters the list.
    if (!TakePhoto(*ob, false))
        return;
    ob->Parol = c.code;
    ob->Izm = true;
    AListOB* added = ob.get();
    // The worker is appended first and then written with its one-based position. The write's
    // answer is not checked, so the worker stays in the list either way.
    TheModel().ListOB.push_back(std::move(ob));
    const int row = int(TheModel().ListOB.size()) - 1;
    WriteStaffChange([added, row] { StoreStaffRow(*added, row + 1); });
    ShowStaffList(row);
    // Name, code and role are cleared for the next entry; the photo box, the preview and the
    // colour stay.
    w->Edit_FIO->clear();
    w->Edit_IspCvOfPar->clear();
    w->ComboBoxEx_Dolz->setCurrentIndex(-1);
    w->Edit_FIO->setFocus();
    ClickBeep();
    StaffChanged();
}

void Button_OB_KorrkClick() {
    StaffWidgets* w = TheStaffWidgets();
    // An empty list ignores the button, while a list with no selection turns the button into an
    // add.
    if (!w || TheModel().ListOB.empty())
        return;
    const int row = SelectedStaffRow();
    if (row < 0) {
        Button_OB_DobavClick();
        return;
    }
    const StaffCheck c =
        CheckStaffEntry(w->Edit_FIO->text(), w->ComboBoxEx_Dolz->currentIndex(), w->Edit_IspCvOfPar->text(), row);
    if (c.uiLine != 0) {
        ShowInfo(c.message);
        (c.uiLine == 113 ? static_cast<QWidget*>(w->ComboBoxEx_Dolz) : w->Edit_FIO)->setFocus();
        return;
    }
    const AListOB* asked = TheModel().ListOB[size_t(row)].get();
    const qint32 id = asked->ID;
    const QString photoBefore = asked->Foto;
    // Compared before TakePhoto can change Foto: true when the user typed a photo name other than
    // the stored one.
    const bool photoTyped = w->Edit_FotoOB->text().trimmed() != photoBefore;
    // The photo may ask whether to replace a file: the staff may be loaded
    // anew meanwhile, so the photo is taken into a copy and the worker found
    // again afterwards.
    AListOB photo = *asked;
    if (!TakePhoto(photo, true))
        return;
    // The worker is found again by ID and by the pointer held before the question. -1 means the
    // worker is gone, and nothing is changed.
    const int at = RowAgain(TheModel().ListOB, id, asked);
    if (at < 0) {
        ShowInfo(UiLine(UiLineId::DataNotSaved), true); // removed meanwhile by another workstation
        return;
    }
    AListOB& ob = *TheModel().ListOB[size_t(at)];
    ob.Foto = photo.Foto;
    ob.Color = ColorToStore();
    ob.Parol = c.code;
    ob.Naim_OB = c.name;
    ob.Otvets = quint8(w->ComboBoxEx_Dolz->currentIndex());
    ob.Izm = true;
    // The write hears that the photo changed when the box differed from the stored name or when
    // the stored name itself changed, for example when the box was cleared.
    const bool photoChanged = photoTyped || ob.Foto != photoBefore;
    WriteStaffChange([&ob, at, photoChanged] { StoreStaffRow(ob, at + 1, photoChanged); });
    ShowStaffList(at);
    ClickBeep();
    StaffChanged();
}

void Button_OB_UdalClick() {
    const int row = SelectedStaffRow();
    if (row < 0)
        return;
    auto& staff = TheModel().ListOB;
    const AListOB* asked = staff[size_t(row)].get();
    const qint32 id = asked->ID;
    // UI line 495: "Удалить работника"
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteWorker) + QStringLiteral(" ") + asked->Naim_OB + QStringLiteral(" ") +
                      UiLine(UiLineId::FromList)))
        return;
    // The yes/no question may let the list be loaded anew, so the worker is found again by ID and
    // pointer before anything is removed.
    const int at = RowAgain(staff, id, asked);
    if (at < 0)
        return; // removed meanwhile by another workstation
    const AListOB& ob = *staff[size_t(at)];
    // A worker the database still holds stays in the list: removed here
    // alone, he would come back with the next load of the reference data.
    if (!WriteStaffChange([&ob] { RemoveStaffRow(ob); }))
        return;
    staff.erase(staff.begin() + at);
    // The row now at the removed place is shown, or else the new last row: removing the third of
    // three shows the second, and removing the only worker selects nothing.
    ShowStaffList(std::min(at, int(staff.size()) - 1));
    StaffChanged();
    ClickBeep();
}

void ListViewOBDblClick() {
    auto& staff = TheModel().ListOB;
    if (staff.empty())
        return;
    int row = SelectedStaffRow();
    // Without a selection the last worker is described.
    if (row < 0)
        row = int(staff.size()) - 1;
    const AListOB& ob = *staff[size_t(row)];
    // WorkerTablesList gives the tables this worker occupies; an empty answer means none.
    const QString list = WorkerTablesList(ob);
    if (list.isEmpty())
        ShowInfo(ob.Naim_OB + QStringLiteral(" ") + UiLine(836)); // "столики не занимает"
    else
        // UI line 835: "занимает столики"
        ShowInfo(ob.Naim_OB + QStringLiteral(" ") + UiLine(UiLineId::OccupiesTables) + QStringLiteral(": ") +
                 QStringLiteral("\r\n\r\n") + list);
}

void ListViewOBColumnClick(int column) {
    const int row = SelectedStaffRow();
    // The selected worker is kept by pointer, since the sort moves rows. With no selection,
    // nothing is selected afterwards.
    const AListOB* kept = row >= 0 ? TheModel().ListOB[size_t(row)].get() : nullptr;
    StaffWidgets* w = TheStaffWidgets();
    if (w)
        w->ListViewOB->setEnabled(false);
    const bool sorted = SortStaff(column);
    if (w)
        w->ListViewOB->setEnabled(true);
    // A sort that reports no change writes nothing and keeps the view as it is.
    if (!sorted)
        return;
    int again = -1;
    for (int i = 0; i < int(TheModel().ListOB.size()); ++i)
        if (TheModel().ListOB[size_t(i)].get() == kept)
            again = i;
    // The new order is written as positions, then the kept worker is selected again at its new
    // row.
    WriteStaffChange([] { StoreStaffPositions(); });
    ShowStaffList(again);
}

void ListViewOBDragDrop(int targetRow) {
    const int from = SelectedStaffRow();
    // Nothing happens without a selected row, or when MoveStaff refuses the move.
    if (from < 0 || !MoveStaff(from, targetRow))
        return;
    // A target of -1, or one past the end, means the last row: dropping below five workers selects
    // row 4.
    const int to =
        targetRow < 0 || targetRow >= int(TheModel().ListOB.size()) ? int(TheModel().ListOB.size()) - 1 : targetRow;
    WriteStaffChange([] { StoreStaffPositions(); });
    ShowStaffList(to);
    // Unlike the buttons, a drag marks the settings changed through the editor instead of calling
    // StaffChanged, but it still refills the hall box.
    EditorMarkSettingsChanged();
    FillHallStaffCombo();
}
