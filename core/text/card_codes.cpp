/*
 * Reduces entered and card-read codes to digit strings and compares them with stored codes.
 */
#include "core/text/card_codes.h"

QString DigitsOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            out.append(c);
    return out;
}

QString CardCodeToDigits(const QString& text) {
    QString out;
    // Each letter yields at most two digits, so twice the length suffices.
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        // For example "A1Z" becomes "0" + "1" + "25", giving "0125".
        if (c >= u'A' && c <= u'Z')
            out.append(QString::number(c.unicode() - u'A'));
        else if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

QString SerialToCardCode(const quint16* elements, int count) {
    QString hex;
    // Elements {10, 255} give "0AFF", which becomes "0055".
    for (int i = 0; i < count; ++i)
        hex += QStringLiteral("%1").arg(elements[i], 2, 16, QLatin1Char('0')).toUpper();
    return CardCodeToDigits(hex);
}

bool CodeMatches(const QString& entered, const QString& stored) {
    if (stored.isEmpty() || entered.isEmpty())
        return false;
    // Only the stored code is upper-cased, so the entered one must already be upper case.
    return entered == stored.toUpper();
}
