#pragma once
// A home folder of its own for a test: HOME and the XDG folders point into a
// temporary folder, whose user-dirs.dirs names the documents and desktop
// folders as a desktop does ("Documents" and "Desktop" unless given), so that
// what the program saves there (the workbooks of the reports) lands in it.
// The documents folder is made unless `makeDocuments` is false. The old
// values come back when it goes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

class DocumentsHome {
public:
    explicit DocumentsHome(const QString& documents = QStringLiteral("Documents"),
                           const QString& desktop = QStringLiteral("Desktop"), bool makeDocuments = true) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            saved_.append({name, qgetenv(name)});
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/.local/share").toUtf8());
        QDir(home_.path()).mkpath(".config");
        if (makeDocuments)
            QDir(home_.path()).mkpath(documents);
        QFile dirs(home_.path() + "/.config/user-dirs.dirs");
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/%1\"\nXDG_DESKTOP_DIR=\"$HOME/%2\"\n")
                           .arg(documents, desktop)
                           .toUtf8());
    }
    ~DocumentsHome() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    DocumentsHome(const DocumentsHome&) = delete;
    DocumentsHome& operator=(const DocumentsHome&) = delete;

    bool isValid() const { return home_.isValid(); }
    QString path() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QList<QPair<const char*, QByteArray>> saved_;
};
