#pragma once
// One panel of the kitchen screen: a frame with a caption bar (caption image,
// text, close button), a colour band or a plain header panel with the header
// label, and the list of the order's dishes (a table with grid lines and,
// for ready marks, check boxes). Dragging the caption bar moves the panel
// when it may be moved; the grip in the lower right corner resizes it when
// it may be resized. Both keep the panel on its page. The panel paints from
// the picture it keeps of itself while nothing it shows changed (see
// panel_picture.h).
#include "core/base/types.h"

#include <QFrame>

#include <functional>

class PanelPicture;
class QLabel;
class QTableWidget;
class QToolButton;

// Table and order index of a panel that holds no order.
inline constexpr qint32 kFreePanelMark = 888;

class KitchenPanel : public QFrame {
public:
    // `name` is "ExPanel" + index on the kitchen screen, "ExPanel_NK" for
    // the sample of the settings; the list is named `listName`.
    KitchenPanel(const QString& name, const QString& listName, QWidget* parent);

    QWidget* Caption = nullptr; // the caption bar
    QLabel* CaptionImage = nullptr;
    QLabel* CaptionText = nullptr;
    QToolButton* CloseButton = nullptr;
    QFrame* Band = nullptr;          // the colour band that tells tables apart
    QFrame* HeaderPanel = nullptr;   // the plain header panel
    QLabel* Label = nullptr;         // the header text
    QTableWidget* List = nullptr;    // the dishes
    QWidget* Grip = nullptr;         // the resize grip
    PanelPicture* Picture = nullptr; // the panel's kept picture (its graphics effect)

    // The order it shows (establishment, table index, order index); 888 for
    // table and order mark a free panel.
    qint32 zav = 0;
    qint32 table = kFreePanelMark;
    qint32 order = kFreePanelMark;
    bool isFree() const { return table == kFreePanelMark && order == kFreePanelMark; }
    void markFree();

    // Caption image 34..38, -1 none.
    int image() const { return image_; }
    void setImage(int image);
    void setCaption(const QString& text);
    QString caption() const;
    void setCaptionHeight(int height);
    void setClosable(bool closable);
    void setMovable(bool movable) { movable_ = movable; }
    void setResizable(bool resizable);
    // The header: with `band` the colour band of `bandHeight` shown, with
    // `headerPanel` the plain panel; the label shown or not.
    void setHeaderParts(bool band, bool headerPanel, bool label, int height);
    void setBandColor(TColor color);

    // The close button was pressed (OnClose).
    std::function<void()> onClose;

    // The smallest size a panel is resized to by hand.
    static constexpr int kMinWidth = 120;
    static constexpr int kMinHeight = 80;
    // The panel's top left corner moved to `to`, kept on the page.
    void moveWithin(QPoint to);
    // The panel resized to `to`, no smaller than the minimum and not past
    // the page's right and bottom edges.
    void resizeWithin(QSize to);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    void fitCaption();

    int image_ = -1;
    int captionHeight_ = 36;
    int headerHeight_ = 0;
    bool movable_ = true;
    QPoint dragStart_;
    bool dragging_ = false;
};
