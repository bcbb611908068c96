/*
 * MakeTestCertificates sets all five output paths inside `dir` first, so the struct names them
 * even when a step fails. It then writes the server's extension file and runs the openssl steps in
 * order through RunOpenssl, which puts the command line, the tool's stderr and Qt's process error
 * into `error`. The first step that fails ends the run, so later files are never made and `error`
 * is left non-empty. Callers tell success from failure only by whether `error` is empty.
 */
#pragma once
// Certificates made at test time with the openssl tool: a test authority, a
// server certificate it signed for 127.0.0.1 and localhost, and a self-signed
// "rogue" certificate for the same names that nobody trusts.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct TestCertificates {
    QString caCert;
    QString serverCert, serverKey;
    QString rogueCert, rogueKey;
    QString error; // empty when all were made
};

// The tool gets up to 30 s to finish. A timeout, a crash and a non-zero exit code all count as
// failure. The message joins the arguments with spaces, then adds stderr and errorString back to
// back with no separator.
inline bool RunOpenssl(const QString& dir, const QStringList& args, QString& error) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("openssl %1: %2%3")
                    .arg(args.join(' '), QString::fromUtf8(p.readAllStandardError()), p.errorString());
        return false;
    }
    return true;
}

inline TestCertificates MakeTestCertificates(const QString& dir) {
    TestCertificates c;
    QDir d(dir);
    c.caCert = d.filePath("ca.pem");
    c.serverCert = d.filePath("server.pem");
    c.serverKey = d.filePath("server.key");
    c.rogueCert = d.filePath("rogue.pem");
    c.rogueKey = d.filePath("rogue.key");
    QFile ext(d.filePath("server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        c.error = QStringLiteral("cannot write server.ext");
        return c;
    }
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The order matters. Steps one and two make ca.key, ca.pem and server.csr, and step three
    // needs all of them. The rogue step stands apart. The relative names resolve in `dir` because
    // RunOpenssl makes it the working directory, and -CAcreateserial also leaves its serial file
    // there.
    const QList<QStringList> steps = {
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Kavio Test Authority",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"},
        QStringList{"req"} + ec + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
        QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                    "server.pem", "-days", "2", "-extfile", "server.ext"},
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "rogue.key", "-out", "rogue.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1,DNS:localhost"},
    };
    for (const QStringList& step : steps)
        if (!RunOpenssl(dir, step, c.error))
            return c;
    return c;
}
