/*
 * Shows the order view's extra functions as a dialog of large buttons and then runs the pop-up
 * menu item that matches the chosen button. ComputeTouchMenu turns a TouchMenuContext and the
 * settings into visible and enabled flags without touching any widget. CurrentTouchMenuContext
 * reads that context from the main form, the current order and the order view's selection.
 * TAForm19 builds one button per code, applies the flags and writes the pressed code to the dialog
 * exchange's TouchAction. ButtonLabel_SensorPMClick runs the dialog, refreshes the pop-up menu and
 * triggers the item named for the code.
 */
#include "hall/dialogs/touch_menu_dialog.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/caption_pass.h"
#include "shell/main_window.h"

#include <QAction>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

// Indexed by Code: element c is the object name of button c, so this order must stay the enum's
// order.
const std::array<const char*, TouchActionCount> TouchButtonNames = {
    "Vihod",       "Dobav_Otdel", "VvodStrihRuch", "Vvod_Kol",  "UdalL3",      "RazdelBl",
    "PoiskBlZakT", "Dobav_Chek",  "SkidkM",        "ObsluzhM",  "PerenesBl",   "PerenesZakaz",
    "Udal_Zakaz",  "VozvrBl_Of",  "Add_Modif",     "PrigPozze", "NaVinos",     "Podano",
    "Otmen_Prim",  "FotoBlud",    "Prim_Stol",     "Bron_Stol", "OtprSoobKyh", "OtprSoobBuhg"};

// Differs from the button names for Add_Modif and FotoBlud. Element 0 is never looked up: every
// loop over this table starts at code 1, and ButtonLabel_SensorPMClick stops on code 0.
const std::array<const char*, TouchActionCount> TouchMenuItemNames = {
    nullptr,       "Dobav_Otdel", "VvodStrihRuch", "Vvod_Kol",  "UdalL3",      "RazdelBl",
    "PoiskBlZakT", "Dobav_Chek",  "SkidkM",        "ObsluzhM",  "PerenesBl",   "PerenesZakaz",
    "Udal_Zakaz",  "VozvrBl_Of",  "Dobav_Modif",   "PrigPozze", "NaVinos",     "Podano",
    "Otmen_Prim",  "FotoBlMZ",    "Prim_Stol",     "Bron_Stol", "OtprSoobKyh", "OtprSoobBuhg"};

namespace {

// The values 0 to 23 index both name tables and the TouchMenuState arrays, so there must be
// exactly TouchActionCount of them.
enum Code {
    Vihod,
    Dobav_Otdel,
    VvodStrihRuch,
    Vvod_Kol,
    UdalL3,
    RazdelBl,
    PoiskBlZakT,
    Dobav_Chek,
    SkidkM,
    ObsluzhM,
    PerenesBl,
    PerenesZakaz,
    Udal_Zakaz,
    VozvrBl_Of,
    Add_Modif,
    PrigPozze,
    NaVinos,
    Podano,
    Otmen_Prim,
    FotoBlud,
    Prim_Stol,
    Bron_Stol,
    OtprSoobKyh,
    OtprSoobBuhg
};

// The buttons that act on the selected line.
constexpr Code kLineButtons[] = {Vvod_Kol,  UdalL3,  PoiskBlZakT, PerenesBl,  Add_Modif,
                                 PrigPozze, NaVinos, Podano,      Otmen_Prim, FotoBlud};
// The items the order view's pop-up disables while several rows are selected.
constexpr Code kSingleButtons[] = {Dobav_Otdel, VvodStrihRuch, Vvod_Kol,     PoiskBlZakT, Dobav_Chek,
                                   SkidkM,      ObsluzhM,      PerenesZakaz, Udal_Zakaz,  VozvrBl_Of,
                                   FotoBlud,    Prim_Stol,     Bron_Stol,    OtprSoobKyh, OtprSoobBuhg};

// Design captions and UI lines (with their maximum length), in caption order.
struct ButtonText {
    Code code;
    // line is the UI line number the caption pass looks up; max is the caption's length limit.
    quint16 line;
    quint8 max;
    const char* text;
};
// This order fixes the grid: entry i goes to row i / 3, column i % 3, so Vihod, entry 23, lands in
// row 7, column 2. Every code must appear exactly once, because the constructor later calls
// setVisible on buttons[code] for all codes.
constexpr ButtonText kButtonTexts[] = {
    {Dobav_Otdel, 257, 60, "Добавить отдельно"},
    {VvodStrihRuch, 1054, 60, "Ввести штрих-код вручную"},
    {Vvod_Kol, 258, 60, "Коррекция количества"},
    {UdalL3, 205, 60, "Удалить"},
    {RazdelBl, 1452, 40, "Разделить"},
    {PoiskBlZakT, 404, 60, "Поиск"},
    {Dobav_Chek, 410, 60, "Добавить чек"},
    {SkidkM, 61, 60, "Скидка"},
    {ObsluzhM, 413, 60, "Обслуживание"},
    {PerenesBl, 251, 60, "Перенести блюдо на другой столик"},
    {PerenesZakaz, 520, 60, "Перенести заказ на другой столик"},
    {Udal_Zakaz, 259, 60, "Удалить весь заказ"},
    {VozvrBl_Of, 1453, 40, "Возврат блюд"},
    {Add_Modif, 837, 60, "Добавить модификатор"},
    {PrigPozze, 295, 60, "Приготовить попозже"},
    {NaVinos, 296, 60, "На вынос"},
    {Podano, 1082, 60, "Подано"},
    {Otmen_Prim, 262, 60, "Отмена"},
    {FotoBlud, 447, 60, "Фото"},
    {Prim_Stol, 1072, 60, "Примечание к столику"},
    {Bron_Stol, 863, 60, "Бронировать столик"},
    {OtprSoobKyh, 362, 60, "Отправить сообщение на Кухню"},
    {OtprSoobBuhg, 1003, 60, "Отправить сообщение Бухгалтеру"},
    {Vihod, 594, 60, "Выход"},
};

// The dialog's title row comes first, keyed by the form's object name, then one row per button,
// keyed by the object name the constructor gives that button.
std::vector<CaptionRow> CaptionRows() {
    std::vector<CaptionRow> rows;
    rows.push_back({1073, 50, "AForm19", CaptionPart::Text, 0, CaptionForm::Plain});
    for (const ButtonText& b : kButtonTexts)
        rows.push_back({b.line, b.max, TouchButtonNames[size_t(b.code)], CaptionPart::Text, 0, CaptionForm::Plain});
    return rows;
}

} // namespace

TouchMenuState ComputeTouchMenu(const TouchMenuContext& c, const Settings& s) {
    TouchMenuState st;
    st.visible.fill(true);
    st.enabled.fill(true);
    st.visible[Dobav_Otdel] = !s.ZaprDobOtdel;
    st.visible[VvodStrihRuch] = s.IspStrih;
    st.visible[ObsluzhM] = s.NadbObsluz && s.IzmNadbObsluz;
    st.visible[Bron_Stol] = s.IspBronStol;
    st.visible[OtprSoobKyh] = c.network && s.SoobKyh;
    st.visible[OtprSoobBuhg] = c.network && s.SoobBuhg;

    // Every line button is turned off when no row is selected, when the current row lies below the
    // order lines, or when the order is a delivery.
    if (c.selectedRows < 1 || c.specialRow || c.delivery)
        for (Code code : kLineButtons)
            st.enabled[code] = false;
    // These two are set outright, so an order without lines keeps both off whatever came before;
    // the multi-selection step below can still turn them off.
    st.enabled[PerenesZakaz] = c.orderHasLines;
    st.enabled[Udal_Zakaz] = c.orderHasLines;
    // Example: with two rows selected, UdalL3, PerenesBl and the other line buttons that are not
    // in kSingleButtons stay enabled, while Vvod_Kol, PoiskBlZakT and FotoBlud go off.
    if (c.selectedRows >= 2)
        for (Code code : kSingleButtons)
            st.enabled[code] = false;
    // A button without its action would do nothing and say nothing.
    for (int code = 1; code < TouchActionCount; ++code)
        if (!c.built[size_t(code)])
            st.enabled[size_t(code)] = false;
    return st;
}

TouchMenuContext CurrentTouchMenuContext() {
    TouchMenuContext c;
    c.network = IsNetworkMode();
    if (TAForm1* form = AForm1())
        for (int code = 1; code < TouchActionCount; ++code)
            c.built[size_t(code)] =
                form->findChild<QAction*>(QString::fromLatin1(TouchMenuItemNames[size_t(code)])) != nullptr;
    if (LocateCurrentOrder() && TheModel().CurZakaz) {
        c.delivery = TheModel().CurZakaz->ID_Dost > 0;
        c.orderHasLines = !TheModel().CurZakaz->PLStol.empty();
    }
    HallWidgets* w = TheHallWidgets();
    if (w && w->ListView3 && w->ListView3->selectionModel()) {
        QItemSelectionModel* sel = w->ListView3->selectionModel();
        c.selectedRows = int(sel->selectedRows().size());
        const QModelIndex cur = w->ListView3->currentIndex();
        const int row = cur.isValid() ? cur.row() : (c.selectedRows > 0 ? sel->selectedRows().first().row() : -1);
        // This stays false when nothing is selected, because the line buttons are then already off
        // through selectedRows alone.
        c.specialRow = c.selectedRows > 0 && (row < 0 || !OrderRowSourceLine(row));
    }
    return c;
}

TAForm19::TAForm19(const TouchMenuContext& context, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm19"));
    setWindowTitle(QStringLiteral("Доп. функции"));
    // Reset first, so closing the dialog without pressing a button leaves 0, the same value Vihod
    // writes.
    TheDialogExchange().TouchAction = 0;

    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    int index = 0;
    for (const ButtonText& b : kButtonTexts) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(TouchButtonNames[size_t(b.code)]));
        button->setAutoDefault(false);
        button->setMinimumHeight(48);
        const int code = b.code;
        // The result travels through TouchAction, not through exec's return value; Vihod rejects
        // and every other code accepts.
        connect(button, &QPushButton::clicked, this, [this, code] {
            TheDialogExchange().TouchAction = quint8(code);
            if (code == Vihod)
                reject();
            else
                accept();
        });
        buttons[size_t(b.code)] = button;
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    const TouchMenuState st = ComputeTouchMenu(context, TheSettings());
    for (int code = 0; code < TouchActionCount; ++code) {
        buttons[size_t(code)]->setVisible(st.visible[size_t(code)]);
        buttons[size_t(code)]->setEnabled(st.enabled[size_t(code)]);
    }
    const std::vector<CaptionRow> rows = CaptionRows();
    ApplyCaptionRows(this, rows);
}

int ShowTouchFunctionsMenu() {
    TAForm19 dialog(CurrentTouchMenuContext(), AForm1());
    Dialogs().exec(dialog);
    return TheDialogExchange().TouchAction;
}

void ButtonLabel_SensorPMClick() {
    TAForm1* form = AForm1();
    if (!form)
        return;
    auto* button = form->findChild<QWidget*>(QStringLiteral("ButtonLabel_SensorPM"));
    // Does nothing unless the main form exists and its touch button is shown.
    if (!button || !button->isVisible())
        return;
    const int code = ShowTouchFunctionsMenu();
    // Code 0 (Vihod, or the dialog closed) and any value outside the table run nothing.
    if (code <= 0 || code >= TouchActionCount)
        return;
    // The items take their state as the order list's menu gives it.
    PopupMenu3Popup();
    // The enabled check comes after the refresh above, so an item that the pop-up disables for the
    // current selection is not run, even when its button was enabled.
    if (auto* item = form->findChild<QAction*>(QString::fromLatin1(TouchMenuItemNames[size_t(code)])))
        if (item->isEnabled())
            item->trigger();
}
