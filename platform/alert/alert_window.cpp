/*
 * AlertMessage builds markup in which every caller's text passes through Escape and only its own
 * b, br and hr tags are markup. AlertWindow keeps the finished markup of each message in a list
 * with current_ indexing into it. addMessage, clearMessages, step and showAlert all move that
 * index and end in showCurrent, the one place that updates the label, counter and arrows.
 * closeAlert hides the window, clears the list unless clearOnClose_ was set false, resets that
 * flag and emits closed.
 */
#include "platform/alert/alert_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Each of "\r\n", "\r" and "\n" becomes one break: "a\r\nb" turns into "a\nb", then "a<br>b". The
// breaks go in after escaping, so the <br> itself stays markup.
QString AlertMessage::Escape(const QString& plain) {
    QString s = plain;
    // Must run before the lone carriage return, or "\r\n" would give two line feeds and two
    // breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out = s.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

AlertMessage& AlertMessage::text(const QString& plain) {
    html_ += Escape(plain);
    return *this;
}

AlertMessage& AlertMessage::bold(const QString& plain) {
    html_ += QLatin1String("<b>") + Escape(plain) + QLatin1String("</b>");
    return *this;
}

// A count of zero or less adds nothing.
AlertMessage& AlertMessage::br(int count) {
    for (int i = 0; i < count; ++i)
        html_ += QLatin1String("<br>");
    return *this;
}

AlertMessage& AlertMessage::hr() {
    html_ += QLatin1String("<hr>");
    return *this;
}

AlertWindow::AlertWindow(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Showing the alert leaves the keyboard focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);

    label_ = new QLabel(this);
    label_->setObjectName("AlertText");
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Links in a message are never followed.
    label_->setOpenExternalLinks(false);
    // The text can be neither selected nor clicked, links included.
    label_->setTextInteractionFlags(Qt::NoTextInteraction);

    prev_ = new QToolButton(this);
    prev_->setArrowType(Qt::LeftArrow);
    prev_->setAutoRaise(true);
    next_ = new QToolButton(this);
    next_->setArrowType(Qt::RightArrow);
    next_->setAutoRaise(true);
    counter_ = new QLabel(this);
    auto* close = new QToolButton(this);
    close->setObjectName("AlertClose");
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);

    auto* top = new QHBoxLayout;
    top->addWidget(prev_);
    top->addWidget(counter_);
    top->addWidget(next_);
    top->addStretch(1);
    top->addWidget(close);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 8);
    box->addLayout(top);
    box->addWidget(label_, 1);

    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &AlertWindow::closeAlert);
    connect(close, &QToolButton::clicked, this, &AlertWindow::closeAlert);
    connect(prev_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });

    // With a zero screen size this is the floor of 500×150.
    resize(DefaultSize(QSize(0, 0)));
    // With no messages this hides the arrows and counter and empties the label.
    showCurrent();
}

QSize AlertWindow::DefaultSize(const QSize& screen) {
    return QSize(std::max(500, screen.width() / 3), std::max(150, screen.height() / 5));
}

void AlertWindow::addMessage(const AlertMessage& message) {
    messages_.append(message.html());
    current_ = messages_.size() - 1;
    showCurrent();
}

void AlertWindow::clearMessages() {
    messages_.clear();
    current_ = -1;
    showCurrent();
}

// A negative time is taken as 0, which keeps the window until closed.
void AlertWindow::setDisplayTime(int ms) { displayTime_ = std::max(0, ms); }

void AlertWindow::showAlert() {
    if (!messages_.isEmpty())
        current_ = messages_.size() - 1;
    showCurrent();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The right and bottom of a QRect are the last pixels, hence +1: in an area 0..1919 wide,
        // a 500-wide window goes to x 1420 and ends at 1919.
        move(area.right() - width() + 1, area.bottom() - height() + 1);
    }
    show();
    raise();
    // Each showAlert restarts the countdown.
    if (displayTime_ > 0)
        hideTimer_->start(displayTime_);
}

void AlertWindow::closeAlert() {
    hideTimer_->stop();
    hide();
    if (clearOnClose_)
        clearMessages();
    // The flag set false holds for this one close only.
    clearOnClose_ = true;
    emit closed();
}

void AlertWindow::step(int delta) {
    if (messages_.isEmpty())
        return;
    // At either end the index stays put: with three messages and current 2, step(1) leaves it at
    // 2.
    current_ = std::clamp(current_ + delta, 0, int(messages_.size()) - 1);
    showCurrent();
}

void AlertWindow::showCurrent() {
    // Arrows and counter appear only with two or more messages.
    const bool many = messages_.size() > 1;
    prev_->setVisible(many);
    next_->setVisible(many);
    counter_->setVisible(many);
    // After clearMessages current_ is -1 and lands here.
    if (current_ < 0 || current_ >= messages_.size()) {
        label_->clear();
        counter_->clear();
        return;
    }
    label_->setText(messages_.at(current_));
    counter_->setText(QString::number(current_ + 1) + QLatin1String(" / ") + QString::number(messages_.size()));
    prev_->setEnabled(current_ > 0);
    next_->setEnabled(current_ < messages_.size() - 1);
}
