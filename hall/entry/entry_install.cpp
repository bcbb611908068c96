/*
 * Wires the hall's key, barcode and card entry into the main window once the hall has built its
 * widgets, and switches barcode polling on or off as work modes change. InstallHallEntry clears
 * the shared EntryWidgets, puts a NumberKeyFilter on the whole application, connects Timer2 and
 * Timer_Strih to the number and barcode handlers, adds the card button to the order panel's row
 * and creates the card and manual-barcode actions. EntryEnterMode then runs Timer_Strih and
 * enables the manual-barcode action only in the hall with IspStrih set. ResetEntryState returns
 * number entry, barcode typing and the reader library to their start.
 */
#include "hall/entry/entry_install.h"

#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "hall/entry/barcode_entry.h"
#include "hall/entry/card_to_order.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/entry/number_entry.h"
#include "hall/hall_widgets.h"
#include "hall/adding/add_dish.h"
#include "hall/editing/order_moves.h"
#include "hall/menu/menu_state.h"
#include "hall/menu/picture_cache.h"
#include "core/model/exchange.h"
#include "core/model/records.h"
#include "hall/hall_sizes.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/picture_viewer.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// InstallHallEntry stores the new card button in this slot of HallWidgets::OrderPanelButtons.
constexpr int kCardButton = 8; // ButtonLabel_DK in OrderPanelButtonNames
}

// One shared set of entry widgets; its QPointer members turn null when their widget or action is
// deleted, so each use tests them first.
EntryWidgets& TheEntryWidgets() {
    static EntryWidgets w;
    return w;
}
KAVIO_PROGRAM_STATE(w, TheEntryWidgets() = EntryWidgets{});

void InstallHallEntry(TAForm1& form) {
    EntryWidgets& ew = TheEntryWidgets();
    // Clears pointers left by an earlier install before new widgets and actions are made.
    ew = EntryWidgets{};
    // Installed on qApp, the filter sees every key event of the application before its receiver
    // and narrows them to hall input itself; it is parented to the form, so it is deleted with the
    // form.
    qApp->installEventFilter(new NumberKeyFilter(&form));
    // Timer2's timeout ends any pending table or modifier number; StartEntry starts it with the
    // 1.5-second window.
    QObject::connect(form.Timer2, &QTimer::timeout, &form, [] { Timer2Timer(); });
    QObject::connect(form.Timer_Strih, &QTimer::timeout, &form, [] { BarcodeTimerTick(); });
    // Edit_Strih may be null, so its textChanged hook is made only when the field exists.
    if (form.Edit_Strih)
        QObject::connect(form.Edit_Strih, &QLineEdit::textChanged, &form, [] { NoteBarcodeTyped(); });

    // The card button is made only when the hall widgets and their order-panel row exist;
    // otherwise ButtonLabel_DK stays null and only the Ctrl+Shift+K action reaches
    // ButtonLabel_DKClick.
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->Panel_KnopBO) {
        ew.ButtonLabel_DK = new QPushButton(QStringLiteral("Дисконтная Карта"), hw->Panel_KnopBO);
        ew.ButtonLabel_DK->setObjectName(QStringLiteral("ButtonLabel_DK"));
        ew.ButtonLabel_DK->setMinimumSize(1, 36); // the row gives each button its width
        // NoFocus keeps a click on the button from taking keyboard focus from the field being
        // typed in.
        ew.ButtonLabel_DK->setFocusPolicy(Qt::NoFocus);
        // Without a layout the button is still a child of the panel but is not placed in the row.
        if (QLayout* row = hw->Panel_KnopBO->layout())
            row->addWidget(ew.ButtonLabel_DK);
        hw->OrderPanelButtons[size_t(kCardButton)] = ew.ButtonLabel_DK;
        QObject::connect(ew.ButtonLabel_DK, &QPushButton::clicked, &form, [] { ButtonLabel_DKClick(); });
    }
    ew.ActionShift_K = new QAction(&form);
    ew.ActionShift_K->setObjectName(QStringLiteral("ActionShift_K"));
    ew.ActionShift_K->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    form.addAction(ew.ActionShift_K);
    // The shortcut belongs to the whole form and fires in every work mode, so the handler acts
    // only in the hall.
    QObject::connect(ew.ActionShift_K, &QAction::triggered, &form, [] {
        if (TheSettings().WorkMode == WorkMode::Hall)
            ButtonLabel_DKClick();
    });
    ew.ActionVvodStrihRuch = new QAction(QStringLiteral("Ввести штрих-код вручную"), &form);
    ew.ActionVvodStrihRuch->setObjectName(QStringLiteral("ActionVvodStrihRuch"));
    ew.ActionVvodStrihRuch->setShortcut(QKeySequence(Qt::Key_Escape));
    // The action starts disabled, so Escape does nothing until EntryEnterMode enables it in the
    // hall with IspStrih on.
    ew.ActionVvodStrihRuch->setEnabled(false);
    form.addAction(ew.ActionVvodStrihRuch);
    QObject::connect(ew.ActionVvodStrihRuch, &QAction::triggered, &form, [] {
        if (TheSettings().WorkMode == WorkMode::Hall && TheSettings().IspStrih)
            VvodStrihRuchClick();
    });

    // The order view's menu item of the same entry (also touch function 2).
    ew.VvodStrihRuch = new QAction(QStringLiteral("Ввести штрих-код вручную"), &form);
    ew.VvodStrihRuch->setObjectName(QStringLiteral("VvodStrihRuch"));
    // Carries no shortcut and is not added to the form here, but keeps the same hall and IspStrih
    // check as the Escape action.
    QObject::connect(ew.VvodStrihRuch, &QAction::triggered, &form, [] {
        if (TheSettings().WorkMode == WorkMode::Hall && TheSettings().IspStrih)
            VvodStrihRuchClick();
    });

    // The picture viewer asks for a dish's picture through this hook; FetchDishPhoto fills name
    // for the dish and kind 'B', and the hook returns whatever name holds afterwards.
    SetViewerDishPictureHook([](qint32 dishId) {
        QString name;
        FetchDishPhoto(dishId, QLatin1Char('B'), name);
        return name;
    });
}

void EntryEnterMode(int mode) {
    TAForm1* w = AForm1();
    // Does nothing before the main window and its barcode timer exist.
    if (!w || !w->Timer_Strih)
        return;
    // Only the hall with IspStrih runs barcode polling; entering any other mode stops it.
    if (mode == ModeHall && TheSettings().IspStrih)
        w->Timer_Strih->start();
    else
        w->Timer_Strih->stop();
    if (TheEntryWidgets().ActionVvodStrihRuch)
        TheEntryWidgets().ActionVvodStrihRuch->setEnabled(mode == ModeHall && TheSettings().IspStrih);
}

void ResetEntryState() {
    ResetNumberEntryState();
    ResetBarcodeTyping();
    // An empty path sends the card dialog back to the reader library of the program folder.
    SetCardDialogReaderLibrary({});
}
