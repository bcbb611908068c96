/*
 * Renders a prepared report to PDF. A short report, or one that would get a single part, is
 * painted on the calling thread alone. A long one is split into up to four runs of pages, each
 * painted on its own thread, and JoinPdfDocuments merges the results. RenderPdfPages paints one
 * run into an in-memory buffer, setting each page's size before that page begins. Progress comes
 * from an atomic count of finished pages and is reported only on the calling thread. Once every
 * thread has joined, the first error in run order is rethrown.
 */
#include "platform/report/pdf_parts.h"

#include "platform/report/pdf_join.h"
#include "platform/report/report.h"
#include "platform/report/report_print.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Below this many pages one thread does it: starting the others and joining
// the parts would cost more than it saves.
constexpr size_t kPagesForParts = 48;
constexpr int kMaxParts = 4;

// The height has a floor of 10 mm, so a nearly empty roll page still gets a page. ExactMatch keeps
// Qt from snapping to a nearby standard size.
QPageSize SizeOf(const PreparedPage& p) {
    return QPageSize(QSizeF(p.width, std::max(10.0, p.height)), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

} // namespace

QByteArray RenderPdfPages(const PreparedReport& report, size_t from, size_t to, const PdfMeta& meta,
                          const std::function<void()>& pageDone) {
    KeepPdfBuffersInHeap();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(meta.resolution);
        pdf.setTitle(meta.title);
        pdf.setCreator(meta.creator);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // The first page's size must be set before begin, which opens that page. Later pages
        // change it just before newPage.
        if (from < to)
            pdf.setPageSize(SizeOf(report.pages[from]));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw ReportError(QStringLiteral("The PDF document cannot be painted."));
        for (size_t i = from; i < to; ++i) {
            if (i > from) {
                pdf.setPageSize(SizeOf(report.pages[i]));
                pdf.newPage();
            }
            // Dots per inch become pixels per millimetre: 600 dpi gives about 23.6.
            PaintPreparedPage(painter, report.pages[i], pdf.resolution() / 25.4);
            if (pageDone)
                pageDone();
        }
        painter.end();
    }
    return bytes;
}

QByteArray RenderPdfDocument(const PreparedReport& report, const PdfMeta& meta,
                             const std::function<void(int done, int total)>& progress) {
    const size_t total = report.pages.size();
    const int cores = std::max(1, QThread::idealThreadCount());
    // With 8 cores, 200 pages give min(4, 200/24 = 8) = 4 parts and 60 pages give 2 parts. A
    // single core always gives 1 part.
    const int parts = int(std::min<size_t>({size_t(std::min(cores, kMaxParts)), total / (kPagesForParts / 2)}));
    std::atomic<int> done{0};
    if (parts <= 1 || total < kPagesForParts)
        return RenderPdfPages(report, 0, total, meta, [&] {
            if (progress)
                progress(++done, int(total));
        });
    // Runs of pages of about one size; the calling thread paints the first
    // and tells the progress as the others go on.
    std::vector<size_t> bounds;
    // For 200 pages in 4 parts the bounds are 0, 50, 100, 150, 200; part p paints [bounds[p],
    // bounds[p+1]).
    for (int p = 0; p <= parts; ++p)
        bounds.push_back(total * size_t(p) / size_t(parts));
    std::vector<QByteArray> out(static_cast<size_t>(parts));
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    std::mutex mu;
    std::condition_variable cv;
    // Counts the workers still painting and is guarded by mu. Each worker lowers it only after
    // storing its result or error, so a zero means every slot is filled.
    int running = parts - 1;
    std::vector<std::thread> workers;
    for (int p = 1; p < parts; ++p)
        workers.emplace_back([&, p] {
            try {
                out[size_t(p)] = RenderPdfPages(report, bounds[size_t(p)], bounds[size_t(p) + 1], meta,
                                                [&] { done.fetch_add(1, std::memory_order_relaxed); });
            } catch (...) {
                errors[size_t(p)] = std::current_exception();
            }
            std::lock_guard lock(mu);
            --running;
            cv.notify_all();
        });
    try {
        out[0] = RenderPdfPages(report, bounds[0], bounds[1], meta, [&] {
            // Workers only count their pages; the calling thread alone calls progress, here and in
            // the wait loop below.
            const int n = done.fetch_add(1, std::memory_order_relaxed) + 1;
            if (progress)
                progress(n, int(total));
        });
    } catch (...) {
        errors[0] = std::current_exception();
    }
    // Wakes every 50 ms to report the shared count while the workers finish. If progress throws,
    // the error is kept as the first part's error and progress is not called again.
    for (;;) {
        std::unique_lock lock(mu);
        if (cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; }))
            break;
        lock.unlock();
        try {
            if (progress && !errors[0])
                progress(done.load(std::memory_order_relaxed), int(total));
        } catch (...) {
            errors[0] = std::current_exception();
        }
    }
    // The workers use this frame: they end before anything leaves it.
    for (std::thread& t : workers)
        t.join();
    // Errors are rethrown in run order, so the first part's error wins over the workers'.
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    QByteArray joined = JoinPdfDocuments(out);
    if (progress)
        progress(int(total), int(total));
    return joined;
}
