/*
 * Shows the state of the database link and short notices on the main window without waiting for an
 * answer. Each widget is made on first use on the current AForm1 and remembered through the
 * QPointers of TheMade, which the program-state hook empties. A widget deleted or left on an
 * earlier window or status bar is replaced by a new one. The lost-link and link-back calls share
 * the status panel and its clear timer, and the lost-link notice stays until ShowConnectionBack
 * hides it.
 */
#include "shell/connection_notice.h"

#include "core/base/program_state.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

// A notice over the top of the window; a click closes it.
class NoticeLabel : public QLabel {
public:
    explicit NoticeLabel(QWidget* parent) : QLabel(parent) {
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setMargin(12);
        setAutoFillBackground(true);
        setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #202020; border: 2px solid #c08000; "
                                     "font-size: 14pt; }"));
        hideTimer_.setSingleShot(true);
        QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    }
    void showText(const QString& text, int ms) {
        setText(text);
        QWidget* p = parentWidget();
        // Half the parent's width, but at least 320 and no more than the parent's width less 20
        // (itself at least 100): 1000 gives 500, 500 gives 320, 200 gives 180.
        const int w = std::min(std::max(p->width() / 2, 320), std::max(p->width() - 20, 100));
        setFixedWidth(w);
        // With the width fixed, adjustSize sets the height to the wrapped text.
        adjustSize();
        move((p->width() - w) / 2, 40);
        show();
        raise();
        // A time of 0 or less leaves the notice up until it is clicked or hidden. Stopping the
        // timer keeps a timeout from an earlier call from hiding the new text.
        if (ms > 0)
            hideTimer_.start(ms);
        else
            hideTimer_.stop();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        hide();
        // Accepted, so the click does not reach the widgets under the notice.
        e->accept();
    }

private:
    QTimer hideTimer_;
};

// The notices and the panel of the status bar this module made (the window
// owns them).
struct Made {
    QPointer<NoticeLabel> connection, passing;
    QPointer<QLabel> panel;
    QPointer<QTimer> panelClear;
};
Made& TheMade() {
    static Made made;
    return made;
}
KAVIO_PROGRAM_STATE(made, TheMade() = {});

NoticeLabel* Notice(QPointer<NoticeLabel>& made, const char* name) {
    TAForm1* form = AForm1();
    if (!form)
        return nullptr;
    // The parent check catches a main window made anew, whose notices must be made again.
    if (made && made->parent() == form)
        return made;
    auto* n = new NoticeLabel(form);
    n->setObjectName(QString::fromLatin1(name));
    n->hide();
    made = n;
    return n;
}
NoticeLabel* ConnectionNotice() { return Notice(TheMade().connection, "ConnectionNotice"); }
NoticeLabel* PassingNotice() { return Notice(TheMade().passing, "PassingNotice"); }

// The panel's word that the link is back goes after this long, or with the
// next text of the status bar, as the bar's other notices go.
constexpr int kLinkBackShownMs = 10000;

QLabel* StatusPanelDb() {
    TAForm1* form = AForm1();
    if (!form || !form->statusBar())
        return nullptr;
    QStatusBar* bar = form->statusBar();
    Made& made = TheMade();
    if (made.panel && made.panel->parent() == bar)
        return made.panel;
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("StatusPanelDb"));
    bar->addPermanentWidget(l);
    // Parented to the label, so it is deleted with it; LinkBackTimer relies on that parentage.
    auto* clear = new QTimer(l);
    clear->setObjectName(QStringLiteral("StatusPanelDbClear"));
    made.panel = l;
    made.panelClear = clear;
    clear->setSingleShot(true);
    QObject::connect(clear, &QTimer::timeout, l, [l] { l->hide(); });
    // A new status message hides the link-back word only while its timer runs, so a lost-link text
    // (timer stopped) stays through other messages.
    QObject::connect(bar, &QStatusBar::messageChanged, l, [l, clear](const QString& text) {
        if (!text.isEmpty() && clear->isActive()) {
            clear->stop();
            l->hide();
        }
    });
    return l;
}

QTimer* LinkBackTimer(QLabel* panel) {
    QTimer* clear = TheMade().panelClear;
    // Null when the remembered timer belongs to an earlier panel.
    return clear && clear->parent() == panel ? clear : nullptr;
}

} // namespace

void ShowConnectionLost(const QString& text) {
    if (QLabel* panel = StatusPanelDb()) {
        // Stops a pending link-back timeout, which would otherwise hide the lost-link text.
        if (QTimer* t = LinkBackTimer(panel))
            t->stop();
        panel->show();
        panel->setText(text);
        // The red bold style marks the loss; ShowConnectionBack clears it.
        panel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    }
    if (NoticeLabel* n = ConnectionNotice())
        n->showText(text, 0);
}

void ShowConnectionBack() {
    if (QLabel* panel = StatusPanelDb()) {
        panel->setText(ProgramText(ProgramTextId::DbLinkBack));
        panel->setStyleSheet(QString());
        panel->show();
        if (QTimer* t = LinkBackTimer(panel))
            t->start(kLinkBackShownMs);
    }
    if (NoticeLabel* n = ConnectionNotice())
        n->hide();
}

void ShowPassingNotice(const QString& text, int ms) {
    if (NoticeLabel* n = PassingNotice())
        n->showText(text, ms);
}
