/*
 * Holds the messages waiting to go to the server in one static outbox. SendFront sends only the
 * front row, one try at a time: it probes the server, then stores the row on the database thread.
 * Answered drops the row on success and goes on with the next one. On failure the row stays, the
 * sender is told once, and a retry comes after retryMs. A generation number lets timers and
 * callbacks from before a reset do nothing.
 */
#include "hall/messages/message_outbox.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_thread.h"
#include "core/text/dates.h"
#include "shell/connection_notice.h"
#include "shell/lang/program_texts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {

// The row is copied into each try, but the time is shared, so the time fixed on the database
// thread in the first try is also seen by later tries.
struct Queued {
    MessageRow row;
    // The time of the first try, taken on the database thread when it asks
    // the server's clock; every later try stores the same.
    std::shared_ptr<std::atomic<double>> time;
    bool serverClock = false;
    bool tried = false; // a try went out: its row may be stored
};

struct Outbox {
    std::deque<Queued> queue;
    bool sending = false;
    bool told = false; // the sender knows the front message is not sent yet
    int retryMs = 3000;
    quint64 generation = 0; // moves at a reset: answers of older tries are ignored
};

Outbox& O() {
    static Outbox o;
    return o;
}

void SendFront();

// The timer carries the generation of its start; after a reset it fires without sending.
void RetryLater() {
    Outbox& o = O();
    const quint64 generation = o.generation;
    QTimer::singleShot(o.retryMs, QCoreApplication::instance(), [generation] {
        if (O().generation == generation)
            SendFront();
    });
}

// Stale or empty answers are ignored. On error the front row stays, and sending is cleared so the
// retry can start.
void Answered(quint64 generation, std::exception_ptr error) {
    Outbox& o = O();
    if (o.generation != generation || o.queue.empty())
        return;
    o.sending = false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << "A message was not sent; it is sent again later:" << e.what();
        } catch (...) {}
        if (!o.told) {
            o.told = true;
            ShowPassingNotice(ProgramText(ProgramTextId::MessageNotSentYet));
        }
        RetryLater();
        return;
    }
    // Success resets told, so a later failure notifies the sender again.
    o.queue.pop_front();
    o.told = false;
    SendFront();
}

void SendFront() {
    Outbox& o = O();
    // Returns when a try is on its way, nothing is queued, or no application object exists for the
    // callbacks and timers.
    if (o.sending || o.queue.empty() || !QCoreApplication::instance())
        return;
    o.sending = true;
    const quint64 generation = o.generation;
    // The link is opened again first when it was lost; then the message.
    ProbeServerAsync([generation](std::exception_ptr probeError) {
        Outbox& o = O();
        if (o.generation != generation || o.queue.empty())
            return;
        if (probeError) {
            Answered(generation, probeError);
            return;
        }
        Queued& front = o.queue.front();
        // From the second try on, again is true and is passed to StoreMessage as the repeated-try
        // flag.
        const bool again = front.tried;
        front.tried = true;
        MessageRow row = front.row;
        auto time = front.time;
        const bool serverClock = front.serverClock;
        RunOnDbThreadAsync(
            [row, time, serverClock, again]() mutable {
                // A time of zero or less is still unset: with the server clock the first try takes
                // it on the link; otherwise it was set when queued.
                if (time->load() <= 0)
                    time->store(serverClock ? ServerClockOnLink() : NowDateTime());
                row.time = time->load();
                (void)StoreMessage(row, again);
            },
            [generation](std::exception_ptr error) { Answered(generation, error); });
    });
}

// The generation moves one past the old one, the queue is dropped and the retry delay goes back to
// 3000 ms.
void ResetOutboxState() {
    Outbox& o = O();
    const quint64 generation = o.generation + 1;
    const int retryMs = 3000;
    o = Outbox{};
    o.generation = generation;
    o.retryMs = retryMs;
}

} // namespace
KAVIO_PROGRAM_STATE_BY(o, ResetMessageOutbox);

void SendMessageLater(MessageRow row) {
    // Messages live in the shared database only.
    if (!IsNetworkMode())
        return;
    Queued q;
    q.serverClock = ServerNowAsksServer();
    q.time = std::make_shared<std::atomic<double>>(q.serverClock ? 0.0 : NowDateTime());
    // A zero workstation number or version is filled in from the database globals and the program
    // version.
    if (row.comp == 0)
        row.comp = TheDbGlobals().CompId;
    if (row.version == 0)
        row.version = kProgramVersionNumber;
    q.row = std::move(row);
    O().queue.push_back(std::move(q));
    SendFront();
}

int MessagesOnTheirWay() { return int(O().queue.size()); }

// A delay of zero or less becomes 1 ms.
void SetMessageRetryMs(int ms) { O().retryMs = ms > 0 ? ms : 1; }

void ResetMessageOutbox() { ResetOutboxState(); }
KAVIO_PROGRAM_RESET(ResetMessageOutbox, kResetRankWorkAreas + 60);
