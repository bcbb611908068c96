#include "platform/report/memo_measure.h"

#include "platform/report/report_model.h"

#include <QImage>

#include <algorithm>

namespace {

QFont MemoFont(const ReportObject& o, const QString& family) {
    QFont f(family);
    f.setPointSizeF(o.fontSize);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    return f;
}

// A wrapped text this much narrower than the memo stays on one line.
constexpr double kWrapMarginPx = 2;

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

MemoMeasure::MemoMeasure(const ReportObject& memo, const QString& family)
    : font_(MemoFont(memo, family)), metrics_(font_, &Device()), width_(std::max(1.0, memo.rect.width() * kPxPerMm)),
      flags_(int(memo.align & Qt::AlignHorizontal_Mask)), wordWrap_(memo.wordWrap) {
    if (wordWrap_)
        flags_ |= Qt::TextWordWrap;
}

double MemoMeasure::laidOutHeight(const QString& text) const {
    const QRectF br =
        metrics_.boundingRect(QRectF(0, 0, width_, 1e7), flags_, text.isEmpty() ? QStringLiteral(" ") : text);
    return br.height() / kPxPerMm + 0.4;
}

bool MemoMeasure::oneLineOfOwnGlyphs(const QString& text) const {
    for (const QChar c : text) {
        // Breaks, surrogates (characters beyond the basic plane) and
        // characters the font lacks go the long way.
        if (c.unicode() < 0x20 || c.isSurrogate() || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            !metrics_.inFont(c))
            return false;
    }
    return !wordWrap_ || metrics_.horizontalAdvance(text) < width_ - kWrapMarginPx;
}

double MemoMeasure::height(const QString& text) {
    if (!oneLineOfOwnGlyphs(text))
        return laidOutHeight(text);
    if (!lineHeight_)
        lineHeight_ = laidOutHeight(QStringLiteral(" "));
    return *lineHeight_;
}
