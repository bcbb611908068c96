/*
 * Emulates a card terminal and two customer-display drivers behind automation members. The
 * terminal approves or declines a sum taken from its properties, journals each attempt and numbers
 * its own approvals. The displays share DisplayEmulatorBase, which keeps the two rows as text in
 * lines_ whether or not a window exists. It mirrors every change into a CustomerDisplayWindow that
 * is created on the first switch-on and only hidden afterwards. Each display front end checks its
 * own on state and argument ranges, then calls write or clearLines, and journals both rows once
 * row 1 is written.
 */
#include "platform/devices/emulators/terminal_display_emulators.h"

#include "core/text/numbers.h"
#include "platform/devices/emulators/emulator_properties_dialog.h"

#include <QCoreApplication>
#include <QFont>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Columns per row for both rows: it sizes the window, pads and cuts each label, and bounds the
// column a write may start at.
constexpr int kDisplayWidth = 20;
}

// ---- Card terminal ----

CardTerminalEmulator::CardTerminalEmulator(const QString& journalDir)
    : AutomationMembers(QStringLiteral("AddIn.PayCARD")), journal_(journalDir, QStringLiteral("card-terminal")) {
    addProperty(QStringLiteral("ApplicationHandle"), QVariant());
    addProperty(QStringLiteral("OperationType"), 0);
    addProperty(QStringLiteral("Currency"), QStringLiteral("643"));
    addProperty(QStringLiteral("Sum"), 0.0);
    addProperty(QStringLiteral("ResultDescription"), QString(), true);
    // Readiness depends only on the offline flag set in the properties dialog.
    addMethod(QStringLiteral("PrepareOnLineAuthorization"), [this](const QVariantList&) {
        return offline ? answer(-1, QStringLiteral("Терминал недоступен"))
                       : answer(0, QStringLiteral("Терминал готов"));
    });
    addMethod(QStringLiteral("OnLineAuthorization"), [this](const QVariantList&) {
        if (offline)
            return answer(-1, QStringLiteral("Терминал недоступен"));
        const double sum = doubleValue(QStringLiteral("Sum"));
        // OperationType 0 is a sale; any other value is a refund.
        const int op = intValue(QStringLiteral("OperationType"));
        QJsonObject e;
        e.insert(QStringLiteral("doc"), QStringLiteral("card"));
        e.insert(QStringLiteral("operation"), op == 0 ? QStringLiteral("sale") : QStringLiteral("refund"));
        e.insert(QStringLiteral("sum"), Round2(sum));
        e.insert(QStringLiteral("currency"), stringValue(QStringLiteral("Currency")));
        // A refused attempt is journalled with approved false. A sum below 0.01 is refused the
        // same way as the decline flag, and so is a sum that is not a number, since the comparison
        // then fails.
        if (decline || !(sum >= 0.01)) {
            e.insert(QStringLiteral("approved"), false);
            journal_.append(e);
            return answer(-1, QStringLiteral("Отказ"));
        }
        // The approval code is the next count padded to six digits; after 41 approvals it is
        // 000042. approvals_ only grows once the entry is held, so a failed journal write leaves
        // that number for the next try.
        const QString code = QStringLiteral("%1").arg(approvals_ + 1, 6, 10, QLatin1Char('0'));
        e.insert(QStringLiteral("approved"), true);
        e.insert(QStringLiteral("approval"), code);
        // No money moves on an operation the terminal's journal does not hold.
        if (journal_.kept() && !journal_.append(e))
            return answer(-1, QStringLiteral("Журнал терминала не записан"));
        ++approvals_;
        return answer(0, QStringLiteral("Одобрено, код ") + code);
    });
    addMethod(QStringLiteral("ShowProperties"), [this](const QVariantList&) {
        ShowEmulatorProperties(QStringLiteral("Платёжный терминал (AddIn.PayCARD)"), journal_.journalPath(),
                               {{QStringLiteral("Check_Offline"), QStringLiteral("Терминал недоступен"), &offline},
                                {QStringLiteral("Check_Decline"), QStringLiteral("Отклонять оплату"), &decline}});
        // The dialog changes offline and decline through their addresses; the member leaves
        // ResultDescription as it was.
        return 0;
    });
}

// The terminal has no result-code property: the code goes only to the caller, and the text goes to
// ResultDescription.
int CardTerminalEmulator::answer(int code, const QString& description) {
    setValue(QStringLiteral("ResultDescription"), description);
    return code;
}

// ---- Display window ----

CustomerDisplayWindow::CustomerDisplayWindow() {
    setObjectName(QStringLiteral("CustomerDisplayWindow"));
    setWindowTitle(QStringLiteral("Дисплей покупателя"));
    // The window stays above other windows and appears without taking focus.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(12, 28, 20));
    pal.setColor(QPalette::WindowText, QColor(120, 255, 170));
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(16);
    font.setBold(true);
    for (int i = 0; i < 2; ++i) {
        // Each row starts as 20 spaces and is shown as plain text, so markup in a line is not
        // interpreted.
        rows_[i] = new QLabel(QString(kDisplayWidth, u' '), this);
        rows_[i]->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        rows_[i]->setFont(font);
        rows_[i]->setTextFormat(Qt::PlainText);
        layout->addWidget(rows_[i]);
    }
    const QFontMetrics fm(font);
    // The width is 20 of the 'W' glyph plus 28 of side margins and 2 spare. The height is two rows
    // plus 20 of margins, 4 of spacing and 2 spare.
    setFixedSize(fm.horizontalAdvance(QString(kDisplayWidth, u'W')) + 30, fm.height() * 2 + 26);
}

void CustomerDisplayWindow::setLine(int row, const QString& text) {
    if (row < 0 || row > 1)
        return;
    // Pads or cuts the text to exactly 20 characters, so a short line fully covers an older,
    // longer one. Rows other than 0 and 1 are ignored.
    rows_[row]->setText(text.leftJustified(kDisplayWidth, u' ', true));
}

// Returns the padded label text, unlike DisplayEmulatorBase::line, which returns the row as
// written.
QString CustomerDisplayWindow::line(int row) const { return row >= 0 && row <= 1 ? rows_[row]->text() : QString(); }

void CustomerDisplayWindow::clear() {
    setLine(0, {});
    setLine(1, {});
}

// ---- Displays ----

DisplayEmulatorBase::DisplayEmulatorBase(const QString& progId, const QString& journalDir)
    : AutomationMembers(progId), journal_(journalDir, QStringLiteral("customer-display")) {}

DisplayEmulatorBase::~DisplayEmulatorBase() {
    // A widget may only go while the application object still exists; past
    // it the process is ending and the window goes with it.
    if (QCoreApplication::instance())
        delete window_.data();
}

QString DisplayEmulatorBase::line(int row) const { return row >= 0 && row <= 1 ? lines_[row] : QString(); }

// The window is built on the first switch-on and only hidden on switch-off, so both the rows and
// the window survive an off and on.
void DisplayEmulatorBase::switchOn(bool on) {
    on_ = on;
    if (on) {
        if (!window_)
            window_ = new CustomerDisplayWindow;
        window_->show();
    } else if (window_) {
        window_->hide();
    }
}

void DisplayEmulatorBase::clearLines() {
    lines_[0].clear();
    lines_[1].clear();
    if (window_)
        window_->clear();
}

// Keeps the row's first column characters, padding with spaces to reach that column, drops the
// rest, appends text and cuts to 20. Row "AB" with column 5 and "xyz" gives "AB   xyz"; "HELLO
// WORLD" with column 3 and "p" gives "HELp". Out-of-range rows or columns are ignored here; the
// front ends check them first so they can answer -6.
void DisplayEmulatorBase::write(int row, int column, const QString& text) {
    if (row < 0 || row > 1 || column < 0 || column >= kDisplayWidth)
        return;
    QString& line = lines_[row];
    line = line.leftJustified(column, u' ', true).left(column) + text;
    line.truncate(kDisplayWidth);
    if (window_)
        window_->setLine(row, line);
}

// Journals both rows as one entry. The front ends call this after row 1 is written, so writing row
// 0 and then row 1 gives one entry holding the pair.
void DisplayEmulatorBase::journalLines() {
    QJsonObject e;
    e.insert(QStringLiteral("doc"), QStringLiteral("display"));
    e.insert(QStringLiteral("line1"), lines_[0]);
    e.insert(QStringLiteral("line2"), lines_[1]);
    journal_.append(e);
}

Line45DisplayEmulator::Line45DisplayEmulator(const QString& journalDir)
    : DisplayEmulatorBase(QStringLiteral("AddIn.Line45"), journalDir) {
    addProperty(QStringLiteral("ApplicationHandle"), QVariant());
    addProperty(QStringLiteral("DeviceEnabled"), false);
    addProperty(QStringLiteral("ResultCode"), 0, true);
    addProperty(QStringLiteral("ResultDescription"), QStringLiteral("Ошибок нет"), true);
    // Clearing is refused with -1 while DeviceEnabled is off.
    addMethod(QStringLiteral("ClearTExt"), [this](const QVariantList&) {
        if (!on_)
            return answer(-1);
        clearLines();
        return answer(0);
    });
    // Arguments are read before the on check. While off the answer is -1; a row other than 0 or 1,
    // or a column outside 0 to 19, gives -6.
    addMethod(QStringLiteral("DisplayTextAt"), [this](const QVariantList& args) {
        const int row = IntArgument(QStringLiteral("DisplayTextAt"), args, 0);
        const int column = IntArgument(QStringLiteral("DisplayTextAt"), args, 1);
        const QString text = TextArgument(QStringLiteral("DisplayTextAt"), args, 2);
        if (!on_)
            return answer(-1);
        if (row < 0 || row > 1 || column < 0 || column >= kDisplayWidth)
            return answer(-6);
        write(row, column, text);
        if (row == 1)
            journalLines();
        return answer(0);
    });
    addMethod(QStringLiteral("ShowProperties"), [this](const QVariantList&) {
        ShowEmulatorProperties(QStringLiteral("Дисплей покупателя АТОЛ (AddIn.Line45)"), journal_.journalPath(), {});
        return 0;
    });
}

// Any code other than 0 and -1 gets the invalid-parameter text.
int Line45DisplayEmulator::answer(int code) {
    setValue(QStringLiteral("ResultCode"), code);
    setValue(QStringLiteral("ResultDescription"), code == 0 ? QStringLiteral("Ошибок нет")
                                                  : code == -1 ? QStringLiteral("Устройство не включено")
                                                               : QStringLiteral("Неверный параметр"));
    return code;
}

// DeviceEnabled switches the display directly; displays have no busy-port state.
void Line45DisplayEmulator::propertyChanged(const QString& name) {
    if (name == QStringLiteral("DeviceEnabled"))
        switchOn(boolValue(QStringLiteral("DeviceEnabled")));
}

DrvDsplDisplayEmulator::DrvDsplDisplayEmulator(const QString& journalDir)
    : DisplayEmulatorBase(QStringLiteral("DrvDspl.v1_2"), journalDir) {
    // Enable starts as 0, so the display is off until the caller sets it.
    addProperty(QStringLiteral("Enable"), 0);
    addProperty(QStringLiteral("ResultCodeDescriptor"), QStringLiteral("Ошибок нет"), true);
    addMethod(QStringLiteral("ClearDispl"), [this](const QVariantList&) {
        if (!on_)
            return answer(-1);
        clearLines();
        return answer(0);
    });
    // EnterStr always writes from column 0, so the text replaces the whole row; only the row is
    // range-checked.
    addMethod(QStringLiteral("EnterStr"), [this](const QVariantList& args) {
        const int row = IntArgument(QStringLiteral("EnterStr"), args, 0);
        const QString text = TextArgument(QStringLiteral("EnterStr"), args, 1);
        if (!on_)
            return answer(-1);
        if (row < 0 || row > 1)
            return answer(-6);
        write(row, 0, text);
        if (row == 1)
            journalLines();
        return answer(0);
    });
    addMethod(QStringLiteral("ShowVisual"), [this](const QVariantList&) {
        ShowEmulatorProperties(QStringLiteral("Дисплей покупателя Штрих-М (DrvDspl.v1_2)"), journal_.journalPath(), {});
        return 0;
    });
}

// This driver has only a descriptor property: the code goes to the caller alone.
int DrvDsplDisplayEmulator::answer(int code) {
    setValue(QStringLiteral("ResultCodeDescriptor"), code == 0    ? QStringLiteral("Ошибок нет")
                                                     : code == -1 ? QStringLiteral("Дисплей не включён")
                                                                  : QStringLiteral("Неверный параметр"));
    return code;
}

// Enable switches the display the same way DeviceEnabled does for Line45.
void DrvDsplDisplayEmulator::propertyChanged(const QString& name) {
    if (name == QStringLiteral("Enable"))
        switchOn(boolValue(QStringLiteral("Enable")));
}
