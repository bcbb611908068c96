#include "hall/hall_layout.h"

#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/picture_list.h"
#include "hall/tables/table_buttons.h"
#include "hall/hall_sizes.h"
#include "shell/main_window.h"
#include "shell/status_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace {
// The splitters of the menu panels: SplitterEx1 of the menu editor,
// SplitterEx2 between the type and dish lists, SplitterEx3 around the menu
// area; nullptr before they are built.
QWidget* MenuEditorSplitter() {
    const MenuWidgets* mw = TheMenuWidgets();
    return mw ? mw->MenuEditorArea : nullptr;
}
QWidget* TypeDishSplitter() {
    const HallWidgets* hw = TheHallWidgets();
    return hw ? hw->SplitterEx2 : nullptr;
}
QSplitter* MenuAreaSplitter() {
    const HallWidgets* hw = TheHallWidgets();
    return hw ? hw->SplitterEx3 : nullptr;
}

// A height given to a widget: inside a splitter through the splitter's sizes,
// elsewhere as a fixed height.
void SetHeight(QWidget* widget, int height) {
    if (!widget)
        return;
    if (auto* split = qobject_cast<QSplitter*>(widget->parentWidget()); split && split->orientation() == Qt::Vertical) {
        const int i = split->indexOf(widget);
        QList<int> sizes = split->sizes();
        if (i < 0 || i >= sizes.size())
            return;
        // The neighbour below (or above, for the last pane) gives or takes the difference.
        const int diff = height - sizes[i];
        sizes[i] = height;
        const int n = i + 1 < sizes.size() ? i + 1 : i - 1;
        if (n >= 0 && n != i)
            sizes[n] = std::max(0, sizes[n] - diff);
        split->setSizes(sizes);
        return;
    }
    widget->setFixedHeight(std::max(0, height));
}

// A width given to a widget: inside a splitter through the splitter's sizes,
// elsewhere as a fixed width.
void SetWidth(QWidget* widget, int width) {
    if (!widget)
        return;
    // A list wrapped in a column of its own (with its buttons) is sized
    // through the column, the splitter's pane.
    if (QWidget* parent = widget->parentWidget();
        parent && !qobject_cast<QSplitter*>(parent) && qobject_cast<QSplitter*>(parent->parentWidget()))
        widget = parent;
    if (auto* split = qobject_cast<QSplitter*>(widget->parentWidget());
        split && split->orientation() == Qt::Horizontal) {
        const int i = split->indexOf(widget);
        QList<int> sizes = split->sizes();
        if (i < 0 || i >= sizes.size())
            return;
        const int diff = width - sizes[i];
        // In a splitter that itself sits in a splitter (the menu area), the
        // outer one gives or takes the difference: the other lists keep
        // their widths, as panels laid out from the left do.
        if (auto* outer = qobject_cast<QSplitter*>(split->parentWidget());
            outer && outer->orientation() == Qt::Horizontal) {
            const int o = outer->indexOf(split);
            QList<int> outerSizes = outer->sizes();
            if (o >= 0 && o + 1 < outerSizes.size()) {
                outerSizes[o] += diff;
                outerSizes[o + 1] = std::max(0, outerSizes[o + 1] - diff);
                outer->setSizes(outerSizes);
                sizes[i] = width;
                split->setSizes(sizes);
                return;
            }
        }
        sizes[i] = width;
        const int n = i + 1 < sizes.size() ? i + 1 : i - 1;
        if (n >= 0 && n != i)
            sizes[n] = std::max(0, sizes[n] - diff);
        split->setSizes(sizes);
        return;
    }
    widget->setFixedWidth(std::max(0, width));
}

// The list (grid) or scheme button of a table.
QWidget* TableButtonWidget(const HallWidgets& hall, bool list, int table) {
    const auto& buttons = list ? hall.TableButtonsN : hall.TableButtonsS;
    if (table >= 0 && size_t(table) < buttons.size())
        return buttons[size_t(table)];
    return nullptr;
}

void SetPointSize(QWidget* widget, int size) {
    if (!widget || size < 1)
        return;
    QFont f = widget->font();
    f.setPointSize(size);
    widget->setFont(f);
}

QFont ToQFont(const TFon& fon, const QFont& base) {
    QFont f = base;
    if (!fon.Na.trimmed().isEmpty())
        f.setFamily(fon.Na.trimmed());
    f.setPointSize(std::max(8, fon.Si));
    f.setBold(fon.St & fsBold);
    f.setItalic(fon.St & fsItalic);
    f.setUnderline(fon.St & fsUnderline);
    f.setStrikeOut(fon.St & fsStrikeOut);
    return f;
}

void SetFont(QWidget* widget, const QFont& font, int itemHeight = 0) {
    if (!widget)
        return;
    widget->setFont(font);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i)
            if (QListWidgetItem* item = list->item(i)) {
                item->setFont(font);
                if (itemHeight > 0)
                    item->setSizeHint(QSize(item->sizeHint().width(), itemHeight));
            }
    }
    widget->update();
}

int ItemCount(QWidget* list) {
    if (auto* l = qobject_cast<QListWidget*>(list))
        return l->count();
    if (auto* v = qobject_cast<QAbstractItemView*>(list))
        return v->model() ? v->model()->rowCount() : 0;
    return 0;
}

int ItemHeight(QWidget* list) {
    if (auto* v = qobject_cast<QAbstractItemView*>(list)) {
        const int h = v->sizeHintForRow(0);
        if (h > 0)
            return h;
    }
    return list ? list->fontMetrics().height() : 0;
}

// Touch-screen mode: the up and down buttons of a list show when its items
// do not fit.
void ScrollButtons(QWidget* list, QWidget* up, QWidget* down, bool touch) {
    const bool shown = touch && list && ListNeedsScrollButtons(list->height(), 0, ItemCount(list), ItemHeight(list));
    for (QWidget* b : {up, down})
        if (b)
            b->setVisible(shown);
}

// The right edge of a widget in window coordinates: where its splitter sits.
int RightEdge(QWidget* widget) {
    TAForm1* w = AForm1();
    return widget && w ? widget->mapTo(w, QPoint(widget->width(), 0)).x() : 0;
}

void DisableAtLimit(QWidget* splitter, bool limited) {
    if (limited)
        SetSplitterEnabled(splitter, false);
}

// The type list and its twin in the back office take one width.
void TypeListLimit(QWidget* splitter, QWidget* panel, QWidget* follower) {
    if (!panel)
        return;
    const Clamped c = TypeListWidth(RightEdge(panel), panel->width());
    if (c.limited)
        SetWidth(panel, c.value);
    DisableAtLimit(splitter, c.limited);
    if (follower)
        SetWidth(follower, panel->width());
    // The data file keeps the width for the next start.
    TheSettings().CheckListBox1Width = panel->width();
    LayoutOrderPanel();
}
} // namespace

namespace {
// A button caption wider than its button breaks into two lines at the blank
// nearest its middle; a wider button shows it on one line again. The caption
// in one line is kept on the button, so a new caption (another language)
// replaces it.
void FitCaptionToWidth(QPushButton* b, int width) {
    constexpr char kOneLine[] = "kavioCaptionOneLine";
    constexpr char kShown[] = "kavioCaptionShown";
    constexpr char kOwnSize[] = "kavioCaptionOwnSize"; // the font size the button was given
    constexpr char kSetSize[] = "kavioCaptionSetSize"; // the size set here to fit a long word
    const QString shown = b->text();
    QString one = b->property(kOneLine).toString();
    if (shown != b->property(kShown).toString())
        one = shown;
    QFont font = b->font();
    if (font.pointSize() != b->property(kSetSize).toInt())
        b->setProperty(kOwnSize, font.pointSize()); // a font set elsewhere since
    const int ownSize = b->property(kOwnSize).toInt();
    if (ownSize > 0)
        font.setPointSize(ownSize);
    QString want = one;
    // The room the style leaves for the text: its contents rectangle less
    // the bevel's margin on each side.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = QRect(0, 0, width, std::max(1, b->height()));
    const int room = std::min(width - 12, b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width() -
                                              b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b));
    if (QFontMetrics(font).horizontalAdvance(one) > room && !one.contains(QLatin1Char('\n'))) {
        int best = -1;
        for (int i = 0; i < one.size(); ++i)
            if (one[i] == QLatin1Char(' ') &&
                (best < 0 || std::abs(i - one.size() / 2) < std::abs(best - one.size() / 2)))
                best = i;
        if (best > 0)
            want = one.left(best).trimmed() + QLatin1Char('\n') + one.mid(best + 1).trimmed();
    }
    // A word longer than the button on its own takes a smaller font.
    auto widest = [&want](const QFont& f) {
        const QFontMetrics fm(f);
        int w = 0;
        for (const QString& line : want.split(QLatin1Char('\n')))
            w = std::max(w, fm.horizontalAdvance(line));
        return w;
    };
    // Four points at the least: the order panel of a window at its first-start
    // size gives each of its ten buttons about 58 pixels, and the longest
    // words of the languages ("Хөнгөлөлтийн") need that to stay whole.
    while (ownSize > 0 && font.pointSize() > 4 && widest(font) > room)
        font.setPointSize(font.pointSize() - 1);
    if (ownSize > 0 && font != b->font()) {
        b->setProperty(kSetSize, font.pointSize());
        b->setFont(font);
    }
    b->setProperty(kOneLine, one);
    b->setProperty(kShown, want);
    if (want != shown)
        b->setText(want);
}

class OrderButtonRow : public QLayout {
public:
    explicit OrderButtonRow(QWidget* panel) : QLayout(panel) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~OrderButtonRow() override {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override { return {0, rowHeight(false)}; }
    QSize minimumSize() const override { return {0, rowHeight(true)}; }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const QRect r = contentsRect();
        std::vector<QLayoutItem*> shown;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty())
                shown.push_back(item);
        std::stable_sort(shown.begin(), shown.end(), [](QLayoutItem* a, QLayoutItem* b) { return rank(a) < rank(b); });
        const auto width = OrderPanelButtonWidth(r.width(), int(shown.size()));
        if (!width)
            return;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (auto* b = qobject_cast<QPushButton*>(shown[i]->widget()))
                FitCaptionToWidth(b, *width);
            shown[i]->setGeometry(QRect(r.x() + int(i) * *width, r.y(), *width, r.height()));
        }
    }

private:
    // The place of a button in the row: its index among the order-panel
    // buttons, unknown ones last.
    static int rank(QLayoutItem* item) {
        const QWidget* w = item->widget();
        if (!w)
            return OrderPanelButtonCount;
        for (int i = 0; i < OrderPanelButtonCount; ++i)
            if (w == OrderPanelButton(i))
                return i;
        return OrderPanelButtonCount;
    }
    int rowHeight(bool minimum) const {
        int h = 0;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty())
                h = std::max(h, minimum ? item->minimumSize().height() : item->sizeHint().height());
        const QMargins m = contentsMargins();
        return h + m.top() + m.bottom();
    }

    QList<QLayoutItem*> items_;
};
} // namespace

QLayout* NewOrderButtonRow(QWidget* panel) { return new OrderButtonRow(panel); }

void LayoutOrderPanel() {
    TAForm1* w = AForm1();
    HallWidgets* hw = TheHallWidgets();
    if (!w || !hw)
        return;
    const MenuWidgets* mw = TheMenuWidgets();
    Settings& s = TheSettings();
    try {
        // A short order panel gives the table panel its least height back.
        if (hw->Panel_ZakOB && hw->Panel_ZakOB->height() < OrderPanelMinHeight) {
            SetHeight(hw->Panel_StolBO, TablePanelMinHeight);
            s.VisOtdeItogo = SeparateTotalMinHeight;
        }
        // The separate total, with its splitter handle.
        QLabel* total = hw->ButtonLabel34;
        if (total) {
            total->setVisible(s.PokOtdeItogo);
            if (s.PokOtdeItogo) {
                SetHeight(total, s.VisOtdeItogo);
                SetPointSize(total, SeparateTotalFontSize(s.VisOtdeItogo));
            }
        }
        if (QSplitter* split = hw->SplitterExH2) {
            // The splitter holds the order view too: only the handle above the
            // separate total follows the option.
            const int i = total ? split->indexOf(total) : -1;
            if (i > 0)
                split->handle(i)->setVisible(s.PokOtdeItogo);
        }

        // The order-panel buttons the options allow, sharing the row.
        OrderPanelFlags f;
        f.IspSensor = s.IspSensor;
        f.TabelVrem = s.TabelVrem;
        f.PokStoli = s.PokStoli;
        f.COb = s.COb;
        f.COb2 = s.COb2;
        f.ChekOplatZal = s.ChekOplatZal;
        f.KolCopChek = s.KolCopChek;
        f.AnyTicketPrint = s.CK || s.CB || s.CO || s.CKs || s.CK2 || s.CB2 || s.CO2 || s.CKs2;
        f.ChekOplatKuh = s.ChekOplatKuh;
        f.AvtoDobav = s.AvtoDobav;
        f.IspDanBO = s.IspDanBO;
        f.IspCvOfPar = s.IspCvOfPar;
        f.StaffListNotEmpty = !TheModel().ListOB.empty();
        f.IspDostavka = s.IspDostavka;
        f.IspDK = s.IspDK;
        f.UbrKnOpl = s.UbrKnOpl;
        const auto shown = OrderPanelButtonsShown(f);
        for (int i = 0; i < OrderPanelButtonCount; ++i)
            if (QWidget* b = OrderPanelButton(i))
                b->setVisible(shown[size_t(i)]);
        if (QWidget* knop = hw->Panel_KnopBO) {
            // The row's layout gives each shown button its share of the
            // panel's width, now and at every later size.
            if (QLayout* row = knop->layout()) {
                row->invalidate();
                row->activate();
            }
            // The worker box takes what the guest box leaves.
            if (QComboBox* staff = hw->OfficeComboBoxOB) {
                QComboBox* klient = hw->OfficeComboBox_Klient;
                // Its width as a most, not a least: the window can be made
                // smaller again after it was maximised.
                staff->setMinimumWidth(1);
                staff->setMaximumWidth(std::max(1, StaffComboWidth(knop->width(), klient ? klient->width() : 0)));
            }
        }
        // In the hall the status panels stand over the type list and the order panel.
        if (s.WorkMode == WorkMode::Hall) {
            if (mw && mw->CheckListBox1)
                SetStatusPanelWidth(mw->CheckListBox1->width());
            if (hw->Panel_PanelBO)
                SetClockPanelWidth(hw->Panel_PanelBO->width() + 5);
        }
        // The touch paging buttons of the type and dish lists.
        if (mw) {
            ScrollButtons(mw->ListBox1, mw->ButtonTipUp, mw->ButtonTipDown, s.IspSensor);
            ScrollButtons(mw->ListBox2, mw->ButtonBlUp, mw->ButtonBlDown, s.IspSensor);
        }

        // The scheme buttons share one font size.
        std::vector<QSize> schemeSizes;
        std::vector<QWidget*> scheme;
        for (int i = 0; i < s.KolStolik; ++i)
            if (QWidget* b = TableButtonWidget(*hw, false, i)) {
                scheme.push_back(b);
                schemeSizes.push_back(b->size());
            }
        const int schemeFont = SchemeFontSize(schemeSizes);
        for (QWidget* b : scheme)
            SetPointSize(b, schemeFont);

        // The table grid and the caption of the current table.
        int fontSize = schemeFont;
        int rowHeight = 2 * schemeFont;
        QGroupBox* grid = hw->GroupBox3;
        if (grid && grid->isVisibleTo(w)) {
            if (auto g = LayoutTableGrid(s.KolStolik, grid->width(), grid->height())) {
                for (int i = 0; i < s.KolStolik; ++i)
                    if (QWidget* b = TableButtonWidget(*hw, true, i)) {
                        b->setGeometry(g->buttons[size_t(i)]);
                        SetPointSize(b, g->fontSize);
                    }
                fontSize = g->fontSize;
                rowHeight = g->rowHeight;
                PaintTableButtons();
            }
            if (QLabel* label = hw->Label_Stol) {
                QFont lf = label->font();
                const int px = TableLabelFontHeight(label->width());
                if (px > 0) {
                    lf.setPixelSize(px);
                    label->setFont(lf);
                }
            }
        }
        // The check tabs follow the grid's font and row height.
        if (QTabBar* tabs = hw->PageControlKZ) {
            SetPointSize(tabs, fontSize);
            if (rowHeight > 0)
                tabs->setFixedHeight(rowHeight);
        }
        // The drop-down length of the worker and guest boxes.
        for (QComboBox* c : {hw->OfficeComboBoxOB, hw->OfficeComboBox_Klient})
            if (c)
                c->setMaxVisibleItems(std::max(1, ComboDropDownCount(w->height())));
    } catch (...) {}
}

void SplitterEx1Moved() {
    if (const MenuWidgets* mw = TheMenuWidgets())
        TypeListLimit(MenuEditorSplitter(), mw->CheckListBox1, mw->PanelTipOB); // ListBox1 fills PanelTipOB
}
void SplitterEx2Moved() {
    if (const MenuWidgets* mw = TheMenuWidgets())
        TypeListLimit(TypeDishSplitter(), mw->PanelTipOB, mw->CheckListBox1);
}

void SplitterEx3Moved() {
    const MenuWidgets* mw = TheMenuWidgets();
    QWidget* dishes = mw ? mw->PanelBlOB : nullptr;
    QWidget* types = mw ? mw->PanelTipOB : nullptr;
    if (!dishes || !types)
        return;
    const Clamped c = DishListWidth(RightEdge(dishes), RightEdge(types), dishes->width());
    if (c.limited) {
        // The splitter's left pane (the menu area) gives or takes the
        // difference; in it the dish list takes the change.
        QSplitter* outer = MenuAreaSplitter();
        if (outer && outer->count() == 2) {
            QList<int> sizes = outer->sizes();
            const int diff = c.value - dishes->width();
            sizes[0] += diff;
            sizes[1] = std::max(0, sizes[1] - diff);
            outer->setSizes(sizes);
        } else {
            SetWidth(dishes, c.value);
        }
    }
    DisableAtLimit(MenuAreaSplitter(), c.limited);
    TheSettings().ListBox2Width = c.limited ? c.value : dishes->width();
    LayoutOrderPanel();
}

void SplitterExHMoved() {
    HallWidgets* hw = TheHallWidgets();
    QWidget* grid = hw ? hw->GroupBox3 : nullptr;
    QWidget* tables = hw ? hw->Panel_StolBO : nullptr;
    if (!grid || !tables || !grid->isVisibleTo(AForm1()))
        return;
    const Clamped c = TablePanelHeight(tables->height(), TheSettings().KolStolik);
    if (c.limited)
        SetHeight(tables, c.value);
    DisableAtLimit(hw->SplitterExH, c.limited);
    LayoutOrderPanel();
}

void SplitterExH2Moved() {
    HallWidgets* hw = TheHallWidgets();
    QWidget* total = hw ? hw->ButtonLabel34 : nullptr;
    if (!total)
        return;
    const Clamped c = SeparateTotalHeight(total->height());
    if (c.limited)
        SetHeight(total, c.value);
    DisableAtLimit(hw->SplitterExH2, c.limited);
    TheSettings().VisOtdeItogo = c.value;
    LayoutOrderPanel();
}

void ApplyHallListFonts() {
    HallWidgets* hw = TheHallWidgets();
    const MenuWidgets* mw = TheMenuWidgets();
    if (!hw)
        return;
    const Settings& s = TheSettings();
    SetPointSize(hw->OfficeComboBoxOB, 12);
    SetPointSize(hw->OfficeComboBox_Klient, 14);
    const int buttonHeight = 2 * std::max(s.FonTipBl.Si, s.FonNamBl.Si);
    if (mw)
        for (QWidget* b : {mw->ButtonTipUp, mw->ButtonTipDown, mw->ButtonBlUp, mw->ButtonBlDown})
            if (b)
                b->setFixedHeight(buttonHeight);
    QWidget* checkList = mw ? mw->CheckListBox1 : nullptr;
    QWidget* types = mw ? mw->ListBox1 : nullptr;
    QWidget* dishes = mw ? mw->ListBox2 : nullptr;
    if (s.IspFontUmolt) {
        const QFont standard = QApplication::font();
        for (QWidget* list : {checkList, types, dishes, static_cast<QWidget*>(hw->ListView3)})
            SetFont(list, standard);
        return;
    }
    const QFont typeFont = ToQFont(s.FonTipBl, QApplication::font());
    const QFont dishFont = ToQFont(s.FonNamBl, QApplication::font());
    const QFont orderFont = ToQFont(s.FonZakaz, QApplication::font());
    SetFont(checkList, typeFont, 2 * s.FonTipBl.Si);
    SetFont(types, typeFont, 2 * s.FonTipBl.Si);
    SetFont(dishes, dishFont, 2 * s.FonNamBl.Si);
    SetFont(mw ? mw->PictureList : nullptr, dishFont);
    SetFont(mw ? mw->ListView1 : nullptr, orderFont);
    SetFont(hw->ListView3, orderFont);
}

void FocusInputField() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    if (TheSettings().WorkMode != WorkMode::Hall || TheStatusState().SecondsSinceStart <= 3)
        return;
    if (TheSettings().IspStrih)
        w->Edit_Strih->setFocus();
    else if (const MenuWidgets* mw = TheMenuWidgets(); mw && mw->ListBox2)
        mw->ListBox2->setFocus();
}

void ApplyTableListSettings() {
    HallWidgets* hw = TheHallWidgets();
    if (!hw)
        return;
    Settings& s = TheSettings();
    QWidget* panel = hw->Panel_StolBO;
    const bool shown = !s.PokStoli || s.PokStoliBO;
    if (hw->GroupBox3)
        hw->GroupBox3->setVisible(shown);
    if (hw->SplitterExH && hw->SplitterExH != panel)
        hw->SplitterExH->setVisible(shown);
    if (!panel)
        return;
    if (shown) {
        if (s.Panel_StolBOHeight <= 250)
            s.Panel_StolBOHeight = 251;
        if (panel->height() < s.Panel_StolBOHeight)
            panel->resize(panel->width(), s.Panel_StolBOHeight);
    } else {
        s.Panel_StolBOHeight = panel->height();
        if (hw->Panel_KnopBO)
            panel->resize(panel->width(), hw->Panel_KnopBO->height());
    }
}

void FillStaffCombo() {
    HallWidgets* hw = TheHallWidgets();
    QComboBox* combo = hw ? hw->OfficeComboBoxOB : nullptr;
    if (!combo)
        return;
    if (!TheSettings().IspDanBO) {
        combo->hide();
        return;
    }
    combo->show();
    combo->clear();
    for (const auto& ob : TheModel().ListOB) {
        if (ob->Otvets == 0)
            continue; // the kitchen takes no orders
        combo->addItem(QStringLiteral("  ") + ob->Naim_OB, int(ob->Otvets));
    }
}
