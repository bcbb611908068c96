// Compiled as C++17 (see CMakeLists.txt): qpdf's JSON header keeps vectors
// of its own incomplete class, which clang refuses in C++20.
#include "platform/report/pdf_join.h"

#include "platform/report/report.h"

// qpdf's own smart pointers are left for std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

QByteArray JoinPdfDocuments(const std::vector<QByteArray>& documents) {
    if (documents.empty())
        return {};
    try {
        std::vector<std::unique_ptr<QPDF>> inputs;
        for (const QByteArray& document : documents) {
            auto pdf = std::make_unique<QPDF>();
            pdf->processMemoryFile("part", document.constData(), size_t(document.size()));
            inputs.push_back(std::move(pdf));
        }
        QPDF& out = *inputs.front();
        QPDFPageDocumentHelper pages(out);
        for (size_t i = 1; i < inputs.size(); ++i)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*inputs[i]).getAllPages())
                pages.addPage(page, false);
        QPDFWriter writer(out);
        writer.setOutputMemory();
        // The streams as they were compressed: nothing is unpacked again.
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setMinimumPDFVersion(out.getPDFVersion());
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        throw ReportError(QStringLiteral("The PDF parts cannot be joined: %1").arg(QString::fromUtf8(e.what())));
    }
}
