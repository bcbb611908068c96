#pragma once
// A print job handed to CUPS through its own API, so that the program learns
// whether the print system took it: a queue that rejects jobs, a stopped
// (paused) printer or a job that the server refused is an error, never a
// ticket or a check that counts as printed. The server is the one the CUPS
// client finds (CUPS_SERVER, the client configuration, the local server).
#include <QByteArray>
#include <QString>

struct CupsQueueState {
    bool known = false;     // the server knows a queue of that name
    bool accepting = false; // printer-is-accepting-jobs
    bool stopped = false;   // printer-state is stopped (a paused printer)
    QString reason;         // the server's message on the queue's state
};

// What the server says about the queue now.
CupsQueueState QueryCupsQueue(const QString& printer);

// Submits a PDF document as one job with `copies` copies on paper `media`
// (a CUPS media name, e.g. "Custom.80x200mm"; empty leaves the queue's
// default). Answers the job's ID; throws ReportError, with the reason, when
// the queue is unknown, does not accept jobs or is stopped, or when the
// server refuses the job or its document.
int SubmitCupsPdfJob(const QString& printer, const QString& title, const QByteArray& pdf, int copies,
                     const QString& media);
