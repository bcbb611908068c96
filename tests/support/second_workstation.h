#pragma once
// A second workstation of a database test: a connection of its own straight
// to the test server, on which the test writes what that workstation's
// program would write, each batch in one committed transaction.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// Adds the connection `name` on `dbFile` of the test server (at `port`, or
// the server's own port when 0) and opens it; false when it did not open.
inline bool OpenWorkstationConnection(const QString& name, const QString& dbFile, int port = 0) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setHostName(qEnvironmentVariable("KAVIO_FB_HOST"));
    db.setPort(port > 0 ? port : qEnvironmentVariable("KAVIO_FB_PORT").toInt());
    db.setDatabaseName(dbFile);
    db.setUserName(qEnvironmentVariable("KAVIO_FB_USER"));
    db.setPassword(qEnvironmentVariable("KAVIO_FB_PASSWORD"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db.open();
}

class SecondWorkstation {
public:
    // Opens the connection on `dbFile` of the server the test variables name.
    explicit SecondWorkstation(const QString& dbFile, const QString& name = QStringLiteral("second_ws")) : name_(name) {
        opened_ = OpenWorkstationConnection(name_, dbFile);
        EXPECT_TRUE(opened_) << QSqlDatabase::database(name_, false).lastError().text().toStdString();
    }
    ~SecondWorkstation() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    SecondWorkstation(const SecondWorkstation&) = delete;
    SecondWorkstation& operator=(const SecondWorkstation&) = delete;

    // The statements in one transaction, committed; false (with a test
    // failure) when one of them failed.
    bool write(const QStringList& statements) {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (!opened_ || !db.transaction()) {
            ADD_FAILURE() << "the second workstation has no connection";
            return false;
        }
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                ADD_FAILURE() << q.lastError().text().toStdString() << " [" << sql.toStdString() << "]";
                db.rollback();
                return false;
            }
        }
        const bool committed = db.commit();
        EXPECT_TRUE(committed) << db.lastError().text().toStdString();
        return committed;
    }

private:
    QString name_;
    bool opened_ = false;
};

} // namespace testsupport
