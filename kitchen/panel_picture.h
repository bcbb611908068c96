#pragma once
// The kept picture of a kitchen panel. A screen of a hundred panels is
// painted whole whenever the window is shown or uncovered, and nearly all of
// them show what they showed the last time: each panel keeps the picture of
// itself and its parts and paints that again while nothing it shows has
// changed. Before each paint the look of every part is taken (size, place,
// shown or hidden, palette, font, focus, texts, pictures, the frames, the
// scroll bars and header sections) and, for the dish list, a count of the
// changes of its rows, items and selection; any difference draws the panel
// anew, as it is. Drawn into the window's backing store, what it drew there
// is kept (a paint clipped to a part of it keeps nothing, and the next one
// draws it whole again); rendered elsewhere, it is drawn on a picture of its
// own. A panel under the mouse is drawn as it is every time (a hovered or
// pressed part is known only to the toolkit), as is one painted through a
// scaled, half transparent or blending painter.
#include <QFont>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <vector>

class QAbstractItemView;

class PanelPicture : public QGraphicsEffect {
public:
    explicit PanelPicture(QWidget* panel);

    // The list whose rows, items and selection the picture follows.
    void follow(QAbstractItemView* list);

    // Pictures kept since the panel was made: paints that drew the panel
    // anew and kept what they drew (the others of a panel at rest came from
    // the kept picture).
    int picturesMade() const { return picturesMade_; }
    // Forgets the kept picture: the next paint draws the panel anew.
    void forget();

protected:
    void draw(QPainter* painter) override;

private:
    // What one part of the panel shows, as far as its picture depends on it.
    struct PartLook {
        const QWidget* part = nullptr;
        QRect geometry;
        quint32 state = 0;
        qint64 palette = 0;
        QFont font;
        QString text;
        qint64 picture = 0;
        std::array<qint64, 6> numbers{};
        bool operator==(const PartLook&) const = default;
    };
    void takeLook(std::vector<PartLook>& looks) const;
    bool keep(QPainter* painter, qreal ratio, const QRegion& clip);
    bool intoBackingStore(const QPainter* painter) const;
    void drawAsItIs(QPainter* painter);
    void addLook(std::vector<PartLook>& looks, const QWidget* part, const QWidget* focus, bool root) const;

    QWidget* panel_;
    QPixmap kept_;
    std::vector<PartLook> keptLooks_;
    std::vector<PartLook> looks_; // the look taken now (kept to spare allocations)
    qint64 listChanges_ = 0;
    int picturesMade_ = 0;
};
