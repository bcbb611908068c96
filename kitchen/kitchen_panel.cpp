/*
 * Draws one kitchen order as a framed panel. From top to bottom it holds a caption bar (image,
 * text, optional close button), an optional band or header with a label, a table list, and an
 * optional resize grip in the corner. arrange lays these parts out again whenever the size or the
 * shown parts change, and fitCaption shrinks the caption font to the room left. Dragging the
 * caption moves the panel, and dragging the grip resizes it; both are held inside the parent
 * widget. markFree marks the panel as free by setting table and order to kFreePanelMark.
 */
#include "kitchen/kitchen_panel.h"

#include "kitchen/panel_picture.h"
#include "kitchen/panel_scroll_bar.h"
#include "platform/desktop/colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// The caption images of the kitchen panels: a coloured sign for each kind of
// change.
QPixmap CaptionPixmap(int image) {
    if (image < 34 || image > 38)
        return {};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    struct Look {
        QColor color;
        const char* sign;
    };
    Look look{Qt::gray, ""};
    switch (image) {
    case 34: look = {QColor(0, 150, 0), "+"}; break;
    case 35: look = {QColor(30, 90, 200), "i"}; break;
    case 36: look = {QColor(230, 170, 0), "*"}; break;
    case 37: look = {QColor(230, 120, 0), "~"}; break;
    case 38: look = {QColor(200, 0, 0), "-"}; break;
    default: return {};
    }
    p.setBrush(look.color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(look.sign));
    return pm;
}

// The resize grip of a panel: dragging it sizes the panel (not the window
// the panel lives in, as a size grip of the toolkit would).
class PanelGrip : public QWidget {
public:
    explicit PanelGrip(KitchenPanel* panel) : QWidget(panel), panel_(panel) {
        setObjectName(panel->objectName() + QStringLiteral("_Grip"));
        setFixedSize(14, 14);
        setCursor(Qt::SizeFDiagCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        for (int i = 3; i < width(); i += 4)
            p.drawLine(width() - 1, i, i, height() - 1);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Other buttons are ignored so that the event passes on to the parent.
        if (e->button() != Qt::LeftButton)
            return e->ignore();
        // Each move computes the size from the press position and the size at press, so errors do
        // not add up. For example, a press at (100,100) with size 200x150, then a move to
        // (130,90), gives resizeWithin(230,140).
        start_ = e->globalPosition().toPoint();
        startSize_ = panel_->size();
        resizing_ = true;
        panel_->raise();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!resizing_)
            return e->ignore();
        const QPoint d = e->globalPosition().toPoint() - start_;
        panel_->resizeWithin(startSize_ + QSize(d.x(), d.y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            resizing_ = false;
    }

private:
    KitchenPanel* panel_;
    QPoint start_;
    QSize startSize_;
    bool resizing_ = false;
};

} // namespace

KitchenPanel::KitchenPanel(const QString& name, const QString& listName, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);

    Caption = new QWidget(this);
    Caption->setObjectName(name + QStringLiteral("_Caption"));
    Caption->setAutoFillBackground(true);
    QPalette cp = Caption->palette();
    cp.setColor(QPalette::Window, palette().color(QPalette::Mid));
    Caption->setPalette(cp);
    auto* row = new QHBoxLayout(Caption);
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(4);
    CaptionImage = new QLabel(Caption);
    CaptionImage->setFixedSize(16, 16);
    CaptionImage->hide();
    CaptionText = new QLabel(Caption);
    CaptionText->setObjectName(name + QStringLiteral("_CaptionText"));
    CloseButton = new QToolButton(Caption);
    CloseButton->setObjectName(name + QStringLiteral("_Close"));
    CloseButton->setText(QStringLiteral("✕"));
    CloseButton->setAutoRaise(true);
    CloseButton->hide();
    row->addWidget(CaptionImage);
    row->addWidget(CaptionText, 1);
    row->addWidget(CloseButton);
    // The close button does nothing while onClose is unset.
    QObject::connect(CloseButton, &QToolButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    // Both the caption bar and its text are filtered, so a press on the text starts a drag too.
    Caption->installEventFilter(this);
    CaptionText->installEventFilter(this);

    Band = new QFrame(this);
    Band->setAutoFillBackground(true);
    HeaderPanel = new QFrame(this);
    HeaderPanel->setFrameShape(QFrame::StyledPanel);
    Label = new QLabel(this);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    List = new QTableWidget(this);
    List->setObjectName(listName);
    List->setHorizontalScrollBar(new PanelScrollBar(Qt::Horizontal, List));
    List->setVerticalScrollBar(new PanelScrollBar(Qt::Vertical, List));
    List->setShowGrid(true);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSortingEnabled(false);
    List->verticalHeader()->hide();
    List->setWordWrap(false);
    List->horizontalHeader()->setHighlightSections(false);

    Grip = new PanelGrip(this);
    Grip->hide();
    Picture = new PanelPicture(this);
    Picture->follow(List);
    setGraphicsEffect(Picture);
    // Must run after every part exists, because it calls arrange, which places all of them.
    setCaptionHeight(36);
}

void KitchenPanel::markFree() {
    table = kFreePanelMark;
    order = kFreePanelMark;
}

void KitchenPanel::setImage(int image) {
    // Each pass sets the image of every panel again: the same one is kept.
    if (image == image_)
        return;
    image_ = image;
    const QPixmap pm = CaptionPixmap(image);
    CaptionImage->setPixmap(pm);
    CaptionImage->setVisible(!pm.isNull());
    fitCaption();
}

void KitchenPanel::setCaption(const QString& text) {
    CaptionText->setText(text);
    fitCaption();
}

// The caption stays whole in a narrow panel: its font shrinks (to 6 points
// at the least) until the line fits; a caption still too long wraps. The line
// is measured in the font it is drawn in, the caption bar's (bold).
void KitchenPanel::fitCaption() {
    const QString text = CaptionText->text();
    // The room starts from the caption width minus the layout margins (4+2) and shrinks by each
    // visible widget plus 4 for spacing. For example, a caption 200 wide with the image shown
    // gives 200-6-20=174.
    int room = Caption->width() - 6;
    if (!CaptionImage->isHidden())
        room -= CaptionImage->width() + 4;
    if (!CloseButton->isHidden())
        room -= CloseButton->sizeHint().width() + 4;
    QFont f = Caption->font();
    // pointSizeF is not positive for a font sized in pixels, so 9 points is used instead.
    double size = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    f.setPointSizeF(size);
    // Shrinks in half-point steps. Starting from 9 points, that is at most six steps down to 6.
    while (size > 6 && QFontMetrics(f).horizontalAdvance(text) > room) {
        size -= 0.5;
        f.setPointSizeF(size);
    }
    CaptionText->setFont(f);
    // Wraps only when the text still does not fit at the smallest size reached.
    CaptionText->setWordWrap(QFontMetrics(f).horizontalAdvance(text) > room);
}
QString KitchenPanel::caption() const { return CaptionText->text(); }

void KitchenPanel::setCaptionHeight(int height) {
    // Never less than 16, the height of the caption image.
    captionHeight_ = std::max(16, height);
    arrange();
}

void KitchenPanel::setClosable(bool closable) {
    CloseButton->setVisible(closable);
    fitCaption();
}

void KitchenPanel::setResizable(bool resizable) {
    Grip->setVisible(resizable);
    // Raised so that the list below does not cover the grip.
    if (resizable)
        Grip->raise();
}

void KitchenPanel::setHeaderParts(bool band, bool headerPanel, bool label, int height) {
    Band->setVisible(band);
    HeaderPanel->setVisible(headerPanel);
    Label->setVisible(label);
    // The header takes height only when the band or the header panel is shown. With neither shown,
    // the list starts right under the caption.
    headerHeight_ = (band || headerPanel) ? std::max(0, height) : 0;
    arrange();
}

void KitchenPanel::moveWithin(QPoint to) {
    if (const QWidget* page = parentWidget()) {
        // Keeps the panel wholly inside the parent. For example, on a page 800 wide a 300-wide
        // panel sent to x 650 stops at 500. A panel wider than the page is pinned at 0.
        to.setX(std::clamp(to.x(), 0, std::max(0, page->width() - width())));
        to.setY(std::clamp(to.y(), 0, std::max(0, page->height() - height())));
    }
    move(to);
}

void KitchenPanel::resizeWithin(QSize to) {
    int w = to.width(), h = to.height();
    if (const QWidget* page = parentWidget()) {
        // Limits the size to the room between the panel's position and the parent's edges. The
        // minimum size still wins over this limit, so the panel can extend past the edge.
        w = std::min(w, page->width() - x());
        h = std::min(h, page->height() - y());
    }
    resize(std::max(w, kMinWidth), std::max(h, kMinHeight));
}

void KitchenPanel::setBandColor(TColor color) {
    QPalette p = Band->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    Band->setPalette(p);
}

void KitchenPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrange();
}

void KitchenPanel::arrange() {
    const int b = frameWidth();
    const int w = std::max(0, width() - 2 * b);
    int y = b;
    Caption->setGeometry(b, y, w, captionHeight_);
    fitCaption();
    y += captionHeight_;
    if (headerHeight_ > 0) {
        // Band and header panel share one rectangle; only their visibility decides which one
        // shows.
        Band->setGeometry(b, y, w, headerHeight_);
        HeaderPanel->setGeometry(b, y, w, headerHeight_);
    }
    if (!Label->isHidden()) {
        const int labelHeight = Label->sizeHint().height();
        // Inset 4 pixels left and 2 pixels down from the header's top, and raised above the band
        // and header panel.
        Label->setGeometry(b + 4, y + 2, std::max(0, w - 8), labelHeight);
        Label->raise();
    }
    y += headerHeight_;
    // The list fills the height that remains, never negative.
    List->setGeometry(b, y, w, std::max(0, height() - b - y));
    if (!Grip->isHidden())
        Grip->move(width() - Grip->width() - b, height() - Grip->height() - b);
}

bool KitchenPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Caption || watched == CaptionText) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (movable_ && me->button() == Qt::LeftButton) {
                dragging_ = true;
                // Stores the offset from the panel's position to the cursor, so the panel keeps it
                // while moving. For example, pos (50,40) and a press at global (300,200) give
                // (250,160); the cursor at (320,230) then moves the panel to (70,70).
                dragStart_ = me->globalPosition().toPoint() - pos();
                raise();
                // Consumed, so the caption's children do not also handle the press.
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragging_) {
                // If moving is switched off in the middle of a drag, the drag ends at the next
                // move.
                if (!movable_) {
                    dragging_ = false;
                    break;
                }
                moveWithin(me->globalPosition().toPoint() - dragStart_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (me->button() == Qt::LeftButton)
                dragging_ = false;
            break;
        default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
