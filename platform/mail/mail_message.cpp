/*
 * Builds an outgoing mail as bytes with CRLF line ends: the headers, then either one base64 text
 * part or a multipart/mixed body with the text part and one base64 part per attachment. Header
 * texts are cleaned of controls and go out as plain ASCII, quoted phrases, or Q-encoded words in
 * windows-1251 or UTF-8, with charsets converted through iconv. ParseRecipients splits and checks
 * recipient lists and converts their domains to ASCII, and AttachmentFromFile reads files under a
 * size cap.
 */
#include "platform/mail/mail_message.h"
#include "core/base/file_probe.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrl>

#include <cerrno>
#include <iconv.h>

namespace {
const QByteArray kCrlf("\r\n");

QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Every 76 base64 characters become one line ending in CRLF. Example: 100 bytes give 136
    // characters, a line of 76 and one of 60. Empty data gives an empty result.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + kCrlf;
    return out;
}

bool IsPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Q encoding of one character's bytes (RFC 2047, 4.2).
QByteArray QEncode(const QByteArray& bytes) {
    QByteArray out;
    // '_' is not in the literal set, so a real underscore becomes "=5F" and can't be read as a
    // space; '=' and '?' are escaped the same way. Each escaped byte gets two upper-case hex
    // digits, so 0x0A gives "=0A".
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        if (b == ' ')
            out += '_';
        else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '!' || b == '*' ||
                 b == '+' || b == '-' || b == '/')
            out += char(b);
        else
            out += '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// Encoded words of at most 75 characters, a character never split across two.
QByteArray EncodedWords(const QString& text, const char* charset) {
    const QByteArray prefix = QByteArray("=?") + charset + "?Q?";
    const QByteArray suffix("?=");
    QList<QByteArray> words;
    QByteArray current;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint cp : codePoints) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        // A character the charset can't hold is written as '?', which encodes as "=3F".
        const QByteArray piece = QEncode(EncodeInCharset(one, charset).value_or(QByteArray("?")));
        // The limit counts the prefix and suffix. With UTF-8 the prefix takes 10 and the suffix 2,
        // leaving 63 characters, room for ten two-byte letters of 6 characters each. A word is
        // never closed while it is still empty.
        if (!current.isEmpty() && prefix.size() + current.size() + piece.size() + suffix.size() > 75) {
            words << prefix + current + suffix;
            current.clear();
        }
        current += piece;
    }
    // Empty text still yields one empty encoded word. Words are folded with CRLF and a space, and
    // readers ignore whitespace between adjacent encoded words.
    if (!current.isEmpty() || words.isEmpty())
        words << prefix + current + suffix;
    return words.join("\r\n ");
}

QByteArray RfcDate(const QDateTime& date) {
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc();
    // The offset is in seconds: -18000 gives 300 minutes and the zone "-0500", while +19800 gives
    // "+0530".
    const int minutes = std::abs(offset) / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray RandomToken() {
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// Body text with every line break as CRLF.
QString CrlfText(const QString& text) {
    QString t = text;
    // Breaks are unified to LF before LF becomes CRLF, so an existing CRLF doesn't turn into CR CR
    // LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// The file name of an attachment in a Content-Disposition parameter
// (RFC 2231) and, for older readers, as an encoded word.
QByteArray FileNameParameters(const QString& name) {
    // A folded encoded word can't keep its CRLF and space inside a quoted string, so they are
    // removed. A name with a quote or a backslash is encoded even when it is ASCII.
    QByteArray out = "; filename=\"" +
                     (IsPrintableAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\'))
                          ? name.toLatin1()
                          : EncodedWords(name, "UTF-8").replace("\r\n ", "")) +
                     "\"";
    if (!IsPrintableAscii(name))
        out += ";\r\n filename*=UTF-8''" + name.toUtf8().toPercentEncoding("", "!#$&+^`|");
    return out;
}

// The display name of an address (a phrase): printable ASCII as it stands
// while it holds only atoms, quoted when it holds a character that would
// end or split the address (a comma, a point, brackets, quotes, ...),
// encoded words otherwise.
QByteArray DisplayName(const QString& name) {
    // Text that holds "=?" is encoded, so a reader can't take a literal part of the name for an
    // encoded word.
    if (!IsPrintableAscii(name) || name.contains(QStringLiteral("=?")))
        return EncodeHeaderText(name);
    static const QString kSpecials = QStringLiteral("()<>[]:;@\\,.\"");
    bool special = false;
    for (const QChar c : name)
        special = special || kSpecials.contains(c);
    if (!special)
        return name.toLatin1();
    QByteArray quoted = name.toLatin1();
    quoted.replace("\\", "\\\\");
    quoted.replace("\"", "\\\"");
    return "\"" + quoted + "\"";
}

QString CleanFileName(const QString& name) {
    // Backslashes become slashes, so a Windows path such as C:\docs\a.pdf keeps only a.pdf. An
    // empty result falls back to "attachment".
    QString n = CleanHeaderText(QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    return n.isEmpty() ? QStringLiteral("attachment") : n;
}
} // namespace

std::optional<QByteArray> EncodeInCharset(const QString& text, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray in = text.toUtf8();
    // The output has room for four bytes per UTF-8 input byte plus 16; a conversion that needs
    // more fails and gives nullopt.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Success needs all input consumed and the final flush to pass; that flush writes any
    // shift-reset sequence of a stateful charset. An unknown charset, or a character the charset
    // lacks, gives nullopt.
    const bool ok = r != size_t(-1) && inLeft == 0 && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString CleanHeaderText(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out.trimmed();
}

QByteArray EncodeHeaderText(const QString& text) {
    const QString clean = CleanHeaderText(text);
    if (IsPrintableAscii(clean) && !clean.contains(QStringLiteral("=?")))
        return clean.toLatin1();
    // A text that fits windows-1251 in full, such as Cyrillic, is encoded in it; anything else
    // falls back to UTF-8.
    if (EncodeInCharset(clean, "WINDOWS-1251"))
        return EncodedWords(clean, "windows-1251");
    return EncodedWords(clean, "UTF-8");
}

bool IsPlainAddress(const QString& address) {
    if (address.isEmpty() || address.size() > 254)
        return false;
    for (const QChar c : address) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('(') ||
            c == QLatin1Char(')') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char(',') ||
            c == QLatin1Char(';') || c == QLatin1Char(':') || c == QLatin1Char('"') || c == QLatin1Char('\\') ||
            c.isSpace() || c.category() == QChar::Other_Format || c.category() == QChar::Other_Control)
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one '@' is allowed, and it must be neither first nor last: "a@b" passes, while "@b",
    // "a@" and "a@b@c" don't.
    return at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1;
}

QString NormalizeAddress(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0)
        return {};
    const QString domain = address.mid(at + 1);
    for (const QChar c : domain)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace())
            return {};
    // QUrl::toAce turns an international domain into its ASCII "xn--" form, and an empty result
    // means the domain was refused. The local part stays as typed, so a non-ASCII one fails the
    // final check.
    const QByteArray ace = QUrl::toAce(domain);
    if (ace.isEmpty())
        return {};
    const QString out = address.left(at + 1) + QString::fromLatin1(ace);
    return IsPlainAddress(out) ? out : QString();
}

std::optional<QStringList> ParseRecipients(const QString& text) {
    QStringList out;
    QString all = text;
    all.replace(QLatin1Char(';'), QLatin1Char(','));
    for (const QString& rawItem : all.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Control characters are refused wherever they are, even at the ends.
        for (const QChar c : rawItem)
            if ((c.unicode() < 0x20 && c != QLatin1Char(' ')) || c.unicode() == 0x7F)
                return std::nullopt;
        QString item = rawItem.trimmed();
        if (item.isEmpty())
            continue;
        const qsizetype open = item.lastIndexOf(QLatin1Char('<'));
        if (open >= 0 && item.endsWith(QLatin1Char('>')))
            item = item.mid(open + 1, item.size() - open - 2).trimmed();
        const QString address = NormalizeAddress(item);
        if (address.isEmpty())
            return std::nullopt;
        out << address;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

namespace {
// The largest file the program attaches to a mail.
constexpr qint64 kMaxAttachmentSize = qint64(1) << 28;
} // namespace

std::optional<MailAttachment> AttachmentFromFile(const QString& path) {
    std::optional<QByteArray> data = ReadRegularFile(path, kMaxAttachmentSize);
    if (!data)
        return std::nullopt;
    // 2^28 bytes is 256 MiB. The MIME type is left empty, so BuildMailMessage guesses it from the
    // file name's extension.
    MailAttachment a;
    a.fileName = QFileInfo(path).fileName();
    a.data = std::move(*data);
    return a;
}

QByteArray BuildMailMessage(const MailMessage& message, const QDateTime& date) {
    QByteArray head;
    head += "Date: " + RfcDate(date) + kCrlf;
    const QString name = CleanHeaderText(message.senderName);
    const QByteArray sender = "<" + message.senderEmail.toLatin1() + ">";
    head += "From: " + (name.isEmpty() ? sender : DisplayName(name) + " " + sender) + kCrlf;
    // Recipients go out as Latin-1 without further checks, one per folded line, so they need to be
    // plain ASCII, such as the output of ParseRecipients.
    head += "To: " + message.recipients.join(QStringLiteral(",\r\n ")).toLatin1() + kCrlf;
    head += "Subject: " + EncodeHeaderText(message.subject) + kCrlf;
    const qsizetype at = message.senderEmail.lastIndexOf(QLatin1Char('@'));
    const QByteArray domain = at >= 0 ? message.senderEmail.mid(at + 1).toLatin1() : QByteArray("localhost");
    head += "Message-ID: <" + RandomToken() + "@" + domain + ">" + kCrlf;
    head += "MIME-Version: 1.0" + kCrlf;

    const QString text = CrlfText(message.body);
    QByteArray charset = "koi8-r";
    // KOI8-R is used when the whole body fits it, and UTF-8 otherwise. Base64 keeps either one
    // 7-bit with short lines.
    std::optional<QByteArray> bodyBytes = EncodeInCharset(text, "KOI8-R");
    if (!bodyBytes) {
        charset = "utf-8";
        bodyBytes = text.toUtf8();
    }
    const QByteArray textPart = "Content-Type: text/plain; charset=\"" + charset + "\"" + kCrlf +
                                "Content-Transfer-Encoding: base64" + kCrlf + kCrlf + Base64Lines(*bodyBytes);
    if (message.attachments.isEmpty())
        return head + textPart;

    const QByteArray boundary = "=_kavio_" + RandomToken();
    QByteArray out = head + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrlf + kCrlf +
                     "This is a multi-part message in MIME format." + kCrlf;
    out += "--" + boundary + kCrlf + textPart;
    static const QMimeDatabase mimeDb;
    for (const MailAttachment& a : message.attachments) {
        const QString fileName = CleanFileName(a.fileName);
        QString type = a.mimeType;
        if (type.isEmpty())
            type = mimeDb.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
        // A type that is not printable ASCII, or that holds ';', falls back to
        // application/octet-stream, so it can't add parameters or break the header.
        if (type.isEmpty() || !IsPrintableAscii(type) || type.contains(QLatin1Char(';')))
            type = QStringLiteral("application/octet-stream");
        out += "--" + boundary + kCrlf;
        out += "Content-Type: " + type.toLatin1() + kCrlf;
        out += "Content-Transfer-Encoding: base64" + kCrlf;
        out += "Content-Disposition: attachment" + FileNameParameters(fileName) + kCrlf + kCrlf;
        out += Base64Lines(a.data);
    }
    out += "--" + boundary + "--" + kCrlf;
    return out;
}
