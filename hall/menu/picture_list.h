#pragma once
// TPictureList: a list of thumbnails (a picture with its caption below), one
// fixed-size cell per item, in one column (vertical) or one row (horizontal).
// The thumbnails are a collection of their own; every change of an item
// notifies the list, which keeps one (empty) list row per thumbnail.
#include <QImage>
#include <QListWidget>
#include <QString>
#include <memory>
#include <vector>

class TPictureList;

enum TThumbnailSource { tsPicture, tsFile };
enum TPictureListOrientation { toVertical, toHorizontal };

class TThumbnail {
public:
    explicit TThumbnail(TPictureList* owner) : owner_(owner) {}

    const QImage& Picture() const { return picture_; }
    void setPicture(const QImage& picture);
    TThumbnailSource Source() const { return source_; }
    void setSource(TThumbnailSource source) { source_ = source; }
    const QString& Filename() const { return filename_; }
    void setFilename(const QString& name);
    const QString& Caption() const { return caption_; }
    void setCaption(const QString& caption);
    qint64 Tag = 0;

    // Loads the picture from Filename; false when it cannot be read.
    bool loadFromFile();

private:
    TPictureList* owner_;
    QImage picture_;
    TThumbnailSource source_ = tsPicture;
    QString filename_;
    QString caption_;
};

// The collection: it counts its items (never below 0) and tells the list of
// every creation and destruction.
class TThumbnails {
public:
    explicit TThumbnails(TPictureList* owner) : owner_(owner) {}
    ~TThumbnails();
    TThumbnail* Add();
    void Delete(int index);
    void Clear();
    int Count() const { return count_; }
    TThumbnail* Item(int index) const;

private:
    TPictureList* owner_;
    std::vector<std::unique_ptr<TThumbnail>> items_;
    int count_ = 0;
};

class TPictureList : public QListWidget {
    Q_OBJECT
public:
    explicit TPictureList(QWidget* parent = nullptr);
    ~TPictureList() override;

    bool Buffered() const { return buffered_; }
    void setBuffered(bool on) { buffered_ = on; }
    TPictureListOrientation Orientation() const { return orientation_; }
    void setOrientation(TPictureListOrientation o);
    bool ShowCaption() const { return showCaption_; }
    void setShowCaption(bool on);
    bool ShowSelection() const { return showSelection_; }
    void setShowSelection(bool on);
    int ThumbnailSize() const { return thumbnailSize_; }
    void setThumbnailSize(int size);
    TThumbnails& Thumbnails() { return thumbnails_; }

    // The cell sizes now in force and the column count (0: none).
    int ItemHeight() const { return itemHeight_; }
    int ColumnWidth() const { return columnWidth_; }
    int Columns() const { return columns_; }
    void setColumns(int columns);

    void BeginUpdate();
    void EndUpdate();
    bool updating() const { return updateDepth_ > 0; }

    // Fills the list with the pictures of the files the mask finds (.jpg,
    // .jpeg, .gif, .bmp, .ico, .wmf), captioned with their file names.
    void ShowFolder(const QString& mask);

    // Called by the thumbnails after every change.
    void ThumbnailsChanged();

    // Where a picture of this size goes inside a cell's picture area: its
    // own size when it is smaller in both directions, else scaled by the
    // larger ratio; centred.
    static QRect PictureRect(const QSize& picture, const QRect& area);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class PictureListDelegate;
    void matchItems();
    void applySize();

    TThumbnails thumbnails_;
    bool buffered_ = true;
    TPictureListOrientation orientation_ = toVertical;
    bool showCaption_ = true;
    bool showSelection_ = false;
    int thumbnailSize_ = 64;
    int itemHeight_ = 64;
    int columnWidth_ = 0;
    int columns_ = 0;
    int updateDepth_ = 0;
    bool destroying_ = false;
};
