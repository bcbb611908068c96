#include "platform/mail/mail_sender.h"

#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/desktop/key_store.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/python_tool.h"
#include "support/smtp_test_server.h"
#include "support/test_certificates.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <memory>

namespace {

// kUser serves as login, sender and expected envelope sender alike; kPassword is searched for as a
// substring of every captured log line, so it has to be text no other log line would contain.
const QString kUser = QStringLiteral("cafe@example.org");
const QString kPassword = QStringLiteral("S3cret-pass!word");

// Filled only while CaptureLog is installed, from SetUp to TearDown; the message type and context
// are dropped and only the text is kept.
QStringList g_log;
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& text) { g_log << text; }

// The message as a mail reader decodes it (tests/support/parse_mail.py).
QJsonObject ParseMail(const QString& path) {
    // Runs the decoding script on the stored message and waits up to 30 s. A timeout or a non-zero
    // exit adds a non-fatal failure with the script's stderr and returns an empty object, so the
    // callers' field checks then fail instead of the test stopping.
    QProcess p;
    p.start(DebianPython(), {QStringLiteral(KAVIO_SOURCE_DIR "/tests/support/parse_mail.py"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().constData();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The certificates are made once for all tests of this file.
class MailServerTest : public ::testing::Test {
protected:
    // The certificates and their directory are heap objects behind static pointers so they outlive
    // every single test; TearDownTestSuite deletes the certificates before the directory that
    // holds their files.
    static void SetUpTestSuite() {
        certDir_ = new QTemporaryDir;
        certs_ = new TestCertificates(MakeTestCertificates(certDir_->path()));
    }
    static void TearDownTestSuite() {
        delete certs_;
        delete certDir_;
    }

    void SetUp() override {
        // MakeTestCertificates reports trouble through its error field, so every test is stopped
        // here if the suite's certificates could not be made.
        ASSERT_TRUE(certs_->error.isEmpty()) << certs_->error.toStdString();
        ASSERT_TRUE(dir_.isValid());
        // Settings are reset before the mail fields are filled, so nothing set by an earlier test
        // carries over.
        ResetSettings();
        TheSettings().IspolZvuk = true;
        TheSettings().PNHost = QStringLiteral("127.0.0.1");
        TheSettings().PNLogin = kUser;
        TheSettings().PNParol = kPassword;
        TheSettings().PNEmail = kUser;
        TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
        // Makes the server certificate, signed by the test CA, verify; TearDown clears it again so
        // other tests use only the system store.
        SetMailCaFile(certs_->caCert);
        SetUiLineProvider([](int n) {
            switch (n) {
            case 15: return QStringLiteral("Внимание");
            case 877: return QStringLiteral("Отсутствует выход в интернет или не верны почтовые настройки");
            case 1115: return QStringLiteral("Рассылка создана и отправлена автоматически. Отвечать не нужно.");
            default: return QString();
            }
        });
        g_log.clear();
        // The previous handler is kept so TearDown can put it back; g_log was cleared just before,
        // so each test sees only its own log lines.
        previousHandler_ = qInstallMessageHandler(CaptureLog);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the log handler first, then the line provider, the CA
        // file and the settings.
        qInstallMessageHandler(previousHandler_);
        SetUiLineProvider({});
        SetMailCaFile({});
        ResetSettings();
    }

    // Starts a server with the trusted certificate (or the rogue one) and
    // points the mail settings at it.
    std::unique_ptr<SmtpTestServer> startServer(SmtpTestServer::Mode mode = SmtpTestServer::Mode::ImplicitTls,
                                                bool rogue = false) {
        // The server gets a certificate and key pair, the only login it accepts, and the directory
        // where it stores received messages.
        auto server = std::make_unique<SmtpTestServer>();
        const bool up = server->start(mode, rogue ? certs_->rogueCert : certs_->serverCert,
                                      rogue ? certs_->rogueKey : certs_->serverKey, kUser, kPassword,
                                      dir_.path() + QStringLiteral("/received"));
        // A server that fails to start gives a non-fatal failure with its error and a null
        // pointer, which every caller checks with ASSERT_TRUE; the port is written into the
        // settings in either case.
        EXPECT_TRUE(up) << server->error().toStdString();
        TheSettings().PNPort = server->port();
        return up ? std::move(server) : nullptr;
    }

    bool passwordLogged() const {
        for (const QString& line : g_log)
            if (line.contains(kPassword))
                return true;
        return false;
    }

    static inline QTemporaryDir* certDir_ = nullptr;
    static inline TestCertificates* certs_ = nullptr;
    QTemporaryDir dir_;
    ScriptedDialogService dialogs_;
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(MailServerTest, MessageArrivesAsWritten) {
    auto server = startServer();
    ASSERT_TRUE(server);
    // The bytes hold a NUL, 0xFF and a CR LF, so the attachment has to pass through as binary;
    // subtracting one from sizeof drops only the literal's terminator and keeps the NUL inside it.
    static const char bytes[] = "PK\x03\x04 binary \x00\xff\r\n\x01 end";
    const QByteArray sheet(bytes, sizeof bytes - 1);
    const QList<MailAttachment> files{{QStringLiteral("Закрытие кассы 15.12.2026.xlsx"), sheet, {}}};
    // The recipient text has outer spaces, a semicolon between entries and a display name; the
    // envelope below expects only the two bare addresses, in that order.
    ASSERT_TRUE(SendMail(QStringLiteral("Отчёт о закрытии кассы"), QStringLiteral("Выручка: 1500.00\nЧеков: 12"),
                         QStringLiteral(" boss@example.org; Бухгалтер <books@example.org> "), files))
        << g_log.join('\n').toStdString();
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    ASSERT_EQ(server->count(), 1);

    const QJsonObject envelope = server->envelope(1);
    EXPECT_EQ(envelope["from"].toString(), kUser);
    EXPECT_EQ(envelope["to"].toArray(), (QJsonArray{"boss@example.org", "books@example.org"}));
    EXPECT_EQ(envelope["login"].toString(), kUser);

    const QJsonObject mail = ParseMail(server->messagePath(1));
    EXPECT_EQ(mail["subject"].toString(), QStringLiteral("Отчёт о закрытии кассы"));
    // The subject header is an encoded word in windows-1251 quoted-printable, while the body below
    // is checked as koi8-r.
    EXPECT_TRUE(mail["raw_headers"]["Subject"].toString().startsWith(QStringLiteral("=?windows-1251?Q?")));
    EXPECT_EQ(mail["from_name"].toString(), QStringLiteral("Кафе «Ромашка»"));
    EXPECT_EQ(mail["from_addr"].toString(), kUser);
    EXPECT_EQ(mail["to"].toArray(), (QJsonArray{"boss@example.org", "books@example.org"}));
    EXPECT_EQ(mail["charset"].toString(), QStringLiteral("koi8-r"));
    // The body, two lines of one blank, the footer and one more blank line.
    const QString footer = QStringLiteral("Рассылка создана и отправлена автоматически. Отвечать не нужно.");
    const QByteArray expected = *EncodeInCharset(
        QStringLiteral("Выручка: 1500.00\r\nЧеков: 12\r\n \r\n \r\n") + footer + QStringLiteral("\r\n "), "KOI8-R");
    EXPECT_EQ(QByteArray::fromBase64(mail["body_bytes"].toString().toLatin1()), expected);

    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["name"].toString(), QStringLiteral("Закрытие кассы 15.12.2026.xlsx"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), sheet);
    EXPECT_FALSE(passwordLogged());
}

TEST_F(MailServerTest, RefusedLoginShowsLine877AndTheNextMailStartsAfresh) {
    auto server = startServer();
    ASSERT_TRUE(server);
    TheSettings().PNParol = QStringLiteral("wrong-") + kPassword;
    EXPECT_FALSE(SendMail(QStringLiteral("Test"), QStringLiteral("Body"), QStringLiteral("guest@example.org")));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text.trimmed(),
              QStringLiteral("Отсутствует выход в интернет или не верны почтовые настройки"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(dialogs_.beeps, QList<BeepKind>{BeepKind::Warning});
    EXPECT_EQ(server->count(), 0);
    // The refusal's reason must reach the log, yet no log line may contain the password.
    EXPECT_FALSE(g_log.isEmpty());  // the reason is logged ...
    EXPECT_FALSE(passwordLogged()); // ... without the password

    // With the right password restored, the next mail on the same server goes through and shows no
    // further box, so the failed attempt leaves nothing that blocks later sends.
    TheSettings().PNParol = kPassword;
    EXPECT_TRUE(SendMail(QStringLiteral("Test"), QStringLiteral("Body"), QStringLiteral("guest@example.org")))
        << g_log.join('\n').toStdString();
    EXPECT_EQ(server->count(), 1);
    EXPECT_EQ(dialogs_.messages.size(), 1);
}

TEST_F(MailServerTest, UntrustedCertificateSendsNothing) {
    auto server = startServer(SmtpTestServer::Mode::ImplicitTls, /*rogue=*/true);
    ASSERT_TRUE(server);
    EXPECT_FALSE(SendMail(QStringLiteral("Test"), QStringLiteral("Body"), QStringLiteral("guest@example.org")));
    // The rogue certificate is not signed by the test CA, so the mail fails with one box.
    EXPECT_EQ(dialogs_.messages.size(), 1);
    // Nor does the trusted certificate help when only the system's store is used.
    SetMailCaFile({});
    auto trusted = startServer();
    ASSERT_TRUE(trusted);
    EXPECT_FALSE(SendMail(QStringLiteral("Test"), QStringLiteral("Body"), QStringLiteral("guest@example.org")));
    EXPECT_EQ(dialogs_.messages.size(), 2);
    // Neither server may have stored a message.
    EXPECT_EQ(server->count() + trusted->count(), 0);
}

TEST_F(MailServerTest, StartTlsWhenTheSettingsAskForIt) {
    auto server = startServer(SmtpTestServer::Mode::StartTls);
    ASSERT_TRUE(server);
    MailServer m = MailServerFromSettings();
    MailMessage msg;
    msg.senderEmail = kUser;
    msg.recipients = {QStringLiteral("guest@example.org")};
    msg.subject = QStringLiteral("Hello");
    msg.body = QStringLiteral("Body");
    // TLS from the first byte fails against a server that starts in plain text.
    m.security = MailSecurity::ImplicitTls;
    EXPECT_FALSE(SendMailMessage(m, msg).ok);
    m.security = MailSecurity::StartTls;
    const MailResult r = SendMailMessage(m, msg);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(server->count(), 1);
    EXPECT_FALSE(passwordLogged());
}

TEST(MailHosts, HostsThatWouldChangeTheAddressAreRefusedBeforeConnecting) {
    MailMessage msg;
    msg.senderEmail = kUser;
    msg.recipients = {QStringLiteral("guest@example.org")};
    // Each host carries something that would change what is connected to: nothing at all, a port,
    // a path, a user part, a space, a CR LF or brackets. SendMailMessage must turn each down with
    // exactly this error text.
    for (const char* host : {"", "smtp.example.org:587", "smtp.example.org/x", "user@smtp.example.org",
                             "smtp example.org", "smtp.exa\r\nmple.org", "[smtp.example.org]"}) {
        MailServer m;
        m.host = QString::fromUtf8(host);
        const MailResult r = SendMailMessage(m, msg);
        EXPECT_FALSE(r.ok) << host;
        EXPECT_EQ(r.error, QStringLiteral("invalid mail host")) << host;
    }
}

TEST(MailPorts, SubmissionPortsUseStartTls) {
    // Of these ports only 465 and 10465 count as implicit TLS; the rest are expected to use
    // StartTls, as the test name says.
    const QPair<int, bool> cases[] = {{465, true}, {25, false}, {587, false}, {2525, false}, {10465, true}};
    for (const auto& [port, implicit] : cases)
        EXPECT_EQ(IsImplicitTlsPort(port), implicit) << port;
}

// A transport that records what it was handed and says yes.
class RecordingTransport : public MailTransport {
public:
    // The object is the mail transport for as long as it lives and unsets itself when destroyed,
    // so a stack instance replaces sending for the scope of one test.
    RecordingTransport() { SetMailTransport(this); }
    ~RecordingTransport() override { SetMailTransport(nullptr); }
    QList<QStringList> sent;
    // Only the recipient list is kept; every send reports success with no error.
    MailResult send(const MailServer&, const QString&, const QStringList& recipients, const QByteArray&) override {
        sent << recipients;
        return {true, {}};
    }
};

TEST(SendMailRecipients, ShortOrUnsafeRecipientTextsAreNotSent) {
    ResetSettings();
    TheSettings().PNEmail = QStringLiteral("cafe@example.org");
    ScriptedDialogService dialogs;
    RecordingTransport transport;
    struct Case {
        QString recipients;
        bool sent;
        int messages; // boxes shown so far
    };
    // The cases run in order against one dialog service, so messages counts the boxes of all cases
    // so far. 5 characters give no send and no box; 6 are tried; a line break is refused with a
    // box; text that is no address adds a second box.
    const Case cases[] = {
        {QStringLiteral("a@b.c"), false, 0},            // 5 characters: silently nothing
        {QStringLiteral("a@b.cd"), true, 0},            // 6 characters: tried
        {QStringLiteral("a@b.cd\r\nx@y.zz"), false, 1}, // a line break is refused
        {QStringLiteral("not an address"), false, 2},
    };
    for (const Case& c : cases) {
        // Comparing with the size before the call checks only this case's send.
        const qsizetype before = transport.sent.size();
        EXPECT_EQ(SendMail(QStringLiteral("s"), QStringLiteral("b"), c.recipients), c.sent)
            << c.recipients.toStdString();
        EXPECT_EQ(transport.sent.size() - before, c.sent ? 1 : 0);
        EXPECT_EQ(dialogs.messages.size(), c.messages);
    }
    ResetSettings();
}

// The internet check against a small web server of the test.
TEST(InternetCheckTest, TrueOnlyWhenTheFileCanBeFetched) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("download")));
    // Listening on localhost yields a free port number, and closing it frees the port for the
    // Python web server to bind.
    QTcpServer probe; // a free port for the web server
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess web;
    web.start(DebianPython(),
              {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port), QStringLiteral("--bind"),
               QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), root.path()});
    ASSERT_TRUE(web.waitForStarted());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // Wait until it answers.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(100))
            break;
        QThread::msleep(50);
    }
    SetInternetCheckServer(base + QStringLiteral("/"));
    // The check URL is the server plus a fixed download path: the trailing slash of base + "/"
    // gives no double slash, so base becomes base + "/download/…".
    EXPECT_EQ(InternetCheckUrl(), base + QStringLiteral("/download/obnovlenKavio209.txt"));
    // The download directory exists but the file does not, so the server answers 404 and the check
    // is false until the file is written.
    EXPECT_FALSE(InternetCheck()); // 404: the file is not there
    QFile file(root.path() + QStringLiteral("/download/obnovlenKavio209.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2.09\n");
    file.close();
    EXPECT_TRUE(InternetCheck());
    // A file URL is not accepted, and once the web server is killed nothing listens on the port,
    // so both checks are false.
    SetInternetCheckServer(QStringLiteral("file:///etc")); // only the web counts
    EXPECT_FALSE(InternetCheck());
    web.kill();
    web.waitForFinished();
    SetInternetCheckServer(base);
    EXPECT_FALSE(InternetCheck()); // nobody listens
    SetInternetCheckServer({});
}

TEST(InternetCheckTest, ServerComesFromTheKeyStoreOrTheBuiltInOne) {
    QTemporaryDir config;
    // The config directory points at an empty temporary one, so the key store starts empty and the
    // built-in server is used.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    SetInternetCheckServer({});
    const QString path = QStringLiteral("/download/obnovlenKavio209.txt");
    EXPECT_EQ(InternetCheckUrl(), QStringLiteral("https://www.kavio.example") + path);
    ASSERT_TRUE(WriteRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Kavio 2.09"),
                                    QStringLiteral("InternetCheckServer"),
                                    QStringLiteral("https://updates.example.net")));
    // A server in the key store takes the place of the built-in one, and SetInternetCheckServer
    // takes the place of both.
    EXPECT_EQ(InternetCheckUrl(), QStringLiteral("https://updates.example.net") + path);
    SetInternetCheckServer(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(InternetCheckUrl(), QStringLiteral("http://127.0.0.1:1") + path);
    SetInternetCheckServer({});
    // The variable is put back as it was, unset if it was unset, so later tests see the real
    // configuration.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(OtprOtchMail, AddressBoxFollowsTheCheckBox) {
    QCheckBox CheckBox_OtprOtchMail;
    QLineEdit Edit_OtchMail;
    // The sequence true, false, true checks enabling, disabling and enabling again from the state
    // the previous call left.
    for (const bool ticked : {true, false, true}) {
        CheckBox_OtprOtchMail.setChecked(ticked);
        CheckBox_OtprOtchMailClick(CheckBox_OtprOtchMail, Edit_OtchMail);
        EXPECT_EQ(Edit_OtchMail.isEnabled(), ticked);
    }
}

} // namespace
