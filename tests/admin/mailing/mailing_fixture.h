/*
 * Gives the mailing tests a shared fixture that resets program state into a temporary program
 * folder, loads built-in language table 0 as the UI lines, and installs scripted dialogs. It also
 * points the mail settings at a loopback SMTP test server. The suite creates test certificates
 * once. Each test may start the server with startServer, which also sets the port, and then read
 * the received recipients back. holder adds discount-card holders to the model, and Day turns a
 * date into the day number they use.
 */
#pragma once
// What the mailing tests share: fresh program state in a program folder of
// their own, the Russian UI lines, scripted dialogs, the mail settings of the
// loopback TLS SMTP server of the e-mail tests (started on demand) and card
// holders put into the model.
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/mail/mail_sender.h"
#include "shell/lang/lang.h"
#include "support/reset_state.h"
#include "support/smtp_test_server.h"
#include "support/test_certificates.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QJsonArray>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Lets googletest print a QString in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class MailingTest : public ::testing::Test {
protected:
    // The certificates are made once per suite and live in static raw pointers until
    // TearDownTestSuite deletes them. SetUp fails each test if creating them reported an error.
    static void SetUpTestSuite() {
        certDir_ = new QTemporaryDir;
        certs_ = new TestCertificates(MakeTestCertificates(certDir_->path()));
    }
    static void TearDownTestSuite() {
        delete certs_;
        delete certDir_;
        certs_ = nullptr;
        certDir_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(certs_->error.isEmpty()) << certs_->error.toStdString();
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        // The folder is set after the state reset and before the local config reset, so the config
        // is reset while the folder is already the test's own.
        SetExeDir(dir.path());
        ResetLocalConfig();
        const QStringList table = BuiltInLangTable(0);
        // Any line number outside the table gives an empty string.
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        dialogs = std::make_unique<ScriptedDialogService>();
        Settings& s = TheSettings();
        s.IspolZvuk = false;
        // The port is not known until the server is up, so startServer fills it in.
        s.PNHost = QStringLiteral("127.0.0.1");
        s.PNLogin = QString::fromLatin1(kUser);
        s.PNParol = QString::fromLatin1(kPassword);
        s.PNEmail = QString::fromLatin1(kUser);
        s.Name_Zavd = QStringLiteral("Кафе Ромашка");
        SetMailCaFile(certs_->caCert);
    }
    void TearDown() override {
        // The server is stopped before the CA file is cleared and the dialogs are released.
        server.reset();
        SetMailCaFile({});
        dialogs.reset();
        ResetProgramState();
    }

    // The server, with the mail settings pointed at it.
    bool startServer() {
        server = std::make_unique<SmtpTestServer>();
        const bool up = server->start(SmtpTestServer::Mode::ImplicitTls, certs_->serverCert, certs_->serverKey,
                                      QString::fromLatin1(kUser), QString::fromLatin1(kPassword),
                                      dir.path() + QStringLiteral("/received"));
        EXPECT_TRUE(up) << server->error().toStdString();
        // The port is copied even when start failed, and the result is returned for the test to
        // check.
        TheSettings().PNPort = server->port();
        return up;
    }
    // The addresses the server received mail for, in order.
    QStringList recipients() const {
        QStringList out;
        // Envelopes are numbered from 1 to count. With no server the list stays empty.
        for (int i = 1; server && i <= server->count(); ++i)
            for (const auto& to : server->envelope(i)[QStringLiteral("to")].toArray())
                out << to.toString();
        return out;
    }

    // Counts days from 1899-12-30. For example, 1899-12-31 gives 1.
    static qint32 Day(const QDate& d) { return qint32(QDate(1899, 12, 30).daysTo(d)); }

    AListKlSkid& holder(const QString& name, const QString& email, qint32 datRas = 0, qint32 dr = 0) {
        auto h = std::make_unique<AListKlSkid>();
        h->FIO = name;
        // The code is 10000 plus the number of holders already in the model, so successive holders
        // get 10000, 10001 and so on.
        h->Kod = QString::number(10000 + TheModel().ListKlSkid.size());
        h->Email = email;
        h->DatRas = datRas;
        h->DR = dr;
        TheModel().ListKlSkid.push_back(std::move(h));
        // The reference points into an element owned by the model and stays usable as long as that
        // element remains in the list.
        return *TheModel().ListKlSkid.back();
    }

    QStringList messageTexts() const {
        QStringList out;
        for (const MessageRequest& m : dialogs->messages)
            out << m.text.trimmed();
        return out;
    }

    static constexpr const char* kUser = "cafe@example.org";
    static constexpr const char* kPassword = "S3cret-pass!word";
    static inline QTemporaryDir* certDir_ = nullptr;
    static inline TestCertificates* certs_ = nullptr;
    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<SmtpTestServer> server;
};
