/*
 * Implements the thumbnail list on top of QListWidget. The list owns a TThumbnails collection, and
 * the collection's Add, Delete and Clear, as well as the picture, file name and caption setters,
 * call back ThumbnailsChanged. That call keeps one empty widget row per thumbnail and repaints.
 * PictureListDelegate draws each row from the thumbnail with the same index. BeginUpdate and
 * EndUpdate nest and hold back row matching and painting until the outermost EndUpdate.
 */
#include "hall/menu/picture_list.h"
#include "platform/desktop/picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

// Thumbnails.

void TThumbnail::setPicture(const QImage& picture) {
    // Each of these three setters tells the owning list; setSource and Tag change nothing on
    // screen until the next paint.
    picture_ = picture;
    if (owner_)
        owner_->ThumbnailsChanged();
}

void TThumbnail::setFilename(const QString& name) {
    filename_ = name;
    if (owner_)
        owner_->ThumbnailsChanged();
}

void TThumbnail::setCaption(const QString& caption) {
    caption_ = caption;
    if (owner_)
        owner_->ThumbnailsChanged();
}

bool TThumbnail::loadFromFile() {
    const QImage image = ReadPictureFile(filename_);
    if (image.isNull())
        return false;
    picture_ = image;
    return true;
}

TThumbnails::~TThumbnails() {
    owner_ = nullptr; // the list is going away: nobody to tell
    items_.clear();
}

TThumbnail* TThumbnails::Add() {
    // Each new item carries the collection's owner, so that its setters reach the list.
    items_.push_back(std::make_unique<TThumbnail>(owner_));
    ++count_;
    if (owner_)
        owner_->ThumbnailsChanged();
    return items_.back().get();
}

void TThumbnails::Delete(int index) {
    if (index < 0 || index >= int(items_.size()))
        return;
    items_.erase(items_.begin() + index);
    count_ = std::max(0, count_ - 1);
    if (owner_)
        owner_->ThumbnailsChanged();
}

void TThumbnails::Clear() {
    if (items_.empty())
        return;
    items_.clear();
    count_ = 0;
    if (owner_)
        owner_->ThumbnailsChanged();
}

TThumbnail* TThumbnails::Item(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)].get() : nullptr;
}

// Drawing.

class PictureListDelegate : public QStyledItemDelegate {
public:
    explicit PictureListDelegate(TPictureList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Horizontal lists and wrapping vertical lists use a fixed column width; a single vertical
        // column spans the viewport's width, at least 1.
        const int width = list_->columnWidth_ > 0 ? list_->columnWidth_ : std::max(1, list_->viewport()->width());
        return QSize(width, std::max(1, list_->itemHeight_));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TThumbnail* t = list_->thumbnails_.Item(index.row());
        const QRect cell = option.rect;
        // Highlighting shows only when ShowSelection is on, even for a selected row.
        const bool selected = (option.state & QStyle::State_Selected) && list_->showSelection_;
        const QPalette& pal = list_->palette();
        const QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        const QColor fore = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        p->save();
        p->fillRect(cell, back);
        p->setPen(QPen(selected ? pal.color(QPalette::Highlight) : fore, 2));
        p->drawRect(cell.adjusted(1, 1, -1, -1));
        if (t) {
            QRect area = cell.adjusted(2, 2, -2, -2);
            // A buffered file thumbnail is read at its first paint and then keeps its picture; an
            // unreadable file is tried again at every paint.
            if (t->Source() == tsFile && t->Picture().isNull() && list_->buffered_)
                t->loadFromFile();
            if (list_->showCaption_) {
                // The caption takes one text line at the bottom of the inner area, and the picture
                // gets the rest: a 64-pixel cell gives a 60-pixel area, and a 15-pixel line leaves
                // 60 - 15 = 45 pixels.
                const int textHeight = QFontMetrics(list_->font()).boundingRect(QStringLiteral("gh")).height();
                const QRect textRect(area.left(), area.bottom() - textHeight + 1, area.width(), textHeight);
                p->setPen(fore);
                p->setFont(list_->font());
                p->drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                            QFontMetrics(list_->font()).elidedText(t->Caption(), Qt::ElideRight, area.width()));
                area.setBottom(textRect.top() - 1);
            }
            if (!t->Picture().isNull() && area.width() > 0 && area.height() > 0)
                p->drawImage(TPictureList::PictureRect(t->Picture().size(), area), t->Picture());
        }
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(fore, 1, Qt::DotLine));
            p->drawRect(cell.adjusted(3, 3, -4, -4));
        }
        p->restore();
    }

private:
    TPictureList* list_;
};

// The list.

TPictureList::TPictureList(QWidget* parent) : QListWidget(parent), thumbnails_(this) {
    setObjectName(QStringLiteral("PictureList"));
    setItemDelegate(new PictureListDelegate(this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    applySize();
}

TPictureList::~TPictureList() { destroying_ = true; }

void TPictureList::ThumbnailsChanged() {
    // Changes made while destroying or inside BeginUpdate/EndUpdate are not applied here; the
    // outermost EndUpdate applies them once.
    if (destroying_ || updateDepth_ > 0)
        return;
    matchItems();
    viewport()->update();
}

void TPictureList::matchItems() {
    const int wanted = thumbnails_.Count();
    // Rows are only removed or added at the end; their content is never read, since the delegate
    // takes everything from the thumbnail at the same row.
    while (count() > wanted)
        delete takeItem(count() - 1);
    while (count() < wanted)
        addItem(new QListWidgetItem);
    if (orientation_ == toHorizontal)
        setColumns(wanted);
}

void TPictureList::BeginUpdate() { ++updateDepth_; }

void TPictureList::EndUpdate() {
    if (updateDepth_ == 0)
        return;
    // An unmatched EndUpdate is ignored.
    if (--updateDepth_ == 0) {
        matchItems();
        viewport()->update();
    }
}

void TPictureList::paintEvent(QPaintEvent* event) {
    // Nothing is painted while an update is open, so partly rebuilt rows never show.
    if (updateDepth_ > 0)
        return;
    QListWidget::paintEvent(event);
}

void TPictureList::setColumns(int columns) { columns_ = std::max(0, columns); }

void TPictureList::applySize() {
    if (orientation_ == toVertical) {
        setFlow(QListView::TopToBottom);
        // A vertical list wraps into columns of thumbnailSize_ width only when columns are set;
        // each cell is thumbnailSize_ high.
        setWrapping(columns_ > 0);
        itemHeight_ = thumbnailSize_;
        columnWidth_ = columns_ > 0 ? thumbnailSize_ : 0;
    } else {
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        const int scroll = horizontalScrollBar() ? horizontalScrollBar()->sizeHint().height() : 0;
        // Horizontal cells fill the height less the scroll bar, which is always shown, and four
        // frame widths, e.g. 120 - 17 - 4 * 1 = 99, at least 1.
        itemHeight_ = std::max(1, height() - scroll - 4 * frameWidth());
        setColumns(thumbnails_.Count());
        columnWidth_ = thumbnailSize_;
    }
    doItemsLayout();
    viewport()->update();
}

void TPictureList::setThumbnailSize(int size) {
    thumbnailSize_ = std::max(1, size);
    applySize();
}

void TPictureList::setOrientation(TPictureListOrientation o) {
    orientation_ = o;
    applySize();
}

void TPictureList::setShowCaption(bool on) {
    showCaption_ = on;
    viewport()->update();
}

void TPictureList::setShowSelection(bool on) {
    showSelection_ = on;
    viewport()->update();
}

void TPictureList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    if (orientation_ == toHorizontal) {
        const int scroll = horizontalScrollBar() ? horizontalScrollBar()->sizeHint().height() : 0;
        const int h = height() - scroll - 4 * frameWidth();
        if (h > 0)
            itemHeight_ = h;
        doItemsLayout();
    } else if (columns_ > 0) {
        // A wrapping vertical list takes its column count from the width, e.g. 300 / 64 = 4; a
        // width below one thumbnail keeps the old count.
        const int c = width() / std::max(1, thumbnailSize_);
        if (c > 0 && c != columns_)
            columns_ = c;
        doItemsLayout();
    }
    viewport()->update();
}

QRect TPictureList::PictureRect(const QSize& picture, const QRect& area) {
    int w = picture.width();
    int h = picture.height();
    if (w <= 0 || h <= 0 || area.width() <= 0 || area.height() <= 0)
        return {};
    // A 240x120 picture in a 60x45 area gives rw = 4 and rh = 2.67, so w = 60 and h = 120 / 4 =
    // 30. It is centred at left offset 0 and top offset (45 - 30) / 2 = 7.
    if (w > area.width() || h > area.height()) {
        const double rw = double(w) / area.width();
        const double rh = double(h) / area.height();
        if (rw >= rh) {
            h = int(std::trunc(h / rw));
            w = area.width();
        } else {
            w = int(std::trunc(w / rh));
            h = area.height();
        }
    }
    const int left = area.left() + (area.width() - w) / 2;
    const int top = area.top() + (area.height() - h) / 2;
    return QRect(left, top, w, h);
}

void TPictureList::ShowFolder(const QString& mask) {
    static const QStringList kinds = {QStringLiteral(".JPG"), QStringLiteral(".JPEG"), QStringLiteral(".GIF"),
                                      QStringLiteral(".BMP"), QStringLiteral(".ICO"),  QStringLiteral(".WMF")};
    // The whole refill runs inside one update, so the rows are matched and painted once, at the
    // end.
    BeginUpdate();
    thumbnails_.Clear();
    const QFileInfo info(mask);
    QDir dir = info.dir();
    const QStringList files = dir.entryList({info.fileName()}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // The suffix is upper-cased, so case does not matter; files of other kinds, .png among
        // them, are skipped.
        const QString ext = QLatin1Char('.') + QFileInfo(file).suffix().toUpper();
        if (!kinds.contains(ext))
            continue;
        TThumbnail* t = thumbnails_.Add();
        t->setFilename(dir.filePath(file));
        t->setSource(tsFile);
        t->setCaption(file);
        // Unbuffered lists read every picture now; buffered ones leave the reading to the first
        // paint.
        if (!buffered_)
            t->loadFromFile();
    }
    EndUpdate();
}
