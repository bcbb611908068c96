/*
 * Sends a built message to an SMTP server through libcurl, and fetches a small web file to tell
 * whether the internet can be reached. A send goes from SendMail or SendMailMessage through
 * RefusedMessage and BuildMailMessage to Transport(), which is the installed MailTransport or else
 * this file's own curl transport. In the mail path and in the check fetch alike, an optional
 * cancel flag reaches curl's progress callback. The state they share is the curl setup done once
 * per process, the installed transport, the certificate file that MailServerFromSettings copies
 * into each server it builds, and the check server override. Each transfer creates its own curl
 * handle and frees it on return.
 */
#include "platform/mail/mail_sender.h"

#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/desktop/key_store.h"
#include "platform/desktop/notices.h"
#include "platform/desktop/off_ui_thread.h"

#include <QAbstractButton>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QUrl>
#include <QWidget>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcMail, "kavio.mail")

namespace {
const char* const kCheckPath = "/download/obnovlenKavio209.txt";
// The vendor's web site, as the main window names it.
const char* const kBuiltInCheckServer = "https://www.kavio.example";
// The key store location where a check server that replaces the built-in one can be kept.
// CheckServer reads it on each call unless SetInternetCheckServer has set a server.
const char* const kCheckServerKey = "Software\\Kavio 2.09";
const char* const kCheckServerValue = "InternetCheckServer";

// Empty until SetMailCaFile is called; MailServerFromSettings copies it into every server it
// builds.
QString g_caFile;
QString g_checkServer;
// Null means the curl transport inside Transport() is used. The pointed-to transport is not owned.
MailTransport* g_transport = nullptr;
KAVIO_PROGRAM_STATE(g_caFile, g_caFile.clear());
KAVIO_PROGRAM_STATE(g_checkServer, g_checkServer.clear());
KAVIO_PROGRAM_STATE_KEPT(g_transport, "an installed service");

// curl_global_init is not thread-safe and must come before any other curl use. So each entry point
// calls this first, and call_once makes the setup run a single time even when the first send and
// the first check start on different threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
KAVIO_PROGRAM_STATE_KEPT(once, "set once for the process: the mail library's setup");

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, ListDeleter>;

// The message handed to curl piece by piece.
struct Upload {
    // Not owned: it points at the message given to send. That message outlives the transfer
    // because the transfer finishes inside curl_easy_perform.
    const QByteArray* data;
    qsizetype pos = 0;
};

// Copies as much of what is left as fits in curl's buffer and moves pos on. Once pos reaches the
// end it returns 0, which curl takes as the end of the upload. Example: a 70 000-byte message read
// into a 65 536-byte buffer gives 65 536, then 4 464, then 0.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(up->data->size() - up->pos);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, up->data->constData() + up->pos, n);
    up->pos += qsizetype(n);
    return n;
}

// Claims every byte so the transfer goes on. Returning less than size * count would make curl fail
// the transfer with a write error.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// curl asks this often while it waits (connecting, handshaking, waiting for
// an answer): a set flag ends the transfer at once.
int StopWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A nonzero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which send
    // reports as cancelled.
    return cancel && cancel->load() ? 1 : 0;
}

// With no flag nothing is set, and curl keeps progress callbacks off. NOPROGRESS must be cleared,
// or curl never calls the callback. The const_cast only fits curl's void* slot; the callback
// itself just reads the flag.
void WatchCancel(CURL* c, const std::atomic<bool>* cancel) {
    if (!cancel)
        return;
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

// A host name fit for a URL: no blanks, control characters, or the characters
// that would change the URL's meaning. An IPv6 literal gets its brackets.
std::optional<QString> UrlHost(const QString& host) {
    const QString h = host.trimmed();
    if (h.isEmpty())
        return std::nullopt;
    for (const QChar c : h)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\@?#%<>\"'`{}|^").contains(c))
            return std::nullopt;
    // A colon only in an IPv6 address (a port belongs in the port setting).
    if (h.contains(QLatin1Char(':'))) {
        // Examples: "::1" and "[::1]" both give "[::1]". "mail.example.org:587" is not an IPv6
        // address and is refused, so a port typed into the host never ends up inside the URL.
        QString bare = h;
        if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
            bare = bare.mid(1, bare.size() - 2);
        if (QHostAddress(bare).protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        return QLatin1Char('[') + bare + QLatin1Char(']');
    }
    // Brackets are allowed only around an IPv6 address, and that case was handled above.
    if (h.contains(QLatin1Char('[')) || h.contains(QLatin1Char(']')))
        return std::nullopt;
    // An international domain name goes out in its ASCII form.
    const QByteArray ace = QUrl::toAce(h);
    if (ace.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(ace);
}

// The production transport: one curl easy handle per send, set up, performed once, and freed by
// CurlHandle on every return.
class CurlMailTransport : public MailTransport {
public:
    MailResult send(const MailServer& server, const QString& sender, const QStringList& recipients,
                    const QByteArray& message) override {
        GlobalInit();
        const std::optional<QString> host = UrlHost(server.host);
        if (!host)
            return {false, QStringLiteral("invalid mail host")};
        // Ports such as 0 or 70000 are refused before any connection is tried.
        if (server.port < 1 || server.port > 65535)
            return {false, QStringLiteral("invalid mail port")};
        const bool implicitTls = UsesImplicitTls(server);
        const QByteArray url =
            QStringLiteral("%1://%2:%3").arg(implicitTls ? "smtps" : "smtp", *host).arg(server.port).toUtf8();

        CurlHandle curl(curl_easy_init());
        if (!curl)
            return {false, QStringLiteral("cannot start the mail client")};
        CURL* c = curl.get();
        // curl writes its detailed message here during curl_easy_perform and may write nothing. So
        // the buffer starts zeroed, and it must stay alive until the result has been read.
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        // Only the SMTP schemes are allowed, so this handle cannot reach any other protocol.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // Keeps curl from using signals for its timeouts, which is needed when curl runs off the
        // main thread.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(server.timeoutSeconds));
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(server.responseTimeoutSeconds));
        // TLS 1.2 at least, the certificate and the host name verified; on a
        // port other than 465 the server must agree to STARTTLS.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        // An empty file name leaves curl with its default certificates.
        const QByteArray caFile = server.caFile.toLocal8Bit();
        if (!caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        const QByteArray login = server.login.toUtf8();
        const QByteArray password = server.password.toUtf8();
        // With no login, no credentials are set, and curl authenticates only when a login is
        // given.
        if (!login.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        }
        // Latin-1 keeps the address bytes unchanged because the callers in this file check
        // addresses with IsPlainAddress first. The envelope path needs the angle brackets.
        const QByteArray from = "<" + sender.toLatin1() + ">";
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
        CurlList rcpt;
        for (const QString& r : recipients) {
            const QByteArray one = "<" + r.toLatin1() + ">";
            curl_slist* next = curl_slist_append(rcpt.get(), one.constData());
            if (!next)
                return {false, QStringLiteral("out of memory")};
            // curl_slist_append returns the head of the list: a new node on the first call, the
            // same head on later calls. Releasing first stops reset from freeing that same head
            // when next equals it. If an append fails, rcpt still owns the old list and frees it
            // on return.
            rcpt.release();
            rcpt.reset(next);
        }
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
        Upload upload{&message};
        curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &upload);
        // UPLOAD makes curl read the message through ReadUpload for the DATA phase;
        // INFILESIZE_LARGE gives its size in bytes.
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        WatchCancel(c, server.cancel);

        const CURLcode rc = curl_easy_perform(c);
        // The handle closes its connection when it is cleaned up, on every path.
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return {false, QStringLiteral("cancelled"), true};
        if (rc != CURLE_OK) {
            // curl's own detailed text is used first; the generic text for the code only when the
            // buffer is empty.
            QString why = QString::fromUtf8(errorBuffer).trimmed();
            if (why.isEmpty())
                why = QString::fromUtf8(curl_easy_strerror(rc));
            // Only a non-empty password is masked. Replacing an empty string would insert "***" at
            // every position of the text.
            if (!password.isEmpty())
                why.replace(server.password, QStringLiteral("***"));
            return {false, why};
        }
        return {true, {}};
    }
};

// Order of choice: the value set by SetInternetCheckServer, then the key store's trimmed value,
// then the built-in server. The key store is read again on every call, so a changed value takes
// effect at once.
QString CheckServer() {
    if (!g_checkServer.isEmpty())
        return g_checkServer;
    const QString stored =
        ReadRegistryString(RegistryRoot::CurrentUser, QLatin1String(kCheckServerKey), QLatin1String(kCheckServerValue))
            .trimmed();
    return stored.isEmpty() ? QLatin1String(kBuiltInCheckServer) : stored;
}
} // namespace

// Ports 25, 587 and 2525 use STARTTLS; every other port uses TLS from the first byte. For example,
// 465 and 2465 give true, 587 gives false.
bool IsImplicitTlsPort(int port) { return port != 25 && port != 587 && port != 2525; }

// An explicit security choice wins; only ByPort falls back to the port.
bool UsesImplicitTls(const MailServer& server) {
    switch (server.security) {
    case MailSecurity::ImplicitTls: return true;
    case MailSecurity::StartTls: return false;
    case MailSecurity::ByPort: break;
    }
    return IsImplicitTlsPort(server.port);
}

// The installed transport when there is one; otherwise a function-local curl transport created on
// first use.
MailTransport& Transport() {
    static CurlMailTransport smtp;
    return g_transport ? *g_transport : smtp;
}
KAVIO_PROGRAM_STATE_KEPT(smtp, "the program's own service object");

void SetMailTransport(MailTransport* transport) { g_transport = transport; }

void SetMailCaFile(const QString& path) { g_caFile = path; }

MailServer MailServerFromSettings() {
    const Settings& s = TheSettings();
    MailServer m;
    m.host = s.PNHost;
    // A positive port from the settings is kept; 0 or a negative value falls back to 465, which
    // with ByPort means TLS from the first byte.
    m.port = s.PNPort > 0 ? s.PNPort : 465;
    m.login = s.PNLogin;
    m.password = s.PNParol;
    m.caFile = g_caFile;
    return m;
}

namespace {

// Checks the sender, then whether there are recipients, then each recipient, and returns the first
// reason found. nullopt means the message may be built and sent. This keeps non-ASCII addresses
// out of send, which converts them with toLatin1.
std::optional<QString> RefusedMessage(const MailMessage& message) {
    if (!IsPlainAddress(message.senderEmail))
        return QStringLiteral("invalid sender address");
    if (message.recipients.isEmpty())
        return QStringLiteral("no recipient");
    for (const QString& r : message.recipients)
        if (!IsPlainAddress(r))
            return QStringLiteral("invalid recipient address");
    return std::nullopt;
}

} // namespace

// Applies the same checks and build as SendMailMessage, then calls the transport on this thread
// with the caller's server unchanged, so the caller's cancel flag, if any, applies.
MailResult SendMailMessageHere(const MailServer& server, const MailMessage& message) {
    if (const std::optional<QString> why = RefusedMessage(message))
        return {false, *why};
    return Transport().send(server, message.senderEmail, message.recipients, BuildMailMessage(message));
}

MailResult SendMailMessage(const MailServer& server, const MailMessage& message) {
    if (const std::optional<QString> why = RefusedMessage(message))
        return {false, *why};
    // Built before leaving the UI thread, so the worker only has to talk to the server.
    const QByteArray built = BuildMailMessage(message);
    MailResult result;
    const bool finished =
        RunOffUiThread(QStringLiteral("Отправка почты: %1").arg(message.recipients.join(QStringLiteral(", "))),
                       [&](const CancelFlag& cancelled) {
                           // A copy of the server, so the caller's MailServer keeps its own cancel
                           // pointer while this send watches the run's flag.
                           MailServer watched = server;
                           watched.cancel = &cancelled;
                           result = Transport().send(watched, message.senderEmail, message.recipients, built);
                       });
    // A run reported as unfinished, without a success, counts as cancelled, so SendMail shows no
    // notice for it. A send that succeeded keeps ok.
    if (!finished && !result.ok)
        result.cancelled = true;
    return result;
}

std::optional<MailMessage> ProgramMail(const QString& subject, const QString& body, const QString& recipients,
                                       const QList<MailAttachment>& attachments) {
    // If any item of the recipient text is refused, nothing is built, so no mail goes out with
    // only part of its list.
    const std::optional<QStringList> to = ParseRecipients(recipients);
    if (!to)
        return std::nullopt;
    const Settings& s = TheSettings();
    MailMessage m;
    m.senderEmail = s.PNEmail.trimmed();
    m.senderName = s.Name_Zavd;
    m.recipients = *to;
    m.subject = subject;
    // The body, two lines holding one blank each, the footer line and one
    // more line with a blank.
    // UI line 1115: "Рассылка создана и отправлена…"
    m.body = body + QStringLiteral("\r \r \r") + UiLine(UiLineId::AutomaticMailNote) + QStringLiteral("\r ");
    m.attachments = attachments;
    return m;
}

bool SendMail(const QString& subject, const QString& body, const QString& recipients,
              const QList<MailAttachment>& attachments) {
    if (recipients.size() <= 5)
        return false;
    MailResult result;
    if (const std::optional<MailMessage> m = ProgramMail(subject, body, recipients, attachments))
        result = SendMailMessage(MailServerFromSettings(), *m);
    else
        result.error = QStringLiteral("invalid recipient address");
    if (result.ok)
        return true;
    // Only the error goes to the log; send has already masked the password in it.
    qCWarning(lcMail).noquote() << "Mail not sent:" << result.error;
    // The user stopped it: nothing to explain.
    if (!result.cancelled)
        ShowPlatformNotice(UiLine(UiLineId::NoInternetOrMail), true);
    return false;
}

QString InternetCheckUrl() { return CheckServer() + QLatin1String(kCheckPath); }

void SetInternetCheckServer(const QString& server) {
    QString s = server.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    g_checkServer = s;
}

namespace {

// Fetches the URL and throws the body away; true only when curl finishes with CURLE_OK.
bool FetchCheckFile(const QUrl& url, int timeoutSeconds, const std::atomic<bool>* cancel) {
    GlobalInit();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return false;
    CURL* c = curl.get();
    const QByteArray u = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed at most three times and only to http or https, so a redirect cannot
    // lead to another protocol.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The connect phase gets at most 10 seconds. A limit of 20 gives 10 seconds to connect and 20
    // in all; a limit of 5 gives 5 to both.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(std::min(10, timeoutSeconds)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(timeoutSeconds));
    // FAILONERROR turns an HTTP status of 400 or more into an error, so a missing file counts as
    // no connection.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // 1 << 20 bytes is 1 MiB; the transfer fails when curl sees a larger file.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(1 << 20));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DiscardBody);
    WatchCancel(c, cancel);
    return curl_easy_perform(c) == CURLE_OK;
}

} // namespace

bool InternetCheck(int timeoutSeconds) { return InternetCheckAt(InternetCheckUrl(), timeoutSeconds); }

namespace {

std::optional<QUrl> CheckAddress(const QString& address) {
    // StrictMode refuses a malformed address instead of repairing it. An address without a scheme,
    // such as "example.org", or with "ftp" gives nullopt.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return url;
}

} // namespace

bool InternetCheckAt(const QString& address, int timeoutSeconds) {
    const std::optional<QUrl> url = CheckAddress(address);
    if (!url)
        return false;
    // Set from inside the run; it stays false unless the fetch succeeded.
    bool reached = false;
    RunOffUiThread(QStringLiteral("Проверка выхода в интернет"),
                   [&](const CancelFlag& cancelled) { reached = FetchCheckFile(*url, timeoutSeconds, &cancelled); });
    return reached;
}

bool InternetCheckHere(const QString& address, int timeoutSeconds, const std::atomic<bool>* cancel) {
    const std::optional<QUrl> url = CheckAddress(address);
    return url && FetchCheckFile(*url, timeoutSeconds, cancel);
}

void CheckBox_OtprOtchMailClick(const QAbstractButton& CheckBox_OtprOtchMail, QWidget& Edit_OtchMail) {
    Edit_OtchMail.setEnabled(CheckBox_OtprOtchMail.isChecked());
}
