#pragma once
// The height a stretching memo needs for a text, measured at the scale the
// report is laid out at. The font and its metrics are made once per memo;
// a text of one line whose characters the memo's font has all takes the
// height of any such line, which is measured once; every other text (more
// lines, a wrap, characters another font must draw) is laid out in full.
#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QImage;

#include <array>
#include <optional>

struct ReportObject;

class MemoMeasure {
public:
    // `family`: the font family the memo is drawn in.
    MemoMeasure(const ReportObject& memo, const QString& family);

    // The height in millimetres, 0.4 mm of room included.
    double height(const QString& text);
    // The same, always from a full layout of the text.
    double laidOutHeight(const QString& text) const;

    // The scale texts are measured at, and the device that has it.
    static constexpr double kPxPerMm = 10;
    static const QImage& Device();

private:
    bool oneLineOfOwnGlyphs(const QString& text);
    // The advance of a character of the Latin and Cyrillic ranges in the
    // memo's font, measured once; below 0 when the font lacks it.
    float advanceOf(char16_t c);

    QFont font_;
    QFontMetricsF metrics_;
    double width_;
    int flags_;
    bool wordWrap_;
    std::optional<double> lineHeight_;
    static constexpr char16_t kCachedChars = 0x500;
    std::array<float, kCachedChars> advances_;
};
