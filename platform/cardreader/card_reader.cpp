#include "platform/cardreader/card_reader.h"

#include "core/model/paths.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"

#include <QDir>
#include <QLibrary>
#include <array>

CardReader::CardReader() = default;

CardReader::~CardReader() { unload(); }

QString CardReaderLibraryPath() {
    return QDir(P().ExeDir).filePath(QString::fromLatin1(kCardReaderLibraryName));
}

bool CardReader::load() { return load(CardReaderLibraryPath()); }

bool CardReader::load(const QString& path) {
    unload();
    // A relative name would let the loader search the system folders: only a
    // library in the program folder is taken.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load()) return false;
    auto fn = reinterpret_cast<TUL_Request>(lib->resolve("UL_Request"));
    if (fn == nullptr) {
        lib->unload();
        return false;
    }
    library_ = std::move(lib);
    request_ = fn;
    return true;
}

void CardReader::unload() {
    request_ = nullptr;
    if (library_) {
        library_->unload();
        library_.reset();
    }
}

QString CardReader::readCard() {
    if (request_ == nullptr) return {};
    std::array<quint16, kCardSerialElements> buffer;
    buffer.fill(32);
    if (request_(0, buffer.data()) != 0) return {};
    return SerialToCardCode(buffer.data(), kCardCodeElements);
}

CardReader& MainCardReader() {
    static CardReader reader;
    return reader;
}

void ResetMainCardReader() { MainCardReader().unload(); }

bool CardReaderWanted() {
    const Settings& s = S();
    return s.IspRFID_BL || (s.IspDK && s.IspRFID_DK);
}

void LoadMainCardReader() {
    if (!CardReaderWanted() || MainCardReader().isBound()) return;
    MainCardReader().load();
}
