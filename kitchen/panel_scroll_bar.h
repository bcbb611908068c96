#pragma once
// The scroll bars of a kitchen panel's dish list. A screen of a hundred
// panels paints two hundred of them, nearly all at rest; each keeps the
// picture the style last drew for it and paints that again while nothing it
// shows has changed (range, position, size, palette, state). A bar under the
// mouse or being dragged is drawn by the style every time.
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

class PanelScrollBar : public QScrollBar {
public:
    PanelScrollBar(Qt::Orientation orientation, QWidget* parent);

    // Paints since the bar was made that the style drew (the others came
    // from the kept picture).
    int styleDraws() const { return styleDraws_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sameAsKept(const QStyleOptionSlider& opt, qreal ratio) const;

    QPixmap kept_;
    QStyleOptionSlider keptOption_;
    qint64 keptPalette_ = 0;
    const QStyle* keptStyle_ = nullptr;
    int styleDraws_ = 0;
};
