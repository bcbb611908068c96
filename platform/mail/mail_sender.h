#pragma once
// Sending e-mail over SMTP with TLS (libcurl on OpenSSL) and the internet
// check. The connection is TLS 1.2 or later with the server's certificate
// verified: STARTTLS (required, never plain text) on the submission and relay
// ports 25, 587 and 2525, TLS from the first byte on every other port (465
// being the usual one). Every send uses a fresh connection that is closed on every path,
// and the password never appears in a log.
#include "platform/mail/mail_message.h"

#include <QString>

#include <atomic>
#include <optional>

class QAbstractButton;
class QWidget;

enum class MailSecurity { ByPort, ImplicitTls, StartTls };

struct MailServer {
    QString host;
    int port = 465;
    MailSecurity security = MailSecurity::ByPort;
    QString login;
    QString password;
    // Extra certificates to trust besides the system's (a private mail
    // server's own authority); empty: the system's store only.
    QString caFile;
    int connectTimeoutSeconds = 20;  // the connection and its TLS handshake
    int responseTimeoutSeconds = 20; // each answer of the server
    int timeoutSeconds = 120;        // the whole exchange, attachments included
    // Set while the exchange runs: it stops at once (the user cancelled, the
    // program ends). Not owned; none when null.
    const std::atomic<bool>* cancel = nullptr;
};

// Whether the server's port means TLS from the first byte.
bool IsImplicitTlsPort(int port);
// Whether the connection to the server starts with TLS.
bool UsesImplicitTls(const MailServer& server);

struct MailResult {
    bool ok = false;
    QString error;          // what went wrong, for the log; never holds the password
    bool cancelled = false; // stopped on request, not failed
};

// Hands a built message to a server. Production talks SMTP; tests of the
// callers install a double that records what was sent.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual MailResult send(const MailServer& server, const QString& sender, const QStringList& recipients,
                            const QByteArray& message) = 0;
};

MailTransport& Transport();
// Installs a transport (tests); nullptr puts the SMTP one back. Not owned.
void SetMailTransport(MailTransport* transport);

// The server as the mail settings give it (`PNHost`, `PNPort`, `PNLogin`,
// `PNParol`) with the certificate file set by SetMailCaFile.
MailServer MailServerFromSettings();
// The certificate file every send trusts besides the system's store.
void SetMailCaFile(const QString& path);

// Builds the message and sends it, without any message box. The exchange
// runs off the UI thread, which shows a busy box meanwhile; its Cancel stops
// the exchange (the result is then `cancelled`).
MailResult SendMailMessage(const MailServer& server, const MailMessage& message);
// The same on the calling thread (a worker of the caller's), without a box.
MailResult SendMailMessageHere(const MailServer& server, const MailMessage& message);

// The program's mail as SendMail builds it (the body followed by the blank
// lines and UI line 1115, from `PNEmail` with `Name_Zavd`); nothing when the
// recipient text holds no valid address. UI thread (it reads the settings).
std::optional<MailMessage> ProgramMail(const QString& subject, const QString& body, const QString& recipients,
                                       const QList<MailAttachment>& attachments = {});

// The program's mail: `subject` and `body` (followed by the blank lines and
// UI line 1115) to the recipient text, from `PNEmail` with the establishment
// name `Name_Zavd`, with the attachments. A recipient text of 5 characters or
// fewer sends nothing and gives false silently. Any other failure (a refused
// address, connection, TLS, login, sending) shows UI line 877 with the warning
// beep and gives false. True when the server took the message.
bool SendMail(const QString& subject, const QString& body, const QString& recipients,
              const QList<MailAttachment>& attachments = {});

// The address the internet check fetches: the check server (the key store's
// value, else the built-in one) and "/download/obnovlenKavio209.txt".
QString InternetCheckUrl();
// Replaces the check server for this run (tests; empty: back to the stored or
// built-in one). A server is a scheme and host, such as "https://example.org".
void SetInternetCheckServer(const QString& server);

// True when the check file could be fetched (HTTP status below 400 within the
// time limit); the content is not used. The fetch runs off the UI thread.
bool InternetCheck(int timeoutSeconds = 20);
// The same check on a web address of the caller's (http or https only).
bool InternetCheckAt(const QString& address, int timeoutSeconds = 20);
// The same on the calling thread (a worker of the caller's), without a box;
// it stops at once when `cancel` is set.
bool InternetCheckHere(const QString& address, int timeoutSeconds, const std::atomic<bool>* cancel);

// The settings page's check box: the report address box is enabled exactly
// while the box is ticked.
void CheckBox_OtprOtchMailClick(const QAbstractButton& CheckBox_OtprOtchMail, QWidget& Edit_OtchMail);
