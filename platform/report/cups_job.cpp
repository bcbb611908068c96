/*
 * Talks to the CUPS server over a connection opened for each call. QueryCupsQueue reads the
 * queue's accepting flag, state and state message. SubmitCupsPdfJob uses one connection for that
 * same check and then for creating the job, sending the PDF and finishing the document. Every
 * refusal becomes a ReportError naming the printer, with the server's reason when it gives one.
 * Connections and responses sit in unique_ptrs with deleters, so they are released on every way
 * out, thrown errors included.
 */
#include "platform/report/cups_job.h"

#include "platform/report/report.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace {

// Deleters that let unique_ptr close the connection and delete the IPP response when it leaves
// scope.
struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// The CUPS error text is kept per thread and replaced by the next CUPS call, so callers read it
// straight after the call that failed.
QString LastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

// A connection of its own to the server the CUPS client is set up for.
Http Connect(const QString& printer) {
    // Encryption follows the client's setting. The 1 asks for a blocking connection, and 30000 is
    // the connect timeout in milliseconds.
    Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr));
    if (!http)
        throw ReportError(QStringLiteral("The printer \"%1\": the print system cannot be reached (%2).")
                              .arg(printer, QString::fromUtf8(cupsServer())));
    return http;
}

QByteArray QueueUri(const QString& printer) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     printer.toUtf8().constData());
    return QByteArray(uri);
}

// Returns known false, with the error text as the reason, when the request fails or the status is
// past the successful range. Otherwise known is true and each attribute found overwrites its false
// or empty default.
CupsQueueState Query(http_t* http, const QString& printer) {
    CupsQueueState state;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = QueueUri(printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    // cupsDoRequest frees the request itself, so only the response is owned here.
    const Ipp response(cupsDoRequest(http, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
        state.reason = LastCupsError();
        return state;
    }
    state.known = true;
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        state.reason = QString::fromUtf8(ippGetString(a, 0, nullptr));
    return state;
}

// The reason is appended only when it holds more than blanks: "… is stopped." with " paper out "
// gives "… is stopped. (paper out)".
QString WithReason(const QString& text, const QString& reason) {
    return reason.trimmed().isEmpty() ? text : text + QStringLiteral(" (") + reason.trimmed() + u')';
}

} // namespace

// Connect throws when the server cannot be reached. A failed query does not throw; it answers
// known false.
CupsQueueState QueryCupsQueue(const QString& printer) {
    const Http http = Connect(printer);
    return Query(http.get(), printer);
}

int SubmitCupsPdfJob(const QString& printer, const QString& title, const QByteArray& pdf, int copies,
                     const QString& media) {
    // The check and the job share one connection, so both reach the same server.
    const Http http = Connect(printer);
    const QByteArray name = printer.toUtf8();
    const CupsQueueState state = Query(http.get(), printer);
    if (!state.known)
        throw ReportError(WithReason(QStringLiteral("The printer \"%1\" is not found.").arg(printer), state.reason));
    if (!state.accepting)
        throw ReportError(
            WithReason(QStringLiteral("The printer \"%1\" does not accept jobs.").arg(printer), state.reason));
    // A stopped queue would keep the job until somebody starts it again:
    // the kitchen would not see the ticket now, and the program could not
    // tell it from one that came out.
    if (state.stopped)
        throw ReportError(WithReason(QStringLiteral("The printer \"%1\" is stopped.").arg(printer), state.reason));

    cups_option_t* options = nullptr;
    int count = 0;
    // A copy count below 1 is sent as 1.
    count = cupsAddIntegerOption("copies", std::max(1, copies), count, &options);
    if (!media.isEmpty())
        count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    const QByteArray jobTitle = (title.isEmpty() ? QStringLiteral("Kavio") : title).toUtf8();
    const int job = cupsCreateJob(http.get(), name.constData(), jobTitle.constData(), count, options);
    // The options are freed once the create request is made, whether or not it succeeded.
    cupsFreeOptions(count, options);
    if (job <= 0)
        throw ReportError(
            WithReason(QStringLiteral("The printer \"%1\" refused the job.").arg(printer), LastCupsError()));

    // Each sending step runs only if the one before succeeded. cupsFinishDocument runs in every
    // case, because it closes the request and gives the server's verdict; the 1 marks this as the
    // job's last document.
    bool sent = cupsStartDocument(http.get(), name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(http.get(), pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(http.get(), name.constData());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        // The error text is taken before the cancel, which would replace it. The cancel's own
        // result is not checked.
        const QString reason = LastCupsError();
        cupsCancelJob2(http.get(), name.constData(), job, 0);
        throw ReportError(
            WithReason(QStringLiteral("The printer \"%1\" did not take the document.").arg(printer), reason));
    }
    return job;
}
