/*
 * Tests the building of plain-text mail messages: encoded header words and how they fold, quoting
 * of the sender's name, parsing of recipient lists, choice of body charset with CRLF line ends,
 * and multipart messages with attachments. Each test builds its input, calls EncodeHeaderText,
 * ParseRecipients or BuildMailMessage, and compares the bytes that come back. Two helpers work on
 * those bytes. OnlyCrlf checks every line break in the whole message. Header pulls one header's
 * value out of the block before the first blank line.
 */
#include "platform/mail/mail_message.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

// Every line break of the bytes is CRLF.
bool OnlyCrlf(const QByteArray& bytes) {
    // A lone LF, or a CR that is not followed by LF, fails the check. For example "a\r\nb" passes,
    // "a\nb" fails at index 1, and a trailing "\r" fails because nothing follows it.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
    }
    return true;
}

// The search covers only the part before the first CRLF CRLF. Lines are split on LF, so trimmed()
// drops the CR left at the end of each one; a folded header gives back only its first physical
// line.
QByteArray Header(const QByteArray& message, const QByteArray& name) {
    const qsizetype end = message.indexOf("\r\n\r\n");
    for (const QByteArray& line : message.left(end).split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    return {};
}

TEST(MailHeaders, TextIsEncodedInTheNarrowestCharsetThatHoldsIt) {
    struct Case {
        QString text;
        QByteArray expected;
    };
    // ASCII text stays as it is; text that Windows-1251 can hold becomes a windows-1251 Q word;
    // anything else becomes UTF-8. CR, LF and tabs turn into spaces, and plain text that merely
    // looks like an encoded word is itself encoded so that its "=" and "?" get escaped.
    const Case cases[] = {
        {QStringLiteral("Daily report"), "Daily report"},
        {QStringLiteral("Чек"), "=?windows-1251?Q?=D7=E5=EA?="},
        {QStringLiteral("Чек №5"), "=?windows-1251?Q?=D7=E5=EA_=B95?="},
        // No Windows-1251 letter for these: UTF-8 words instead.
        {QStringLiteral("Чек 日本"), "=?UTF-8?Q?=D0=A7=D0=B5=D0=BA_=E6=97=A5=E6=9C=AC?="},
        // Line breaks and tabs never reach the header.
        {QStringLiteral("Report\r\nBcc: all@example.org"), "Report  Bcc: all@example.org"},
        {QStringLiteral("a=?b?="), "=?windows-1251?Q?a=3D=3Fb=3F=3D?="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeHeaderText(c.text), c.expected) << c.text.toStdString();
}

TEST(MailHeaders, LongTextIsFoldedIntoShortWords) {
    // There are 40 + 1 + 40 characters. Each Cyrillic letter takes three characters in the Q form,
    // so 40 of them alone come to 120 characters, more than one 75-character word can hold, and
    // the text must fold over several lines.
    const QString subject = QString(40, QChar(0x0416)) + QStringLiteral(" ") + QString(40, QChar(0x044F));
    const QByteArray encoded = EncodeHeaderText(subject);
    const QList<QByteArray> words = encoded.split('\n');
    EXPECT_GT(words.size(), 2);
    // Each piece, with its CRLF and leading space trimmed, must be a complete windows-1251 encoded
    // word of at most 75 characters.
    for (QByteArray w : words) {
        w = w.trimmed();
        EXPECT_LE(w.size(), 75) << w.constData();
        EXPECT_TRUE(w.startsWith("=?windows-1251?Q?") && w.endsWith("?=")) << w.constData();
    }
    EXPECT_TRUE(OnlyCrlf(encoded));
}

TEST(MailHeaders, TheSendersNameNeverSplitsItsAddress) {
    struct Case {
        const char* name;
        const char* from;
    } const cases[] = {
        {"Cafe Roma", "Cafe Roma <cafe@example.org>"},
        {"Bar, Grill & Co.", "\"Bar, Grill & Co.\" <cafe@example.org>"},
        {"Joe \"The Roma\" <Ltd>", "\"Joe \\\"The Roma\\\" <Ltd>\" <cafe@example.org>"},
        {"Back\\slash", "\"Back\\\\slash\" <cafe@example.org>"},
    };
    // A plain name stays bare. A name with commas or "&" is quoted, and inside the quotes each
    // quote mark and backslash gets a backslash in front of it, so the address in angle brackets
    // stays whole.
    for (const Case& c : cases) {
        MailMessage m;
        m.senderEmail = QStringLiteral("cafe@example.org");
        m.senderName = QString::fromUtf8(c.name);
        m.recipients = {QStringLiteral("guest@example.org")};
        EXPECT_EQ(Header(BuildMailMessage(m), "From"), QByteArray(c.from)) << c.name;
    }
}

TEST(MailRecipients, OnlyPlainAddressesPass) {
    struct Case {
        QString text;
        std::optional<QStringList> expected;
    };
    // Commas and semicolons both separate addresses and the spaces around them are trimmed. A
    // display name with angle brackets yields only the address, and a non-ASCII domain comes back
    // in its ASCII-compatible form. Any line break, space, text after the brackets, missing or
    // doubled "@", or empty local part gives nullopt rather than part of a list, and so does a
    // text made only of separators.
    const Case cases[] = {
        {QStringLiteral(" guest@example.org "), QStringList{"guest@example.org"}},
        {QStringLiteral("a@example.org, b@example.org;c@example.org"),
         QStringList{"a@example.org", "b@example.org", "c@example.org"}},
        {QStringLiteral("Иван Петров <ivan@example.org>"), QStringList{"ivan@example.org"}},
        {QStringLiteral("заказ@кафе.рф"), std::nullopt}, // the local part must be ASCII
        {QStringLiteral("order@кафе.рф"), QStringList{"order@xn--80akn5b.xn--p1ai"}},
        {QStringLiteral("a@example.org\r\nRCPT TO:<x@evil.org>"), std::nullopt},
        {QStringLiteral("a@example.org\n"), std::nullopt},
        {QStringLiteral("a b@example.org"), std::nullopt},
        {QStringLiteral("<a@example.org> x"), std::nullopt},
        {QStringLiteral("no-at-sign"), std::nullopt},
        {QStringLiteral("a@@example.org"), std::nullopt},
        {QStringLiteral("@example.org"), std::nullopt},
        {QStringLiteral(" , ; "), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRecipients(c.text), c.expected) << c.text.toStdString();
}

TEST(MailBody, CharsetFollowsTheTextAndLinesEndInCrlf) {
    struct Case {
        QString body;
        QByteArray charset;
        QByteArray bytes;
    };
    // A bare LF, a bare CR and the pair "\r\r" each become CRLF, so the first body gets three line
    // ends. KOI8-R is chosen when it holds every character, and UTF-8 otherwise.
    const Case cases[] = {
        {QStringLiteral("Спасибо\nза визит\r\rЖдём"), "koi8-r",
         *EncodeInCharset(QStringLiteral("Спасибо\r\nза визит\r\n\r\nЖдём"), "KOI8-R")},
        // KOI8-R has no "é" and no "№": the body goes out in UTF-8.
        {QStringLiteral("Café №1\n"), "utf-8", QStringLiteral("Café №1\r\n").toUtf8()},
    };
    for (const Case& c : cases) {
        MailMessage m;
        m.senderEmail = QStringLiteral("cafe@example.org");
        m.recipients = {QStringLiteral("guest@example.org")};
        m.subject = QStringLiteral("x");
        m.body = c.body;
        const QByteArray built = BuildMailMessage(m);
        EXPECT_TRUE(OnlyCrlf(built));
        EXPECT_EQ(Header(built, "Content-Type"), "text/plain; charset=\"" + c.charset + "\"");
        // The body begins after the first blank line. Its base64 is wrapped over CRLF-ended lines,
        // so those breaks are removed before decoding back to the expected charset bytes.
        const QByteArray b64 = built.mid(built.indexOf("\r\n\r\n") + 4).replace("\r\n", "");
        EXPECT_EQ(QByteArray::fromBase64(b64), c.bytes) << c.body.toStdString();
    }
}

TEST(MailBody, AttachmentsGoInAMultipartMessage) {
    MailMessage m;
    m.senderEmail = QStringLiteral("cafe@example.org");
    m.senderName = QStringLiteral("Кафе\r\n\"Ромашка\"");
    m.recipients = {QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
    m.subject = QStringLiteral("Report");
    m.body = QStringLiteral("See the file.");
    QByteArray data;
    // Taking i from 0 to 299 wraps around the char range, so the data holds every byte value, CR
    // and LF included; none of them may reach the message unencoded.
    for (int i = 0; i < 300; ++i)
        data += char(i);
    // The name carries a relative directory prefix, and only the file's own name may appear in the
    // message.
    m.attachments = {{QStringLiteral("..\\Закрытие 15.12.2026.xlsx"), data, {}}};
    const QByteArray built = BuildMailMessage(m);
    EXPECT_TRUE(OnlyCrlf(built));
    EXPECT_TRUE(Header(built, "Content-Type").startsWith("multipart/mixed; boundary=\"=_kavio_"));
    // The CR LF in the sender's name become spaces, as they do in a subject, and the quote marks
    // are carried inside the encoded word instead of being quoted.
    EXPECT_EQ(Header(built, "From"), "=?windows-1251?Q?=CA=E0=F4=E5__=22=D0=EE=EC=E0=F8=EA=E0=22?= <cafe@example.org>");
    // Several recipients are folded onto continuation lines that begin with a space.
    EXPECT_TRUE(built.contains("To: a@example.org,\r\n b@example.org\r\n"));
    EXPECT_TRUE(built.contains("Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\r\n"));
    // Only the bare name, with the RFC 2231 form beside the encoded word.
    EXPECT_TRUE(built.contains("filename*=UTF-8''%D0%97%D0%B0%D0%BA%D1%80%D1%8B%D1%82%D0%B8%D0%B5%2015.12.2026.xlsx"));
    // No ".." may appear anywhere in the message, so the directory prefix was dropped.
    EXPECT_FALSE(built.contains(".."));
    // No line may pass the 998-byte limit, which covers the base64 attachment lines and the long
    // filename parameter as well.
    for (const QByteArray& line : built.split('\n'))
        EXPECT_LE(line.size(), 998);
}

} // namespace
