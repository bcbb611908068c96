#pragma once
// The table buttons: a grid of small buttons in the table list of the hall
// page and freely placed, resizable buttons on the hall scheme page. Their
// colour and style tell the state of the table's orders; clicking one makes
// the table current. Also the hall-scheme editor, the table hints and the
// table note.
#include "core/model/records.h"

#include <QPoint>
#include <QToolButton>
#include <optional>

struct Settings;

// How a table button's caption looks after its orders (StyleTableButton).
struct TableButtonLook {
    bool skinColor = true;  // the skin's font colour (no colour of our own)
    bool keepColor = false; // keep the colour the button had (worker not in the staff list)
    TColor color = 0;
    bool bold = true;
    bool underline = false;
};

// The look for a table with `lineCount` lines over its 10 orders, styled
// after `order` (the order just changed, as a rule the current one).
TableButtonLook ComputeTableButtonLook(int lineCount, const AListStolK& table, const AListStol& order,
                                       const Settings& settings, const OwnedList<AListOB>& staff);

// Lines of all 10 orders of a table.
int TableLineCount(const AListStolK& table);

// The caption of a table: its name with IspDopStol when it has one, else its number.
QString TableButtonCaption(int table);

class TableButton : public QToolButton {
    Q_OBJECT
public:
    enum Kind { List, Scheme };
    TableButton(Kind kind, int table, QWidget* parent);

    Kind kind() const { return kind_; }
    int table() const { return table_; }

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    // The look of StyleTableButton.
    void applyLook(const TableButtonLook& look);
    bool skinFontColor() const { return skinColor_; }
    TColor fontColor() const { return color_; }

    // Drawn by ourselves (as PaintTableButton asks): the table colour inside a
    // one-pixel border (fill 0: none), the caption font reduced by a percent.
    void setOwnDrawing(bool own, TColor fill, int reducePercent, bool hasLines, bool workerColours);
    bool ownDrawing() const { return own_; }
    TColor fillColor() const { return fill_; }
    int captionPointSize() const;

    // Another worker's table while a worker is logged in: disabled and drawn
    // dimmed with a padlock, so it does not look like a busy table to use.
    void setLocked(bool locked);
    bool locked() const { return locked_; }

    // The hint: a title and a text, shown as the tool tip when enabled.
    void setTableHint(const QString& title, const QString& hint);
    void clearTableHint();
    QString hintTitle() const { return hintTitle_; }
    QString hintText() const { return hintText_; }
    bool hintShown() const { return hintShown_; }

    // The grab point of a resize in progress (none while not resizing).
    const std::optional<QPoint>& resizeGrab() const { return resizeGrab_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend void SpeedButtonSMouseDown(TableButton*, QMouseEvent*);
    friend void SpeedButtonSMouseMove(TableButton*, QMouseEvent*);
    friend void SpeedButtonSMouseUp(TableButton*, QMouseEvent*);

    Kind kind_;
    int table_;
    QString caption_;
    bool skinColor_ = true;
    TColor color_ = 0;
    bool own_ = false;
    TColor fill_ = 0;
    int reduce_ = 0;
    bool hasLines_ = false;
    bool workerColours_ = false;
    QString hintTitle_;
    QString hintText_;
    bool hintShown_ = false;
    bool locked_ = false;
    QPoint grab_;
    std::optional<QPoint> resizeGrab_;
};

// Limits of a scheme button's sides.
inline constexpr int SchemeMinSide = 30;
inline constexpr int SchemeMaxSide = 500;
// The corner, in pixels from the right and the bottom, that resizes.
inline constexpr int SchemeResizeCorner = 7;

// Shows or creates the button pair of every shown table.
void CreateTableButtons();
// The start of the hall: table 0 is selected unless workers log in with
// their passwords.
void SelectStartTable();

void ButtonClicked(TableButton* button);
void SelectTableByIndex(int table);
void SelectTable(int table, TableButton* button);
bool TableButtonDown(int table);

void RefreshTableButton(int table, bool isCurrent, const AListStolK& tableRecord, const AListStol& order);
void StyleTableButton(int lineCount, int table, bool isCurrent, TableButton* button, const AListStol& order,
                      const AListStolK& tableRecord);
void PaintTableButton(int lineCount, int table, TableButton* button);
void PaintTableButtons();

// While one is alive, StyleTableButton leaves painting all buttons
// (PaintTableButtons) to the end of the outermost one: a pass that styles
// many tables, as the reservation check does, paints the hall once instead
// of once for every table it styles. Nothing a button shows depends on the
// order of the two, so the buttons end up as they would have.
class TableButtonPaintBatch {
public:
    TableButtonPaintBatch();
    ~TableButtonPaintBatch();
    TableButtonPaintBatch(const TableButtonPaintBatch&) = delete;
    TableButtonPaintBatch& operator=(const TableButtonPaintBatch&) = delete;
};

void ApplyTableHints();

// The list buttons in columns of five inside the table grid.
void LayoutTableGridButtons();

// The scheme editor.
void SpeedButtonSMouseDown(TableButton* button, QMouseEvent* event);
void SpeedButtonSMouseMove(TableButton* button, QMouseEvent* event);
void SpeedButtonSMouseUp(TableButton* button, QMouseEvent* event);
void ButtonLabel_StoliClick();
void Button_PokStoliClick();

// The table note.
void EditTableNote();
void Prim_StolClick();
