/*
 * Converts between the stored TFon and QFont in both directions; the dialog helpers and
 * ChooseHallFont go through these two conversions, so the size, style-bit and pitch rules below
 * hold for every font the settings pages read or store.
 */
#include "admin/settings/font_dialog.h"

#include "core/storage/settings_block.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/messages.h"

#include <QFontDialog>
#include <cmath>

// 12 pt gives 12 * 96 / 72 = 16, stored as -16; 9 pt gives -12.
int FonHeightForSize(int pointSize) { return -int(std::lround(pointSize * 96.0 / 72.0)); }

QFont FonToQFont(const TFon& fon, const QFont& base) {
    QFont f = base;
    if (!fon.Na.trimmed().isEmpty())
        f.setFamily(fon.Na.trimmed());
    // Points win over pixels; with neither set the base font's size stays.
    if (fon.Si > 0)
        f.setPointSize(fon.Si);
    else if (fon.He != 0)
        f.setPixelSize(std::abs(fon.He));
    f.setBold(fon.St & fsBold);
    f.setItalic(fon.St & fsItalic);
    f.setUnderline(fon.St & fsUnderline);
    f.setStrikeOut(fon.St & fsStrikeOut);
    // Only fixed pitch is applied; any other Pi keeps the base font's pitch.
    if (fon.Pi == kPitchFixed)
        f.setFixedPitch(true);
    return f;
}

void QFontToFon(const QFont& font, TFon& fon) {
    fon.Na = font.family();
    int size = font.pointSize();
    // A pixel-sized font reports pointSize -1, so 16 px becomes 12 pt here.
    if (size <= 0 && font.pixelSize() > 0)
        size = int(std::lround(font.pixelSize() * 72.0 / 96.0));
    fon.Si = size;
    fon.He = FonHeightForSize(size);
    fon.Pi = font.fixedPitch() ? kPitchFixed : kPitchDefault;
    quint8 st = 0;
    if (font.bold())
        st |= fsBold;
    if (font.italic())
        st |= fsItalic;
    if (font.underline())
        st |= fsUnderline;
    if (font.strikeOut())
        st |= fsStrikeOut;
    fon.St = st;
}

void SetFontDialogFromFon(QFontDialog& dialog, const TFon& fon) {
    dialog.setCurrentFont(FonToQFont(fon, dialog.currentFont()));
}

void GetFonFromFontDialog(const QFontDialog& dialog, TFon& fon) { QFontToFon(dialog.currentFont(), fon); }

void ChooseHallFont(const QString& title, const QFont& preset, TFon& fon) {
    QFontDialog dialog;
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(title);
    dialog.setCurrentFont(preset);
    if (Dialogs().exec(dialog) == QDialog::Accepted)
        GetFonFromFontDialog(dialog, fon);
    else
        QFontToFon(preset, fon); // Cancel: the dialog holds the preset font
    ClickBeep();
}
