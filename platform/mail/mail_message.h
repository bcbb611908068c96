#pragma once
// Building an e-mail message: the headers with their encoded words, the text
// body and the attachments, as the bytes that go to the SMTP server. Text
// goes out in KOI8-R (body) and Windows-1251 (header words) where those can
// hold it, and in UTF-8 where they cannot; every line ends with CRLF.
#include "core/base/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct MailAttachment {
    QString fileName; // the name the recipient sees (a bare file name)
    QByteArray data;
    QString mimeType; // empty: guessed from the name
};

// Reads a file as an attachment under its own file name; nullopt when it
// cannot be read.
std::optional<MailAttachment> AttachmentFromFile(const QString& path);

struct MailMessage {
    QString senderEmail;
    QString senderName; // display name
    QStringList recipients;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
};

// The text in the charset, or nullopt when the charset cannot hold every
// character of it.
std::optional<QByteArray> EncodeInCharset(const QString& text, const char* charset);

// A header text as it goes out: printable ASCII stays as it is; otherwise
// "Q" encoded words in Windows-1251, or in UTF-8 when Windows-1251 cannot hold
// the text. Control characters become blanks first.
QByteArray EncodeHeaderText(const QString& text);

// A header text with its control characters (line breaks, tabs, ...) replaced
// by blanks and the ends trimmed.
QString CleanHeaderText(const QString& text);

// The addresses of a recipient text: split at ',' and ';', each trimmed; a
// "Name <address>" item gives its address, and an international domain its
// ASCII form. nullopt when an item is not a plain address (control
// characters, blanks, brackets, quotes, a local part outside ASCII, no single
// '@' with text on both sides).
std::optional<QStringList> ParseRecipients(const QString& text);
// Whether the address can go into the envelope as it stands (ASCII only).
bool IsPlainAddress(const QString& address);
// The address with its domain in ASCII form, or empty when it is not a plain
// address.
QString NormalizeAddress(const QString& address);

// The whole message, headers and body, CRLF line ends, ready for DATA.
QByteArray BuildMailMessage(const MailMessage& message, const QDateTime& date = TheClock().currentDateTime());
