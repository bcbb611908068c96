#pragma once
// A control made with its objectName, which is also how the caption pass,
// the settings table and the tests find it.
#include <QObject>
#include <QString>

template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
