#pragma once
// The program's icon, as the menus show it from the installed Kavio209.svg
// (setup/icons): a red circle with a white "K" and three rising bars. The
// program's windows and its welcome page draw the same picture.
#include <QIcon>
#include <QPixmap>

// The icon drawn `side` pixels square.
QPixmap ProgramIconPixmap(int side);
// The icon in the sizes a window manager and a dock ask for.
QIcon ProgramIcon();
