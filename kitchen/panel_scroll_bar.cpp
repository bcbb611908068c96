/*
 * Paints a kitchen panel's scroll bar from a kept pixmap while the option, device pixel ratio,
 * style and palette match those of the last style draw, and has the style draw anew otherwise.
 * paintEvent pins the option's sub-controls so a bar at rest compares equal from paint to paint,
 * and sameAsKept checks it field by field against what the kept picture was drawn from.
 */
#include "kitchen/panel_scroll_bar.h"

#include <QPainter>
#include <QStyle>

PanelScrollBar::PanelScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

// A null kept picture never matches, so the first paint, and the first after a hover, always goes
// through the style. The palette is compared by its cache key.
bool PanelScrollBar::sameAsKept(const QStyleOptionSlider& opt, qreal ratio) const {
    const QStyleOptionSlider& k = keptOption_;
    return !kept_.isNull() && kept_.devicePixelRatio() == ratio && keptStyle_ == style() &&
           keptPalette_ == opt.palette.cacheKey() && k.rect == opt.rect && k.state == opt.state &&
           k.direction == opt.direction && k.minimum == opt.minimum && k.maximum == opt.maximum &&
           k.sliderPosition == opt.sliderPosition && k.sliderValue == opt.sliderValue &&
           k.singleStep == opt.singleStep && k.pageStep == opt.pageStep && k.orientation == opt.orientation &&
           k.upsideDown == opt.upsideDown && k.subControls == opt.subControls &&
           k.activeSubControls == opt.activeSubControls;
}

void PanelScrollBar::paintEvent(QPaintEvent* event) {
    // A bar the mouse is on may show a pressed or hovered part that only
    // the toolkit knows of: the style draws it as it is.
    if (underMouse() || isSliderDown()) {
        // Dropping the picture makes the first paint after the mouse leaves draw through the style
        // again rather than reuse the one from before the hover.
        kept_ = QPixmap();
        ++styleDraws_;
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    // All parts drawn and none active, so the option no longer varies with hover or press and
    // equal looks compare equal.
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatioF();
    if (!sameAsKept(opt, ratio)) {
        // Sized in device pixels: a 10×200 bar at ratio 1.5 gets a 15×300 pixmap, which the ratio
        // set below paints back at 10×200.
        kept_ = QPixmap(opt.rect.size() * ratio);
        kept_.setDevicePixelRatio(ratio);
        // Pixels the style leaves undrawn stay clear rather than holding whatever the new pixmap
        // contained.
        kept_.fill(Qt::transparent);
        QPainter pp(&kept_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &pp, this);
        keptOption_ = opt;
        keptPalette_ = opt.palette.cacheKey();
        keptStyle_ = style();
        ++styleDraws_;
    }
    QPainter p(this);
    p.drawPixmap(opt.rect.topLeft(), kept_);
}
