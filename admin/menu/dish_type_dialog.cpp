/*
 * Builds and runs the dish-type dialog: a name field and an icon picker whose tiles come from
 * DishTypeIcon, both filled from and written back to the shared DialogExchange. The constructor
 * clears DialogOk and fills the field and the picker from DialogText and DialogMode. ButtonOKClick
 * has CheckTypeName vet the name against DialogIndex. Only when nothing is refused does it write
 * the name and icon back, set DialogOk and accept. ShowDishTypeDialog then keeps DialogOk only if
 * the dialog itself ended accepted.
 */
#include "admin/menu/dish_type_dialog.h"

#include "admin/menu/menu_rules.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/named_widget.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

// Draws a 24x24 tile whose hue steps by 47 degrees per index and wraps at 360: index 3 gets hue
// 141, and index 8 gets 376 % 360 = 16. The index number is centred on the tile in black;
// saturation and value are fixed, so only the hue and the number tell tiles apart.
QPixmap DishTypeIcon(int index) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromHsv((index * 47) % 360, 150, 220);
    p.setBrush(c);
    p.setPen(c.darker(140));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString::number(index));
    return pm;
}

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
const CaptionRow kTypeDialogRows[] = {
    {263, 35, "Label1", CP::Text, 0, CF::Plain},
    {264, 30, "Label2", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},
    {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};

} // namespace

TAForm5::TAForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAForm5"));
    DialogExchange& d = TheDialogExchange();
    // DialogOk is cleared first, so any way of closing other than the OK path leaves it false.
    d.DialogOk = false;
    setWindowTitle(d.DialogText);
    auto* grid = new QGridLayout(this);
    Label1 = Named(new QLabel(QStringLiteral("Наименование типа блюд"), this), "Label1");
    Edit1 = Named(new QLineEdit(d.DialogText, this), "Edit1");
    Edit1->setMaxLength(100);
    Label2 = Named(new QLabel(QStringLiteral("Ярлык"), this), "Label2");
    ComboBoxEx1 = Named(new QComboBox(this), "ComboBoxEx1");
    ComboBoxEx1->setIconSize(QSize(24, 24));
    for (int i = 0; i < kDishTypeIconCount; ++i)
        ComboBoxEx1->addItem(QIcon(DishTypeIcon(i)), QString());
    // A DialogMode outside 0..kDishTypeIconCount-1 falls back to the first icon.
    ComboBoxEx1->setCurrentIndex(d.DialogMode >= 0 && d.DialogMode < kDishTypeIconCount ? d.DialogMode : 0);
    Button_OK = Named(new QPushButton(QStringLiteral("Ввести"), this), "Button_OK");
    Button_Cansel = Named(new QPushButton(QStringLiteral("Отмена"), this), "Button_Cansel");
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Edit1, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(ComboBoxEx1, 2, 1);
    grid->addLayout(OkCancelRow(Button_OK, Button_Cansel), 3, 0, 1, 2);
    // This runs after all the named widgets exist, because the caption rows refer to them by
    // object name.
    ApplyCaptionRows(this, kTypeDialogRows);
    connect(Button_OK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, &QDialog::reject);
    AttachTouchKeyboard(Edit1);
    ClickBeep();
}

// Enter confirms like the OK button. While the on-screen keyboard is in use, the key is swallowed
// and reaches neither OK nor the base class.
void TAForm5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!ScreenKeyboardInUse())
            ButtonOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAForm5::ButtonOKClick() {
    DialogExchange& d = TheDialogExchange();
    QString name;
    // CheckTypeName returns 0 and the accepted name in `name`, or a UI line id for the refusal.
    // DialogIndex is passed so the check knows which type, if any, is being edited.
    const int refusal = CheckTypeName(Edit1->text(), d.DialogIndex, name);
    if (refusal != 0) {
        ShowInfo(UiLine(refusal));
        Edit1->setFocus();
        return;
    }
    d.DialogText = name;
    d.DialogMode = ComboBoxEx1->currentIndex();
    d.DialogOk = true;
    ClickBeep();
    accept();
}

void ShowDishTypeDialog() {
    TAForm5 dialog;
    // The on-screen keyboard and the keypad inside the dialog set DialogOk
    // too: only the dialog's own OK counts.
    const int result = Dialogs().exec(dialog);
    TheDialogExchange().DialogOk = TheDialogExchange().DialogOk && result == QDialog::Accepted;
}
