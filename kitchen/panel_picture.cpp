#include "kitchen/panel_picture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QBackingStore>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTableView>

#include <utility>

PanelPicture::PanelPicture(QWidget* panel) : QGraphicsEffect(panel), panel_(panel) {}

void PanelPicture::follow(QAbstractItemView* list) {
    const auto changed = [this] { ++listChanges_; };
    const QAbstractItemModel* m = list->model();
    connect(m, &QAbstractItemModel::dataChanged, this, changed);
    connect(m, &QAbstractItemModel::headerDataChanged, this, changed);
    connect(m, &QAbstractItemModel::layoutChanged, this, changed);
    connect(m, &QAbstractItemModel::modelReset, this, changed);
    connect(m, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m, &QAbstractItemModel::rowsMoved, this, changed);
    connect(m, &QAbstractItemModel::columnsInserted, this, changed);
    connect(m, &QAbstractItemModel::columnsRemoved, this, changed);
    connect(m, &QAbstractItemModel::columnsMoved, this, changed);
    const QItemSelectionModel* selection = list->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, changed);
    connect(selection, &QItemSelectionModel::currentChanged, this, changed);
}

void PanelPicture::forget() {
    kept_ = QPixmap();
    keptLooks_.clear();
}

void PanelPicture::addLook(std::vector<PartLook>& looks, const QWidget* part, const QWidget* focus, bool root) const {
    const bool hidden = part->isHidden();
    const quint32 state = quint32(hidden) | quint32(part->isEnabled()) << 1 | quint32(part == focus) << 2 |
                          quint32(part->layoutDirection() == Qt::RightToLeft) << 3 |
                          quint32(root && part->isActiveWindow()) << 4;
    // Built in place: a font made empty and then assigned would ask the
    // application for its font first.
    PartLook& l = looks.emplace_back(PartLook{part,
                                              root ? QRect(QPoint(), part->size()) : part->geometry(),
                                              state,
                                              part->palette().cacheKey(),
                                              part->font(),
                                              QString(),
                                              0,
                                              {}});
    std::array<qint64, 6>& n = l.numbers;
    n[5] = qint64(reinterpret_cast<quintptr>(part->style()));
    if (const auto* frame = qobject_cast<const QFrame*>(part))
        n[4] = qint64(frame->frameStyle()) | qint64(frame->lineWidth()) << 16 | qint64(frame->midLineWidth()) << 32;

    if (const auto* label = qobject_cast<const QLabel*>(part)) {
        l.text = label->text();
        l.picture = label->pixmap().cacheKey();
        n[0] = qint64(label->alignment());
        n[1] = label->wordWrap() | label->textFormat() << 1;
        n[2] = label->indent();
        n[3] = label->margin();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(part)) {
        l.text = button->text();
        l.picture = button->icon().cacheKey();
        n[0] = button->isDown() | button->isChecked() << 1;
        n[1] = button->iconSize().width() | qint64(button->iconSize().height()) << 32;
    } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(part)) {
        n[0] = slider->sliderPosition() | qint64(slider->value()) << 32;
        n[1] = slider->minimum() | qint64(slider->maximum()) << 32;
        n[2] = slider->pageStep() | qint64(slider->singleStep()) << 32;
        n[3] = slider->isSliderDown() | slider->orientation() << 1 | slider->invertedAppearance() << 3;
    } else if (const auto* header = qobject_cast<const QHeaderView*>(part)) {
        n[0] = header->offset();
        n[1] = header->count() | qint64(header->length()) << 32;
        qint64 sections = 0;
        for (int i = 0; i < header->count(); ++i) {
            const int logical = header->logicalIndex(i);
            sections = sections * 1000003 + logical * 7919 + header->sectionSize(logical) * 2 +
                       header->isSectionHidden(logical);
        }
        n[2] = sections;
        n[3] = listChanges_;
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(part)) {
        const QModelIndex current = view->currentIndex();
        n[0] = listChanges_;
        n[1] = current.row() | qint64(current.column()) << 32;
        n[2] = view->textElideMode() | view->alternatingRowColors() << 4 | view->iconSize().width() << 8 |
               qint64(view->iconSize().height()) << 32;
        if (const auto* table = qobject_cast<const QTableView*>(view))
            n[3] = table->showGrid() | table->gridStyle() << 1 | table->wordWrap() << 8;
    }

    if (hidden)
        return;
    for (const QObject* child : part->children()) {
        if (!child->isWidgetType())
            continue;
        const auto* w = static_cast<const QWidget*>(child);
        if (!w->isWindow())
            addLook(looks, w, focus, false);
    }
}

void PanelPicture::takeLook(std::vector<PartLook>& looks) const {
    looks.clear();
    addLook(looks, panel_, QApplication::focusWidget(), true);
}

bool PanelPicture::keep(QPainter* painter, qreal ratio, const QRegion& clip) {
    // `clip` is the paint's clip on the device, empty for none. The panel
    // paints its whole rectangle opaquely (its own background first), so
    // right after it was drawn its rectangle on the device holds exactly its
    // picture, unless the paint was clipped to a part of it.
    const QBrush& background = panel_->palette().brush(panel_->backgroundRole());
    if (!panel_->autoFillBackground() || !background.isOpaque() || painter->hasClipping())
        return false;
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio)
        return false;
    const QRect onDevice = t.mapRect(QRectF(panel_->rect())).toAlignedRect();
    if (!clip.isEmpty() && !(QRegion(onDevice) - clip).isEmpty())
        return false;
    QPaintDevice* device = painter->device();
    QImage picture;
    if (device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        if (image->rect().contains(onDevice))
            picture = image->copy(onDevice);
    } else if (device->devType() == QInternal::Pixmap) {
        const auto* pixmap = static_cast<const QPixmap*>(device);
        if (pixmap->rect().contains(onDevice))
            picture = pixmap->copy(onDevice).toImage();
    }
    if (picture.isNull())
        return false;
    kept_ = QPixmap::fromImage(std::move(picture));
    kept_.setDevicePixelRatio(ratio);
    return true;
}

bool PanelPicture::intoBackingStore(const QPainter* painter) const {
    QBackingStore* store = panel_->window()->backingStore();
    return store && painter->device() == store->paintDevice();
}

void PanelPicture::drawAsItIs(QPainter* painter) {
    // The toolkit draws a widget with an effect in place only into the
    // window's backing store; rendered elsewhere it is drawn on a picture
    // of its own first.
    if (intoBackingStore(painter))
        return drawSource(painter);
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->drawPixmap(offset, picture);
}

void PanelPicture::draw(QPainter* painter) {
    // Under the mouse, or painted scaled, half transparent or blended: the
    // panel is drawn as it is.
    if (panel_->underMouse() || painter->worldTransform().type() > QTransform::TxTranslate ||
        painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        forget();
        return drawAsItIs(painter);
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    // The look is taken before the panel is drawn: what drawing it changes
    // (the parts polished on their first paint) draws it once more next time.
    takeLook(looks_);
    if (!kept_.isNull() && kept_.devicePixelRatio() == ratio && looks_ == keptLooks_) {
        painter->drawPixmap(QPoint(), kept_);
        return;
    }
    forget();
    // Something it shows changed: it is drawn as it is, and the picture kept
    // is what was drawn into the backing store or the panel's own picture.
    if (intoBackingStore(painter)) {
        // The clip of this paint (the parts drawn set their own and clear it).
        const QRegion clip = painter->paintEngine()->systemClip();
        drawSource(painter);
        if (!keep(painter, ratio, clip))
            return;
    } else {
        QPoint offset;
        kept_ = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->drawPixmap(offset, kept_);
        if (kept_.isNull() || offset != QPoint())
            return forget();
    }
    std::swap(keptLooks_, looks_);
    ++picturesMade_;
}
