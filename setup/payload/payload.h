#pragma once
// The payload of the self-extracting installer: the files it installs, stored
// raw one after another behind the setup program itself, followed by a
// trailer that names each file with its size, mode and SHA-256, and the size
// and SHA-256 of the setup program in front of them. The setup program is the
// first stage (C library only) with the Qt wizard behind it; the trailer
// gives where the wizard starts ("wizardOffset"), and it ends where the files
// begin.
//
// Layout of the file: first stage | wizard | file 0 | file 1 | ... | trailer | footer.
// The trailer is UTF-8 JSON; the footer is the trailer's SHA-256 (32 bytes),
// the trailer's length (8 bytes, little-endian) and the tag "KAVIOSFX".
#include <QByteArray>
#include <QList>
#include <QString>

struct PayloadEntry {
    QString name;      // the file's name in the installation folder
    qint64 size = 0;   // bytes
    int mode = 0644;   // permission bits of the installed file
    QByteArray sha256; // 32 bytes
    qint64 offset = 0; // where its bytes start in the setup file
};

struct Payload {
    qint64 programSize = 0;   // the setup program in front of the files
    qint64 wizardOffset = 0;  // where its wizard starts (0: no first stage)
    QByteArray programSha256; // 32 bytes
    QList<PayloadEntry> entries;
    qint64 totalSize() const; // bytes of all files
};

// Why a setup file cannot be used.
enum class PayloadError { None, CannotRead, NoTrailer, BadTrailer, ProgramChanged, FileChanged };

struct PayloadCheck {
    PayloadError error = PayloadError::None;
    QString entryName; // the damaged file, for FileChanged
    bool ok() const { return error == PayloadError::None; }
};

// A name fit for one file of the installation folder: not empty, not "." or
// "..", no separator and no control character.
bool IsPlainFileName(const QString& name);
// A name fit for one file of the payload: a plain file name, or a path of at
// most kMaxPayloadDepth plain names joined by "/" (a file in a folder of the
// installation folder, such as "help/ru/index.html"): never absolute, never
// "." or "..", no empty part.
inline constexpr int kMaxPayloadDepth = 3;
bool IsPayloadName(const QString& name);

// Reads the trailer of a setup file and checks that the sizes add up to the
// file (no SHA-256 yet). On failure `check` says why.
bool ReadPayload(const QString& setupFile, Payload& payload, PayloadCheck& check);

// Reads the trailer and checks the SHA-256 of the program and of every file.
PayloadCheck VerifyPayload(const QString& setupFile, Payload& payload);

// The bytes of one file of a verified payload; empty (and *ok false) when
// they cannot be read or no longer match their SHA-256.
QByteArray ReadPayloadEntry(const QString& setupFile, const PayloadEntry& entry, bool* ok);

// One file to pack: its name in the installation folder and where it is now.
struct PackInput {
    QString name;
    QString path;
};

// Writes `output`: the program file (with the wizard behind it, when one is
// given), every input in order, the trailer and the footer. Modes come from
// the inputs (executable or not). Returns an empty text on success, else what
// went wrong.
QString WriteSetupFile(const QString& program, const QList<PackInput>& inputs, const QString& output,
                       const QString& wizard = {});
