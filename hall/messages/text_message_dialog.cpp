/*
 * Builds the modal message dialog: a text box, a characters-left label, a send button and a cancel
 * button. On every edit, textChanged keeps the text within MaxTextLength, updates the count, and
 * enables sending only when the trimmed text is non-empty. AskMessageText runs the dialog through
 * the dialog service and hands back the trimmed text.
 */
#include "hall/messages/text_message_dialog.h"

#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The given Russian fallback is used when UI line n is empty.
QString LineOr(int n, const char* fallback) {
    const QString text = UiLine(n);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}
} // namespace

TAForm30::TAForm30(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAForm30"));
    setWindowTitle(title);
    setModal(true);
    resize(460, 240);

    Memo_Soob = new QPlainTextEdit(this);
    Memo_Soob->setObjectName(QStringLiteral("Memo_Soob"));
    Memo_Soob->setTabChangesFocus(true);
    Label_Ostatok = new QLabel(this);
    Label_Ostatok->setObjectName(QStringLiteral("Label_Ostatok"));
    Button_OK = new QPushButton(LineOr(261, "Применить"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Otmena = new QPushButton(LineOr(262, "Отмена"), this);
    Button_Otmena->setObjectName(QStringLiteral("Button_Otmena"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label_Ostatok);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Otmena);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo_Soob, 1);
    layout->addLayout(buttons);

    connect(Memo_Soob, &QPlainTextEdit::textChanged, this, &TAForm30::textChanged);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Otmena, &QPushButton::clicked, this, &QDialog::reject);
    // One call before any typing sets the label to 1000 and disables the send button.
    textChanged();
}

QString TAForm30::messageText() const { return Memo_Soob->toPlainText().trimmed(); }

void TAForm30::textChanged() {
    const QString text = Memo_Soob->toPlainText();
    // A longer text is cut where the column ends, so nothing is lost unseen.
    if (text.size() > MaxTextLength) {
        // The blocker keeps setPlainText from calling textChanged again.
        const QSignalBlocker block(Memo_Soob);
        Memo_Soob->setPlainText(text.left(MaxTextLength));
        Memo_Soob->moveCursor(QTextCursor::End);
    }
    // Pasting 1003 characters cuts the text to 1000, and the label shows 0.
    Label_Ostatok->setText(QString::number(MaxTextLength - int(Memo_Soob->toPlainText().size())));
    Button_OK->setEnabled(!messageText().isEmpty());
}

bool AskMessageText(const QString& title, QString& text) {
    TAForm30 dialog(title);
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return false;
    text = dialog.messageText();
    // An accepted dialog with only blanks still answers false.
    return !text.isEmpty();
}
