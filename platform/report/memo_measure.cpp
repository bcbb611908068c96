#include "platform/report/memo_measure.h"

#include "core/base/program_state.h"
#include "platform/report/report_model.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QFont MemoFont(const ReportObject& o, const QString& family) {
    QFont f(family);
    f.setPointSizeF(o.fontSize);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    return f;
}

// A wrapped text whose characters' advances come to less than the memo's
// width by this much and this share stays on one line.
constexpr double kWrapMarginPx = 2;
constexpr double kKerningRoom = 1.05;

} // namespace

const QImage& MemoMeasure::Device() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(kPxPerMm * 1000));
        img.setDotsPerMeterY(int(kPxPerMm * 1000));
        return img;
    }();
    return device;
}
KAVIO_PROGRAM_STATE_KEPT(device, "a cache of constant data: a measuring device made from constant data");

MemoMeasure::MemoMeasure(const ReportObject& memo, const QString& family)
    : font_(MemoFont(memo, family)), metrics_(font_, &Device()), width_(std::max(1.0, memo.rect.width() * kPxPerMm)),
      flags_(int(memo.align & Qt::AlignHorizontal_Mask)), wordWrap_(memo.wordWrap) {
    if (wordWrap_)
        flags_ |= Qt::TextWordWrap;
    advances_.fill(std::numeric_limits<float>::quiet_NaN());
}

double MemoMeasure::laidOutHeight(const QString& text) const {
    const QRectF br =
        metrics_.boundingRect(QRectF(0, 0, width_, 1e7), flags_, text.isEmpty() ? QStringLiteral(" ") : text);
    return br.height() / kPxPerMm + 0.4;
}

float MemoMeasure::advanceOf(char16_t c) {
    float& a = advances_[c];
    if (std::isnan(a))
        a = metrics_.inFont(QChar(c)) ? float(metrics_.horizontalAdvance(QChar(c))) : -1.0f;
    return a;
}

bool MemoMeasure::oneLineOfOwnGlyphs(const QString& text) {
    // Breaks and characters outside the ranges kept (or that the font
    // lacks) go the long way.
    double width = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= kCachedChars)
            return false;
        const float a = advanceOf(c.unicode());
        if (a < 0)
            return false;
        width += a;
    }
    // The characters' advances added up, with room for what kerning may
    // add, against the memo's width.
    return !wordWrap_ || width * kKerningRoom + kWrapMarginPx < width_;
}

double MemoMeasure::height(const QString& text) {
    if (!oneLineOfOwnGlyphs(text))
        return laidOutHeight(text);
    if (!lineHeight_)
        lineHeight_ = laidOutHeight(QStringLiteral(" "));
    return *lineHeight_;
}
