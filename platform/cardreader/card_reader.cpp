#include "platform/cardreader/card_reader.h"

#include "core/base/program_state.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"

#include "platform/dialogs/dialog_service.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <array>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

CardReader::CardReader() = default;

CardReader::~CardReader() { unload(); }

QString CardReaderLibraryPath() {
    return QDir(ThePaths().ExeDir).filePath(QString::fromLatin1(kCardReaderLibraryName));
}

QString CardReaderLibraryFile(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo given(path);
    if (given.isFile())
        return given.absoluteFilePath();
    const QString dir = given.absolutePath();
    const QString name = given.fileName();
    for (const QString& candidate : {dir + QStringLiteral("/lib") + name + QStringLiteral(".so"),
                                     path + QStringLiteral(".so"), path + QStringLiteral(".dll")}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

namespace {

// The reader libraries loaded so far, by file. Every holder (the main window,
// the card dialog, the dish dialog) binds the same loaded copy, and a copy
// stays loaded until the program ends: the main window polls its UL_Request
// at any time, so a dialog that lets go of its holder must not take the code
// away under it. (Two QLibrary objects of one file share one load count that
// the second load does not raise, so unloading either one would unload both.)
QLibrary* LoadedReaderLibrary(const QString& file) {
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    auto it = loaded.find(file);
    if (it != loaded.end())
        return it->second.get();
    auto lib = std::make_unique<QLibrary>(file);
    lib->setLoadHints(QLibrary::PreventUnloadHint);
    if (!lib->load())
        return nullptr;
    return loaded.emplace(file, std::move(lib)).first->second.get();
}
KAVIO_PROGRAM_STATE_KEPT(loaded, "set once for the process: the reader libraries stay loaded");

} // namespace

#ifdef Q_OS_UNIX
namespace {

// Owned by root or by the user running the program, and writable by nobody
// else: anyone else who could write it could run code in the till.
bool OwnedSafely(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return false;
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace
#endif

bool CardReaderFileTrusted(const QString& file) {
#ifdef Q_OS_UNIX
    if (file.isEmpty())
        return false;
    return OwnedSafely(file) && OwnedSafely(QFileInfo(file).absolutePath());
#else
    return !file.isEmpty();
#endif
}

bool CardReader::load() { return load(CardReaderLibraryPath()); }

bool CardReader::load(const QString& path) {
    unload();
    untrusted_ = false;
    // A relative name would let the loader search the system folders: only a
    // library in the program folder is taken.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString file = CardReaderLibraryFile(path);
    if (file.isEmpty())
        return false;
    if (!CardReaderFileTrusted(file)) {
        untrusted_ = true;
        return false;
    }
    QLibrary* lib = LoadedReaderLibrary(file);
    if (lib == nullptr)
        return false;
    auto fn = reinterpret_cast<TUL_Request>(lib->resolve("UL_Request"));
    if (fn == nullptr)
        return false;
    request_ = fn;
    return true;
}

void CardReader::unload() { request_ = nullptr; }

QString CardReader::readCard() {
    if (request_ == nullptr)
        return {};
    std::array<quint16, kCardSerialElements> buffer;
    buffer.fill(32);
    if (request_(0, buffer.data()) != 0)
        return {};
    return SerialToCardCode(buffer.data(), kCardCodeElements);
}

CardReader& MainCardReader() {
    static CardReader reader;
    return reader;
}
KAVIO_PROGRAM_STATE_BY(reader, ResetMainCardReader);

void ResetMainCardReader() { MainCardReader().unload(); }
KAVIO_PROGRAM_RESET(ResetMainCardReader, kResetRankPlatform + 30);

bool CardReaderWanted() {
    const Settings& s = TheSettings();
    return s.IspRFID_BL || (s.IspDK && s.IspRFID_DK);
}

void LoadMainCardReader() {
    if (!CardReaderWanted() || MainCardReader().isBound())
        return;
    if (!MainCardReader().load() && MainCardReader().refusedUntrusted())
        ShowUntrustedCardReaderMessage();
}

void ShowUntrustedCardReaderMessage() {
    MessageRequest request;
    request.caption = QStringLiteral("Kavio");
    request.icon = MsgIcon::Warning;
    request.text = QStringLiteral("Библиотека считывателя карт не загружена: её файл или папка программы "
                                  "принадлежат другому пользователю или доступны для записи другим.\n"
                                  "The card-reader library was not loaded: its file or the program folder "
                                  "belongs to another user or is writable by others.\n%1")
                       .arg(CardReaderLibraryFile(CardReaderLibraryPath()));
    Dialogs().message(request);
}
