/*
 * Reads, checks and writes the installer's layout: the program (first stage, then an optional
 * wizard), the payload files back to back, a compact JSON trailer describing them, and a footer
 * holding the trailer's SHA-256, its little-endian 64-bit length and the tag. WriteSetupFile
 * produces this layout. ReadPayload walks it backwards from the footer and derives each file's
 * offset. VerifyPayload then hashes the program and every file, and ReadPayloadEntry hashes one
 * file again as it reads it.
 */
#include "setup/payload/payload.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>

namespace {
constexpr char kTag[] = "KAVIOSFX";
constexpr qint64 kTagSize = 8;
// Hash, length and tag: 32 + 8 + 8 = 48 bytes at the very end of the file.
constexpr qint64 kFooterSize = 32 + 8 + kTagSize;
// A trailer longer than this is not one of ours.
constexpr qint64 kMaxTrailer = 1 << 20;
constexpr qint64 kChunk = 1 << 20;

// SHA-256 of `size` bytes of `file` from `offset`; empty when they cannot be read.
QByteArray HashRange(QFile& file, qint64 offset, qint64 size) {
    if (!file.seek(offset))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 left = size;
    while (left > 0) {
        const QByteArray chunk = file.read(std::min(left, kChunk));
        // A short or failed read returns an empty array, which never equals a 32-byte digest, so
        // callers see a mismatch.
        if (chunk.isEmpty())
            return {};
        hash.addData(chunk);
        left -= chunk.size();
    }
    return hash.result();
}

// Lets each check record its error and return false in one statement.
bool Fail(PayloadCheck& check, PayloadError error) {
    check.error = error;
    return false;
}
} // namespace

qint64 Payload::totalSize() const {
    qint64 total = 0;
    for (const PayloadEntry& e : entries)
        total += e.size;
    return total;
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

bool IsPayloadName(const QString& name) {
    // Each '/' part must itself be plain, so "bin/kavio" passes, while "a//b", "../x" and a
    // trailing '/' fail on an empty or dotted part; more than kMaxPayloadDepth parts also fails.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > kMaxPayloadDepth)
        return false;
    return std::all_of(parts.begin(), parts.end(), IsPlainFileName);
}

bool ReadPayload(const QString& setupFile, Payload& payload, PayloadCheck& check) {
    // Both outputs are reset first, so a failure leaves no entries from an earlier call.
    payload = Payload{};
    check = PayloadCheck{};
    QFile file(setupFile);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(check, PayloadError::CannotRead);
    const qint64 fileSize = file.size();
    if (fileSize < kFooterSize || !file.seek(fileSize - kFooterSize))
        return Fail(check, PayloadError::NoTrailer);
    const QByteArray footer = file.read(kFooterSize);
    if (footer.size() != kFooterSize || footer.right(kTagSize) != QByteArray(kTag, kTagSize))
        return Fail(check, PayloadError::NoTrailer);
    const QByteArray trailerHash = footer.left(32);
    const qint64 trailerSize = qFromLittleEndian<qint64>(footer.constData() + 32);
    // Bounding the size by the room before the footer keeps trailerStart from going negative: a
    // 1000-byte file with a 200-byte trailer puts it at 1000 - 48 - 200 = 752.
    if (trailerSize <= 0 || trailerSize > kMaxTrailer || trailerSize > fileSize - kFooterSize)
        return Fail(check, PayloadError::BadTrailer);
    const qint64 trailerStart = fileSize - kFooterSize - trailerSize;
    if (!file.seek(trailerStart))
        return Fail(check, PayloadError::CannotRead);
    const QByteArray trailer = file.read(trailerSize);
    if (trailer.size() != trailerSize || QCryptographicHash::hash(trailer, QCryptographicHash::Sha256) != trailerHash)
        return Fail(check, PayloadError::BadTrailer);

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(trailer, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return Fail(check, PayloadError::BadTrailer);
    const QJsonObject root = doc.object();
    // A default of -1 makes a missing size fail the checks below; a missing wizardOffset reads as
    // 0.
    payload.programSize = qint64(root.value(QStringLiteral("programSize")).toDouble(-1));
    payload.programSha256 = QByteArray::fromHex(root.value(QStringLiteral("programSha256")).toString().toLatin1());
    payload.wizardOffset = qint64(root.value(QStringLiteral("wizardOffset")).toDouble(0));
    qint64 offset = payload.programSize;
    // The wizard must start inside the program: with programSize 1000, an offset of 600 passes and
    // 1000 fails; the max with 1 lets the default 0 pass even for an empty program.
    if (offset < 0 || payload.programSha256.size() != 32 || payload.wizardOffset < 0 ||
        payload.wizardOffset >= std::max<qint64>(offset, 1))
        return Fail(check, PayloadError::BadTrailer);
    QStringList names;
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        PayloadEntry e;
        e.name = o.value(QStringLiteral("name")).toString();
        e.size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
        e.mode = o.value(QStringLiteral("mode")).toInt(-1);
        e.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        // Duplicate names, negative sizes, modes outside 0..0777 and digests that are not 32 bytes
        // reject the whole trailer.
        if (!IsPayloadName(e.name) || names.contains(e.name) || e.size < 0 || e.mode < 0 || e.mode > 0777 ||
            e.sha256.size() != 32)
            return Fail(check, PayloadError::BadTrailer);
        names << e.name;
        // Offsets follow from order and size alone: with programSize 5000 and sizes 100 and 200,
        // the files start at 5000 and 5100 and end at 5300.
        e.offset = offset;
        offset += e.size;
        payload.entries << e;
    }
    // The files fill exactly the room between the program and the trailer.
    if (payload.entries.isEmpty() || offset != trailerStart)
        return Fail(check, PayloadError::BadTrailer);
    return true;
}

PayloadCheck VerifyPayload(const QString& setupFile, Payload& payload) {
    PayloadCheck check;
    if (!ReadPayload(setupFile, payload, check))
        return check;
    QFile file(setupFile);
    if (!file.open(QIODevice::ReadOnly)) {
        check.error = PayloadError::CannotRead;
        return check;
    }
    // The program digest covers the first stage and the wizard together, as WriteSetupFile hashed
    // them.
    if (HashRange(file, 0, payload.programSize) != payload.programSha256) {
        check.error = PayloadError::ProgramChanged;
        return check;
    }
    for (const PayloadEntry& e : payload.entries)
        if (HashRange(file, e.offset, e.size) != e.sha256) {
            check.error = PayloadError::FileChanged;
            check.entryName = e.name;
            return check;
        }
    return check;
}

QByteArray ReadPayloadEntry(const QString& setupFile, const PayloadEntry& entry, bool* ok) {
    *ok = false;
    QFile file(setupFile);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(entry.offset))
        return {};
    QByteArray bytes = file.read(entry.size);
    // The bytes are checked against the entry's digest on every read, independent of any earlier
    // VerifyPayload.
    if (bytes.size() != entry.size || QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != entry.sha256)
        return {};
    *ok = true;
    return bytes;
}

QString WriteSetupFile(const QString& program, const QList<PackInput>& inputs, const QString& output,
                       const QString& wizard) {
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write %1").arg(output);
    // Appends a file to the output; its bytes go into `hash` and count in `size`.
    auto append = [&out](const QString& path, QCryptographicHash& hash, qint64* size) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(kChunk);
            // An empty read before the end is a read error; reaching the end stops the loop
            // normally.
            if (chunk.isEmpty() && !in.atEnd())
                return false;
            hash.addData(chunk);
            if (out.write(chunk) != chunk.size())
                return false;
            *size += chunk.size();
        }
        return true;
    };
    auto copy = [&append](const QString& path, QByteArray* sha, qint64* size) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        *size = 0;
        if (!append(path, hash, size))
            return false;
        *sha = hash.result();
        return true;
    };
    QJsonObject root;
    QByteArray sha;
    qint64 size = 0;
    {
        // The program in front: the first stage and the wizard behind it.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!append(program, hash, &size))
            return QStringLiteral("cannot copy %1").arg(program);
        if (!wizard.isEmpty()) {
            // The wizard's offset is the program size so far, recorded before the wizard's bytes
            // are added to it.
            root.insert(QStringLiteral("wizardOffset"), double(size));
            if (!append(wizard, hash, &size))
                return QStringLiteral("cannot copy %1").arg(wizard);
        }
        sha = hash.result();
    }
    // Here size covers the whole program, first stage and wizard; after this, copy() reuses it for
    // each file.
    root.insert(QStringLiteral("programSize"), double(size));
    root.insert(QStringLiteral("programSha256"), QString::fromLatin1(sha.toHex()));
    QJsonArray files;
    for (const PackInput& input : inputs) {
        if (!IsPayloadName(input.name))
            return QStringLiteral("not a file name: %1").arg(input.name);
        if (!copy(input.path, &sha, &size))
            return QStringLiteral("cannot copy %1").arg(input.path);
        const bool executable = QFileInfo(input.path).isExecutable();
        QJsonObject o;
        o.insert(QStringLiteral("name"), input.name);
        o.insert(QStringLiteral("size"), double(size));
        // Only the input's executable bit is kept, as mode 0755 or 0644.
        o.insert(QStringLiteral("mode"), executable ? 0755 : 0644);
        o.insert(QStringLiteral("sha256"), QString::fromLatin1(sha.toHex()));
        files.append(o);
    }
    root.insert(QStringLiteral("files"), files);
    const QByteArray trailer = QJsonDocument(root).toJson(QJsonDocument::Compact);
    QByteArray footer = QCryptographicHash::hash(trailer, QCryptographicHash::Sha256);
    char length[8];
    // Little-endian, to match qFromLittleEndian in ReadPayload.
    qToLittleEndian<qint64>(trailer.size(), length);
    footer.append(length, 8);
    footer.append(kTag, kTagSize);
    if (out.write(trailer) != trailer.size() || out.write(footer) != footer.size())
        return QStringLiteral("cannot write %1").arg(output);
    out.close();
    // Set after closing, so the produced installer can be run directly.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return {};
}
