#include "shell/kiosk.h"

#include "core/settings/settings.h"
#include "shell/main_window.h"

#include <QScreen>

namespace {
void SetFrameless(TAForm1* w, bool on) {
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint) == on)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::FramelessWindowHint, on); // hides the window
    if (visible) {
        w->reshowing = true;
        w->show();
        w->reshowing = false;
    }
}
} // namespace

bool InKioskMode() {
    TAForm1* w = AForm1();
    return w && w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

void EnterKioskMode() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    QScreen* screen = w->screen();
    const QRect full = screen ? screen->geometry() : w->geometry();
    // A window that does not fill the screen is the place to come back to.
    if (w->height() != full.height() && w->width() != full.width()) {
        Settings& s = S();
        s.MainHeight = w->height();
        s.MainWidth = w->width();
        s.MainLeft = w->x();
        s.MainTop = w->y();
    }
    SetFrameless(w, true);
    w->setGeometry(full);
    w->setWindowState(w->windowState() | Qt::WindowFullScreen);
    w->update();
    w->activateWindow();
}

void LeaveKioskMode() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    SetFrameless(w, false);
    w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
    const Settings& s = S();
    if (s.MainWidth > 0 && s.MainHeight > 0) {
        w->resize(s.MainWidth, s.MainHeight);
        w->move(s.MainLeft, s.MainTop);
    }
    w->activateWindow();
}
