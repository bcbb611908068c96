/*
 * Implements the report designer dialog, which edits work_, a copy of the report's layout, through
 * a tree of pages, bands and objects, a graphics scene drawing the current page's bands with one
 * DesignItem per object, and a property form. The selection lives in object_ and band_. Tree
 * clicks, scene presses and the add and delete actions set it, and rebuildTree, rebuildScene and
 * fillProperties redraw from it while filling_ stops the widgets' change signals from writing
 * back. Edits and drags write into the layout objects, then redraw and refresh the preview.
 * RunReportDesigner puts work_ in force only on OK.
 */
#include "platform/report/report_designer.h"
#include "core/base/file_rights.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/report/report.h"
#include "platform/report/report_export.h"
#include "platform/report/report_template.h"
#include "platform/report/report_texts.h"
#include "core/storage/safe_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// 96 units per inch divided by 25.4 mm per inch gives about 3.78 units per mm, so a 10 mm band
// body is about 37.8 units tall.
constexpr double kScale = 96.0 / 25.4; // scene units per mm
constexpr double kBandCaption = 5;     // mm of the caption strip above each band

// This is the order of ComboNewBand's entries, and the Add band handler indexes this array with
// the combo's index, so index 3 is MasterData.
const BandKind kBandKinds[] = {
    BandKind::ReportTitle, BandKind::PageHeader,  BandKind::Header, BandKind::MasterData, BandKind::DetailData,
    BandKind::GroupHeader, BandKind::GroupFooter, BandKind::Footer, BandKind::Summary,    BandKind::PageFooter};

// One object on the design surface: dragged to move, dragged by its lower
// right corner to resize.
class DesignItem : public QGraphicsRectItem {
public:
    // The item's rect starts at its own origin and its position carries the offset. bandTop is the
    // band body's top in mm, so an object at y 2 in a band whose body starts at 5 mm sits at 7 mm
    // times kScale.
    DesignItem(ReportDesignerDialog& d, ReportObject& o, double bandTop)
        : QGraphicsRectItem(0, 0, o.rect.width() * kScale, o.rect.height() * kScale), d_(d), o_(o), bandTop_(bandTop) {
        setPos(o.rect.x() * kScale, (bandTop + o.rect.y()) * kScale);
        // The label child is clipped to the box, so long text never draws over neighbouring
        // objects.
        setFlags(ItemIsSelectable | ItemClipsChildrenToShape);
        showSelected(false);
        setBrush(o.visible ? QColor(230, 238, 255, 160) : QColor(240, 240, 240, 120));
        // Memos show up to 60 characters of their text and other kinds their name. The font is
        // scaled to 90% with a 4 point floor, so an 8 point memo draws at 7.2 and a 3 point one at
        // 4.
        auto* label = new QGraphicsSimpleTextItem(o.kind == ObjectKind::Memo ? o.text.left(60) : o.name, this);
        QFont f(o.fontFamily);
        f.setPointSizeF(std::max(4.0, o.fontSize * 0.9));
        f.setBold(o.bold);
        label->setFont(f);
        label->setPos(1, 0);
        setToolTip(o.name);
    }
    ReportObject& object() { return o_; }
    // Pen width 0 is Qt's cosmetic pen, one pixel at any zoom. Red marks the selection; unselected
    // boxes are dashed, and gray when the object is hidden.
    void showSelected(bool selected) {
        if (selected)
            setPen(QPen(Qt::red, 0));
        else
            setPen(QPen(o_.visible ? QColor(40, 80, 160) : QColor(180, 180, 180), 0, Qt::DashLine));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        const QPointF p = e->pos();
        // A press within 6 scene units of the lower right corner resizes instead of moving.
        resizing_ = p.x() > rect().width() - 6 && p.y() > rect().height() - 6;
        start_ = e->scenePos();
        startRect_ = o_.rect;
        current_ = o_.rect;
        // moved_ stays false until a move event arrives, so a plain click never reaches
        // objectDragged.
        moved_ = false;
        // The scene stays as it is while the item is held (rebuilding it
        // would delete the item under the mouse).
        d_.objectPressed(&o_);
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        // The offset is measured from the press position and always applied to the rect saved at
        // the press, so grid rounding does not accumulate over many move events.
        const QPointF delta = (e->scenePos() - start_) / kScale;
        QRectF r = startRect_;
        if (resizing_) {
            // Width and height never go below 1 mm, and the position never goes below 0 within the
            // band.
            r.setWidth(std::max(1.0, startRect_.width() + delta.x()));
            r.setHeight(std::max(1.0, startRect_.height() + delta.y()));
        } else {
            r.moveTo(std::max(0.0, startRect_.x() + delta.x()), std::max(0.0, startRect_.y() + delta.y()));
        }
        // Half-millimetre grid.
        r = QRectF(std::round(r.x() * 2) / 2, std::round(r.y() * 2) / 2, std::round(r.width() * 2) / 2,
                   std::round(r.height() * 2) / 2);
        // After snapping, an x of 12.3 mm becomes round(24.6)/2 = 12.5. Only the box is redrawn
        // here; the layout object is not touched until release.
        setRect(0, 0, r.width() * kScale, r.height() * kScale);
        setPos(r.x() * kScale, (bandTop_ + r.y()) * kScale);
        current_ = r;
        moved_ = true;
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {
        // moved_ is cleared before the call because the scene rebuild that objectDragged queues
        // destroys this item, so nothing of the item may be used after that call.
        const bool moved = moved_;
        moved_ = false;
        if (moved)
            d_.objectDragged(&o_, current_); // the last use of this item
    }

private:
    // The dialog that is told about presses and drags.
    ReportDesignerDialog& d_;
    // The layout object this box shows, held in the dialog's work layout.
    ReportObject& o_;
    // Top of the band body in mm, added to the object's y for the scene position.
    double bandTop_;
    bool resizing_ = false;
    bool moved_ = false;
    // Scene position of the press, the origin of the drag offset.
    QPointF start_;
    // The object's rect at the press, and the last snapped rect handed over on release.
    QRectF startRect_, current_;
};

// A spin box in mm from 0 to max with one decimal; its step of 0.5 matches the drag grid.
QDoubleSpinBox* MmSpin(QWidget* parent, const char* name, double max = 2000) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    return s;
}

} // namespace

// work_ is a copy of the report's layout, so edits reach the report only through
// RunReportDesigner. file_ starts as the file the report was loaded from. Every widget exists
// before any signal is connected, and the first fill runs last with nothing selected.
ReportDesignerDialog::ReportDesignerDialog(Report& report, const ReportDesignerDefaults& defaults, QWidget* parent)
    : QDialog(parent), report_(report), defaults_(defaults), work_(report.layout()), file_(report.loadedFile()) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(ReportText("designer.title") + QStringLiteral(" - ") + report.componentName());
    resize(1200, 780);
    buildViews();
    QWidget* props = buildProperties();
    QHBoxLayout* tools = buildTools();
    layOut(props, tools);
    connectProperties();
    connectTools();

    rebuildTree();
    rebuildScene();
    fillProperties();
    refreshPreview();
}

void ReportDesignerDialog::buildViews() {
    TreeBands = new QTreeWidget(this);
    TreeBands->setObjectName(QStringLiteral("TreeBands"));
    TreeBands->setHeaderLabels({ReportText("designer.bands")});
    scene_ = new QGraphicsScene(this);
    DesignView = new QGraphicsView(scene_, this);
    DesignView->setObjectName(QStringLiteral("DesignView"));
    DesignView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LivePreview = new QLabel(this);
    LivePreview->setObjectName(QStringLiteral("LivePreview"));
    LivePreview->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    LivePreview->setMinimumWidth(260);
}

QWidget* ReportDesignerDialog::buildProperties() {
    auto* props = new QWidget(this);
    auto* form = new QFormLayout(props);
    EditName = new QLineEdit(props);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditText = new QPlainTextEdit(props);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->setMaximumHeight(90);
    SpinLeft = MmSpin(props, "SpinLeft");
    SpinTop = MmSpin(props, "SpinTop");
    SpinWidth = MmSpin(props, "SpinWidth");
    SpinHeight = MmSpin(props, "SpinHeight");
    CheckVisible = new QCheckBox(ReportText("designer.visible"), props);
    CheckVisible->setObjectName(QStringLiteral("CheckVisible"));
    ComboFont = new QFontComboBox(props);
    ComboFont->setObjectName(QStringLiteral("ComboFont"));
    SpinFontSize = MmSpin(props, "SpinFontSize", 200);
    CheckBold = new QCheckBox(ReportText("designer.bold"), props);
    CheckBold->setObjectName(QStringLiteral("CheckBold"));
    ComboAlign = new QComboBox(props);
    ComboAlign->setObjectName(QStringLiteral("ComboAlign"));
    ComboAlign->addItems(
        {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("justify")});
    CheckStretch = new QCheckBox(ReportText("designer.stretch"), props);
    CheckStretch->setObjectName(QStringLiteral("CheckStretch"));
    CheckReportFont = new QCheckBox(ReportText("designer.reportfont"), props);
    CheckReportFont->setObjectName(QStringLiteral("CheckReportFont"));
    ComboDataSet = new QComboBox(props);
    ComboDataSet->setObjectName(QStringLiteral("ComboDataSet"));
    ComboDataSet->setEditable(true);
    // The empty first entry stands for no data set. The combo is editable so any name can be
    // typed, and propertiesEdited stores the trimmed text.
    ComboDataSet->addItem(QString());
    for (ReportDataSet* ds : report_.dataSets())
        ComboDataSet->addItem(ds->name());
    EditCondition = new QLineEdit(props);
    EditCondition->setObjectName(QStringLiteral("EditCondition"));
    // This box shares its label with the object height, but fillProperties enables only one of the
    // two at a time.
    SpinBandHeight = MmSpin(props, "SpinBandHeight");
    form->addRow(ReportText("designer.name"), EditName);
    form->addRow(ReportText("designer.text"), EditText);
    form->addRow(ReportText("designer.left"), SpinLeft);
    form->addRow(ReportText("designer.top"), SpinTop);
    form->addRow(ReportText("designer.width"), SpinWidth);
    form->addRow(ReportText("designer.height"), SpinHeight);
    form->addRow(QString(), CheckVisible);
    form->addRow(ReportText("designer.font"), ComboFont);
    form->addRow(ReportText("designer.size"), SpinFontSize);
    form->addRow(QString(), CheckBold);
    form->addRow(ReportText("designer.align"), ComboAlign);
    form->addRow(QString(), CheckStretch);
    form->addRow(QString(), CheckReportFont);
    form->addRow(ReportText("designer.dataset"), ComboDataSet);
    form->addRow(ReportText("designer.condition"), EditCondition);
    form->addRow(ReportText("designer.height"), SpinBandHeight);
    return props;
}

QHBoxLayout* ReportDesignerDialog::buildTools() {
    auto* tools = new QHBoxLayout;
    // Buttons are added to the bar in call order, and autoDefault is off so no button becomes the
    // dialog's default when it gets focus.
    auto button = [&](QPushButton*& b, const char* name, const char* key) {
        b = new QPushButton(ReportText(key), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        tools->addWidget(b);
    };
    button(ButtonAddMemo, "ButtonAddMemo", "designer.addmemo");
    ComboNewBand = new QComboBox(this);
    ComboNewBand->setObjectName(QStringLiteral("ComboNewBand"));
    for (BandKind k : kBandKinds)
        ComboNewBand->addItem(QLatin1String(BandKindName(k)));
    // Preselects index 3 of kBandKinds, MasterData.
    ComboNewBand->setCurrentIndex(3);
    tools->addWidget(ComboNewBand);
    button(ButtonAddBand, "ButtonAddBand", "designer.addband");
    button(ButtonDelete, "ButtonDelete", "designer.delete");
    tools->addSpacing(16);
    button(ButtonOpen, "ButtonOpen", "designer.open");
    button(ButtonSave, "ButtonSave", "designer.save");
    button(ButtonSaveAs, "ButtonSaveAs", "designer.saveas");
    CheckLivePreview = new QCheckBox(ReportText("designer.preview"), this);
    CheckLivePreview->setObjectName(QStringLiteral("CheckLivePreview"));
    CheckLivePreview->setChecked(true);
    tools->addWidget(CheckLivePreview);
    tools->addStretch();
    button(ButtonOk, "ButtonOk", "designer.ok");
    button(ButtonCancel, "ButtonCancel", "designer.cancel");
    return tools;
}

void ReportDesignerDialog::layOut(QWidget* props, QHBoxLayout* tools) {
    auto* split = new QSplitter(this);
    split->addWidget(TreeBands);
    split->addWidget(DesignView);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(props);
    right->addWidget(LivePreview);
    split->addWidget(right);
    // Index 1 is the design view, which gets three times the stretch of the tree and the
    // right-hand column.
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
}

void ReportDesignerDialog::connectProperties() {
    // Each tree item keeps its layout pointer at UserRole and its kind at UserRole + 1: 0 for a
    // page, 1 for a band, 2 for an object. Page clicks select nothing, and changes made while
    // filling_ is set come from the code itself and are ignored.
    connect(TreeBands, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || filling_)
            return;
        const int kind = item->data(0, Qt::UserRole + 1).toInt();
        void* p = item->data(0, Qt::UserRole).value<void*>();
        if (kind == 2)
            selectObject(static_cast<ReportObject*>(p));
        else if (kind == 1)
            selectBand(static_cast<ReportBand*>(p));
    });
    // textEdited fires only when the user types. The plain text, spin, check and combo signals
    // also fire when fillProperties sets values, and propertiesEdited ignores those while filling_
    // is set.
    for (QLineEdit* e : {EditName, EditCondition})
        connect(e, &QLineEdit::textEdited, this, [this] { propertiesEdited(); });
    connect(EditText, &QPlainTextEdit::textChanged, this, [this] { propertiesEdited(); });
    for (QDoubleSpinBox* s : {SpinLeft, SpinTop, SpinWidth, SpinHeight, SpinFontSize, SpinBandHeight})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { propertiesEdited(); });
    for (QCheckBox* c : {CheckVisible, CheckBold, CheckStretch, CheckReportFont})
        connect(c, &QCheckBox::toggled, this, [this] { propertiesEdited(); });
    connect(ComboFont, &QFontComboBox::currentFontChanged, this, [this] { propertiesEdited(); });
    connect(ComboAlign, &QComboBox::currentIndexChanged, this, [this] { propertiesEdited(); });
    connect(ComboDataSet, &QComboBox::currentTextChanged, this, [this] { propertiesEdited(); });
}

void ReportDesignerDialog::connectTools() {
    connect(CheckLivePreview, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    connect(ButtonAddMemo, &QPushButton::clicked, this, [this] { addMemo(); });
    // The clamp keeps the index inside the 10 entries of kBandKinds, even when the combo reports
    // -1.
    connect(ButtonAddBand, &QPushButton::clicked, this,
            [this] { addBand(kBandKinds[std::clamp(ComboNewBand->currentIndex(), 0, 9)]); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(ButtonOpen, &QPushButton::clicked, this, [this] {
        const QString path =
            Dialogs().openFileName(ReportText("designer.open"), defaults_.startFolder, defaults_.templateFilter);
        if (!path.isEmpty())
            openTemplate(path);
    });
    // A canceled dialog gives an empty path and nothing is saved. A name without a suffix gets the
    // default one, so "invoice" is saved as "invoice.fr3" with the default suffix.
    auto saveAs = [this] {
        QString path =
            Dialogs().saveFileName(ReportText("designer.saveas"), defaults_.startFolder, defaults_.templateFilter);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty() && !defaults_.templateSuffix.isEmpty())
            path += u'.' + defaults_.templateSuffix;
        saveTemplate(path);
    };
    connect(ButtonSaveAs, &QPushButton::clicked, this, saveAs);
    connect(ButtonSave, &QPushButton::clicked, this, [this, saveAs] {
        // A layout never saved, or one loaded from a Qt resource path beginning with ':', is not
        // written in place; Save then asks for a name as Save As does.
        if (file_.isEmpty() || file_.startsWith(u':'))
            saveAs();
        else
            saveTemplate(file_);
    });
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the page holding the selected band, otherwise the first page, or nullptr when the layout
// has no page. With no band selected, the scene shows the first page.
ReportPage* ReportDesignerDialog::currentPage() {
    if (band_)
        for (auto& p : work_.pages)
            for (auto& b : p->bands)
                if (b.get() == band_)
                    return p.get();
    return work_.pages.empty() ? nullptr : work_.pages.front().get();
}

// A linear search through every page and band; returns nullptr when the object is not in the work
// layout.
ReportBand* ReportDesignerDialog::bandOf(const ReportObject* object) {
    for (auto& p : work_.pages)
        for (auto& b : p->bands)
            for (auto& o : b->objects)
                if (o.get() == object)
                    return b.get();
    return nullptr;
}

// Clearing and refilling emit currentItemChanged, which filling_ turns into no-ops. A band's item
// becomes current only when no object is selected; otherwise the object's item does.
void ReportDesignerDialog::rebuildTree() {
    filling_ = true;
    TreeBands->clear();
    for (auto& p : work_.pages) {
        auto* pi = new QTreeWidgetItem(TreeBands, {p->name.isEmpty() ? QStringLiteral("Page") : p->name});
        pi->setData(0, Qt::UserRole + 1, 0);
        for (auto& b : p->bands) {
            auto* bi =
                new QTreeWidgetItem(pi, {QStringLiteral("%1: %2").arg(b->name, QLatin1String(BandKindName(b->kind)))});
            bi->setData(0, Qt::UserRole, QVariant::fromValue<void*>(b.get()));
            bi->setData(0, Qt::UserRole + 1, 1);
            if (b.get() == band_ && !object_)
                TreeBands->setCurrentItem(bi);
            for (auto& o : b->objects) {
                auto* oi = new QTreeWidgetItem(bi, {o->name});
                oi->setData(0, Qt::UserRole, QVariant::fromValue<void*>(o.get()));
                oi->setData(0, Qt::UserRole + 1, 2);
                if (o.get() == object_)
                    TreeBands->setCurrentItem(oi);
            }
        }
    }
    TreeBands->expandAll();
    filling_ = false;
}

void ReportDesignerDialog::syncTreeSelection() {
    // Only the current item changes: the tree is never rebuilt from its own signal.
    filling_ = true;
    // Page items store no pointer, so their UserRole reads as null. The check on wanted keeps an
    // empty selection from matching them.
    void* wanted = object_ ? static_cast<void*>(object_) : static_cast<void*>(band_);
    for (QTreeWidgetItemIterator it(TreeBands); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<void*>() == wanted && wanted) {
            TreeBands->setCurrentItem(*it);
            break;
        }
    filling_ = false;
}

void ReportDesignerDialog::rebuildScene() {
    // clear deletes every item, the DesignItems included, so this must not run inside an item's
    // own event handler.
    scene_->clear();
    ReportPage* page = currentPage();
    if (!page)
        return;
    // y runs down the page in mm. Each band takes a 5 mm caption and then its body, so bands of 10
    // and 20 mm put the bodies at 5 to 15 mm and 20 to 40 mm.
    double y = 0;
    // Bands span the page width less both side margins, for example 210 - 10 - 10 = 190 mm.
    const double width = page->width - page->marginLeft - page->marginRight;
    for (auto& b : page->bands) {
        auto* caption = scene_->addRect(0, y * kScale, width * kScale, kBandCaption * kScale, QPen(Qt::NoPen),
                                        b.get() == band_ ? QColor(170, 200, 240) : QColor(215, 215, 215));
        auto* text =
            scene_->addSimpleText(QStringLiteral("%1  (%2)%3")
                                      .arg(b->name, QLatin1String(BandKindName(b->kind)),
                                           b->dataSet.isEmpty() ? QString() : QStringLiteral(": ") + b->dataSet));
        text->setPos(2, y * kScale);
        caption->setToolTip(b->name);
        y += kBandCaption;
        scene_->addRect(0, y * kScale, width * kScale, b->height * kScale, QPen(QColor(200, 200, 200)),
                        QBrush(Qt::white));
        for (auto& o : b->objects) {
            // Each item gets the top of its band's body, so object coordinates stay relative to
            // their band.
            auto* item = new DesignItem(*this, *o, y);
            if (o.get() == object_)
                item->showSelected(true);
            scene_->addItem(item);
        }
        y += b->height;
    }
    // A 4-unit border around the drawing keeps the edges off the view's frame.
    scene_->setSceneRect(-4, -4, width * kScale + 8, y * kScale + 8);
}

void ReportDesignerDialog::fillProperties() {
    filling_ = true;
    const bool obj = object_ != nullptr;
    const bool memo = obj && object_->kind == ObjectKind::Memo;
    // Name and visibility apply to both objects and bands. Geometry needs an object, the text and
    // font boxes need a memo, and the data set, condition and band height boxes need a band with
    // no object. With nothing selected, all are disabled and keep their last values.
    for (QWidget* w : std::initializer_list<QWidget*>{EditName, SpinLeft, SpinTop, SpinWidth, SpinHeight, CheckVisible})
        w->setEnabled(obj || (band_ && (w == EditName || w == CheckVisible)));
    for (QWidget* w : std::initializer_list<QWidget*>{EditText, ComboFont, SpinFontSize, CheckBold, ComboAlign,
                                                      CheckStretch, CheckReportFont})
        w->setEnabled(memo);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboDataSet, EditCondition, SpinBandHeight})
        w->setEnabled(!obj && band_);
    if (obj) {
        EditName->setText(object_->name);
        EditText->setPlainText(object_->text);
        SpinLeft->setValue(object_->rect.x());
        SpinTop->setValue(object_->rect.y());
        SpinWidth->setValue(object_->rect.width());
        SpinHeight->setValue(object_->rect.height());
        CheckVisible->setChecked(object_->visible);
        ComboFont->setCurrentFont(QFont(object_->fontFamily));
        // The combo may show a substitute family when the memo's family is not installed. The
        // family it actually shows is kept so propertiesEdited can tell a real choice from that
        // substitution.
        filledFontFamily_ = ComboFont->currentFont().family();
        SpinFontSize->setValue(object_->fontSize);
        CheckBold->setChecked(object_->bold);
        // Only the horizontal alignment bits pick the entry, and any other value shows as left.
        const auto h = object_->align & Qt::AlignHorizontal_Mask;
        ComboAlign->setCurrentIndex(h == Qt::AlignHCenter   ? 1
                                    : h == Qt::AlignRight   ? 2
                                    : h == Qt::AlignJustify ? 3
                                                            : 0);
        CheckStretch->setChecked(object_->stretch);
        CheckReportFont->setChecked(object_->useReportFont);
    } else if (band_) {
        EditName->setText(band_->name);
        CheckVisible->setChecked(band_->visible);
        ComboDataSet->setCurrentText(band_->dataSet);
        EditCondition->setText(band_->condition);
        SpinBandHeight->setValue(band_->height);
    }
    filling_ = false;
}

void ReportDesignerDialog::propertiesEdited() {
    // Values set by fillProperties fire the widgets' signals; without this return they would be
    // written straight back.
    if (filling_)
        return;
    if (object_) {
        object_->name = EditName->text();
        object_->visible = CheckVisible->isChecked();
        // The rect is rebuilt from all four boxes, so a change in one box rewrites every geometry
        // value.
        object_->rect = QRectF(SpinLeft->value(), SpinTop->value(), SpinWidth->value(), SpinHeight->value());
        if (object_->kind == ObjectKind::Memo) {
            object_->text = EditText->toPlainText();
            // The combo shows the family the system substitutes; the memo's
            // own family changes only when another one is chosen.
            if (ComboFont->currentFont().family() != filledFontFamily_) {
                object_->fontFamily = ComboFont->currentFont().family();
                filledFontFamily_ = object_->fontFamily;
            }
            // A size of zero keeps the previous size.
            object_->fontSize = SpinFontSize->value() > 0 ? SpinFontSize->value() : object_->fontSize;
            object_->bold = CheckBold->isChecked();
            static const Qt::Alignment kH[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
            // The horizontal flag comes from the combo, so index 2 gives AlignRight, while the
            // vertical bits of the old alignment are kept.
            object_->align =
                kH[std::clamp(ComboAlign->currentIndex(), 0, 3)] | (object_->align & Qt::AlignVertical_Mask);
            object_->stretch = CheckStretch->isChecked();
            object_->useReportFont = CheckReportFont->isChecked();
        }
    } else if (band_) {
        band_->name = EditName->text();
        band_->visible = CheckVisible->isChecked();
        band_->dataSet = ComboDataSet->currentText().trimmed();
        band_->condition = EditCondition->text();
        band_->height = SpinBandHeight->value();
    }
    changed();
}

void ReportDesignerDialog::changed() {
    // Every property edit redraws all three views from the layout, so a typed name shows at once
    // in the tree and the band captions.
    rebuildTree();
    rebuildScene();
    refreshPreview();
}

void ReportDesignerDialog::selectObject(ReportObject* object) {
    object_ = object;
    // The object's band becomes the selected band. With nullptr the band selection stays, so
    // clearing the object leaves its band selected.
    band_ = object ? bandOf(object) : band_;
    syncTreeSelection();
    rebuildScene();
    fillProperties();
}

void ReportDesignerDialog::selectBand(ReportBand* band) {
    object_ = nullptr;
    band_ = band;
    syncTreeSelection();
    rebuildScene();
    fillProperties();
}

// Runs inside the item's press event, so the scene is not rebuilt; only the pens of the existing
// items change to show the new selection.
void ReportDesignerDialog::objectPressed(ReportObject* object) {
    object_ = object;
    band_ = bandOf(object);
    syncTreeSelection();
    fillProperties();
    for (QGraphicsItem* item : scene_->items())
        if (auto* d = dynamic_cast<DesignItem*>(item))
            d->showSelected(&d->object() == object);
}

void ReportDesignerDialog::objectDragged(ReportObject* object, const QRectF& rect) {
    // The tree is left as it is because a drag changes no names; the property boxes and the
    // preview follow the new rect at once.
    object->rect = rect;
    object_ = object;
    fillProperties();
    refreshPreview();
    // Called from the dragged item itself: the scene is rebuilt afterwards.
    QMetaObject::invokeMethod(
        this, [this] { rebuildScene(); }, Qt::QueuedConnection);
}

// The typed counterpart of a drag. Here the scene can be rebuilt directly because no scene item is
// on the call stack.
void ReportDesignerDialog::setObjectRect(const QRectF& rect) {
    if (!object_)
        return;
    object_->rect = rect;
    fillProperties();
    changed();
}

ReportObject* ReportDesignerDialog::addMemo() {
    ReportBand* band = band_;
    // Without a selected band, the memo goes into the first band of the current page, after a page
    // and a ReportTitle band are created if none exists.
    if (!band) {
        // A new layout gets its page (the designer's defaults) and a title band.
        ReportPage* page = currentPage();
        if (!page || page->bands.empty())
            addBand(BandKind::ReportTitle);
        band = currentPage()->bands.front().get();
    }
    // Picks the first free MemoN, compared without case across all pages; with Memo1 and memo2
    // present, the new memo is Memo3.
    int n = 1;
    auto taken = [&](const QString& name) {
        for (auto& p : work_.pages)
            for (auto& b : p->bands)
                for (auto& o : b->objects)
                    if (o->name.compare(name, Qt::CaseInsensitive) == 0)
                        return true;
        return false;
    };
    while (taken(QStringLiteral("Memo%1").arg(n)))
        ++n;
    auto o = std::make_unique<ReportObject>();
    o->kind = ObjectKind::Memo;
    o->name = QStringLiteral("Memo%1").arg(n);
    o->fontFamily = defaults_.fontFamily;
    // Converts pixels to points at 96 per inch, so 13 px gives 9.75 pt.
    o->fontSize = defaults_.fontPixels * 72.0 / 96.0;
    // The memo is 40 mm wide, and its 5 mm height is cut to the band's height with a 1 mm floor: a
    // 3 mm band gives 3, and a band under 1 mm still gives 1.
    o->rect = QRectF(0, 0, 40, std::min(5.0, std::max(1.0, band->height)));
    o->text = o->name;
    ReportObject* raw = o.get();
    band->objects.push_back(std::move(o));
    object_ = raw;
    band_ = band;
    // The tree is rebuilt first because syncTreeSelection inside selectObject only finds items
    // that already exist.
    rebuildTree();
    selectObject(raw);
    refreshPreview();
    return raw;
}

ReportBand* ReportDesignerDialog::addBand(BandKind kind) {
    // A layout with no page gets one from the designer's defaults, with all four margins equal.
    if (work_.pages.empty()) {
        auto page = std::make_unique<ReportPage>();
        page->name = QStringLiteral("Page1");
        page->width = defaults_.pageWidth;
        page->height = defaults_.pageHeight;
        page->marginLeft = page->marginTop = page->marginRight = page->marginBottom = defaults_.margins;
        work_.pages.push_back(std::move(page));
    }
    ReportPage* page = currentPage();
    auto b = std::make_unique<ReportBand>();
    b->kind = kind;
    // The band goes onto the current page and is numbered after that page's band count, so the
    // third band on a page gets Band3.
    int n = int(page->bands.size()) + 1;
    b->name = QStringLiteral("Band%1").arg(n);
    b->height = 10;
    ReportBand* raw = b.get();
    page->bands.push_back(std::move(b));
    band_ = raw;
    object_ = nullptr;
    rebuildTree();
    selectBand(raw);
    refreshPreview();
    return raw;
}

// With an object selected, every band is searched for it, and it is erased and its band selected.
// With only a band selected, the band is erased with its objects and nothing stays selected. With
// nothing selected, nothing changes.
void ReportDesignerDialog::deleteSelected() {
    for (auto& p : work_.pages)
        for (auto bit = p->bands.begin(); bit != p->bands.end(); ++bit) {
            auto& objs = (*bit)->objects;
            if (object_) {
                for (auto it = objs.begin(); it != objs.end(); ++it)
                    if (it->get() == object_) {
                        // Returns right after erasing, since the erase invalidates the iterators
                        // being walked.
                        objs.erase(it);
                        object_ = nullptr;
                        band_ = bit->get();
                        rebuildTree();
                        selectBand(bit->get());
                        refreshPreview();
                        return;
                    }
            } else if (bit->get() == band_) {
                p->bands.erase(bit);
                band_ = nullptr;
                rebuildTree();
                selectBand(nullptr);
                refreshPreview();
                return;
            }
        }
}

bool ReportDesignerDialog::openTemplate(const QString& path) {
    // Reads into a local layout, so a failed read leaves the work layout and the file name
    // untouched.
    ReportLayout layout;
    QString error;
    if (!ReadReportTemplateFile(path, layout, error)) {
        showError(ReportText("designer.openfailed").arg(error));
        return false;
    }
    work_ = std::move(layout);
    file_ = path;
    // The selection pointers point into the replaced layout, so they are cleared.
    object_ = nullptr;
    band_ = nullptr;
    rebuildTree();
    rebuildScene();
    fillProperties();
    refreshPreview();
    return true;
}

bool ReportDesignerDialog::saveTemplate(const QString& path) {
    // Whole or not at all, and never through a link at the name.
    if (!TryWriteFileAtomic(path, WriteReportTemplate(work_), InProgramFolder(path) ? kOwnerOnly : kWorldReadable)) {
        showError(ReportText("designer.savefailed").arg(path));
        return false;
    }
    // Only a successful write changes file_, so Save keeps targeting the last file written or
    // opened.
    file_ = path;
    return true;
}

void ReportDesignerDialog::refreshPreview() {
    // Also covers calls made before the tool bar and preview label exist. With the box unchecked,
    // the preview is emptied.
    if (!CheckLivePreview || !CheckLivePreview->isChecked()) {
        if (LivePreview)
            LivePreview->clear();
        return;
    }
    // The work layout prepared with the report's own variables and data.
    std::swap(report_.layout(), work_);
    const PreparedReport prepared = report_.Prepare();
    // The second swap puts the report's own layout back and the edited one back into work_, so the
    // report is unchanged after the preview.
    std::swap(report_.layout(), work_);
    if (prepared.pages.empty()) {
        LivePreview->clear();
        return;
    }
    // Only the first prepared page is shown.
    const QImage img = RenderPageImage(prepared.pages.front(), 50);
    // An image taller than 1400 pixels is cut to its top 1400 rows.
    LivePreview->setPixmap(QPixmap::fromImage(img.height() > 1400 ? img.copy(0, 0, img.width(), 1400) : img));
}

// Errors appear as a modal message through the dialog service, with the designer's title as
// caption.
void ReportDesignerDialog::showError(const QString& text) {
    MessageRequest m;
    m.caption = ReportText("designer.title");
    m.text = text;
    m.icon = MsgIcon::Error;
    Dialogs().message(m);
}

bool RunReportDesigner(Report& report, const ReportDesignerDefaults& defaults) {
    ReportDesignerDialog dialog(report, defaults);
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return false;
    // The dialog's work layout is moved into the report only after OK; Cancel or closing the
    // window leaves the report as it was.
    report.layout() = std::move(dialog.workLayout());
    return true;
}
