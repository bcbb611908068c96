#pragma once
// A hint over an empty list or tree ("add the first one with Ins"): shown
// while the view's model has no rows, gone with the first row. The hint lets
// every click through, so the list's own menu and keys still work.
#include <QString>

#include <functional>

class QAbstractItemView;

// `text` is asked each time the hint shows, so it follows the UI language.
void AttachEmptyHint(QAbstractItemView* view, std::function<QString()> text);
// The hint's text while it is shown, empty while the view has rows (tests).
QString ShownEmptyHint(const QAbstractItemView* view);
