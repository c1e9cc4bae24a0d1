// The bytes of a message: header block, recipient lists, body encodings and MIME layout.
#include "extras/mail/CBase64Codec.h"
#include "extras/mail/CMailMessage.h"
#include "extras/mail/HeaderEncoding.h"
#include "extras/mail/MailSink.h"
#include "extras/mail/QuotedPrintable.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

// Googletest picks up this overload to print QByteArray values in failure messages as quoted text.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

namespace {

// The header block with its Date line (checked for its form) replaced by "Date: *".
QByteArray headerWithoutDate(const CMailMessage& message) {
    // The Date line depends on the clock, so its form is checked here and then replaced, which
    // lets whole header blocks be compared exactly.
    QString header = QString::fromUtf8(message.GetHeader());
    static const QRegularExpression date(QStringLiteral(
        "Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} [+-]\\d{4}\r\n"));
    // The expectation sits inside the helper, so a missing or malformed Date line fails the
    // calling test.
    EXPECT_TRUE(header.contains(date)) << header.toStdString();
    return header.replace(date, QStringLiteral("Date: *\r\n")).toUtf8();
}

// What goes between DATA and the end of data, dots stuffed as on the wire.
QByteArray wireContent(const CMailMessage& message) {
    // Content written to the stuffing sink reaches the byte sink with its leading dots doubled.
    ByteArraySink bytes;
    DotStuffingSink stuffed(bytes);
    EXPECT_TRUE(message.WriteContent(stuffed));
    return bytes.bytes();
}

QByteArray bodyOf(const QByteArray& content) {
    return content.mid(content.indexOf("\r\n\r\n") + 4);
}

// Bcc recipients are added but are expected to be left out of the header, as the next test shows.
CMailMessage addressedMessage() {
    CMailMessage message;
    message.SetFrom(CMailAddress(QStringLiteral("Jane Doe"), QStringLiteral("kestrix@localhost")));
    message.AddRecipients(QStringLiteral("Friend One <one@example.com>, two@example.com"),
                          CMailMessage::To);
    message.AddRecipients(QStringLiteral("hidden@example.com"), CMailMessage::Bcc);
    message.SetSubject(QStringLiteral("Hello"));
    return message;
}

TEST(MailHeader, writes_fields_in_order_without_cc_bcc_or_reply_to_when_absent) {
    // Recipients given with ", " are written joined by a bare comma, and a subject with no Cc or
    // Reply-To gives no such lines.
    EXPECT_EQ(headerWithoutDate(addressedMessage()),
              "From: Jane Doe <kestrix@localhost>\r\n"
              "To: Friend One <one@example.com>,two@example.com\r\n"
              "Subject: Hello\r\n"
              "Date: *\r\n"
              "X-Mailer: CMailConnection v2.17\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n");
}

TEST(MailHeader, writes_cc_reply_to_and_custom_lines_each_ending_its_line) {
    CMailMessage message = addressedMessage();
    message.AddRecipients(QStringLiteral("Carl <cc@example.com>"), CMailMessage::Cc);
    // A Reply-To with no name is written as the bare address. It comes after
    // Content-Transfer-Encoding and before the custom lines, which keep the order in which they
    // were added.
    message.SetReplyTo(CMailAddress({}, QStringLiteral("jane@example.org")));
    message.AddHeaderLine("X-One: 1");
    message.AddHeaderLine("X-Two: 2");
    EXPECT_EQ(headerWithoutDate(message), "From: Jane Doe <kestrix@localhost>\r\n"
                                          "To: Friend One <one@example.com>,two@example.com\r\n"
                                          "Cc: Carl <cc@example.com>\r\n"
                                          "Subject: Hello\r\n"
                                          "Date: *\r\n"
                                          "X-Mailer: CMailConnection v2.17\r\n"
                                          "Content-Transfer-Encoding: quoted-printable\r\n"
                                          "Reply-To: jane@example.org\r\n"
                                          "X-One: 1\r\n"
                                          "X-Two: 2\r\n"
                                          "\r\n");
}

TEST(MailHeader, encodes_8bit_subject_as_one_q_word_in_message_charset) {
    CMailMessage message = addressedMessage();
    message.SetCharset("utf-8");
    // The whole subject becomes one q-encoded word. Spaces become '_', and '?', '_' and '=' are
    // escaped as =3F, =5F and =3D; an ASCII subject with the same characters is left as written.
    message.SetSubject(QStringLiteral("Grüße aus Köln? a_b=c"));
    EXPECT_TRUE(message.GetHeader().contains(
        "\r\nSubject: =?utf-8?q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln=3F_a=5Fb=3Dc?=\r\n"));
    message.SetSubject(QStringLiteral("plain a_b = c?"));
    EXPECT_TRUE(message.GetHeader().contains("\r\nSubject: plain a_b = c?\r\n"));
}

TEST(MailHeader, encodes_only_display_name_and_keeps_address_readable) {
    CMailMessage message;
    // Only the name is encoded, with its comma and period escaped; the address stays readable
    // outside the word.
    message.SetFrom(CMailAddress(QStringLiteral("Jürgen, M."), QStringLiteral("j@example.com")));
    // ';' also separates recipients, and they are written back joined by commas.
    message.AddRecipients(QStringLiteral("Ünal <u@example.com>; Ann Lee <a@example.com>"),
                          CMailMessage::To);
    const QByteArray header = message.GetHeader();
    EXPECT_TRUE(header.startsWith("From: =?utf-8?q?J=C3=BCrgen=2C_M=2E?= <j@example.com>\r\n"
                                  "To: =?utf-8?q?=C3=9Cnal?= <u@example.com>,"
                                  "Ann Lee <a@example.com>\r\n"))
        << header.toStdString();
}

// Every line at most 998 characters, at most 76 when it holds an encoded word, and every
// encoded word at most 75.
void expectWithinLineLimits(const QByteArray& lines) {
    // Matches one encoded word: =?charset?q-or-b?text?=.
    static const QRegularExpression word(QStringLiteral("=\\?[^?\\s]+\\?[qb]\\?[^?\\s]*\\?="));
    for (const QByteArray& line : lines.split('\n')) {
        // Lines are split on LF and a trailing CR is dropped before their length is measured.
        const QString text = QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
        EXPECT_LE(text.size(), 998) << text.toStdString();
        if (text.contains(QStringLiteral("=?"))) {
            EXPECT_LE(text.size(), 76) << text.toStdString();
        }
        for (const QRegularExpressionMatch& match : word.globalMatch(text))
            EXPECT_LE(match.capturedLength(), 75) << text.toStdString();
    }
}

// The one field of that name in the header block, with its folds.
QByteArray fieldOf(const QByteArray& header, const QByteArray& name) {
    // The search includes the preceding CRLF, so it finds a field that is not the first line. The
    // end moves past each CRLF that a space follows; for example, "Subject: a\r\n b\r\nDate"
    // yields both lines.
    const qsizetype start = header.indexOf("\r\n" + name + ":") + 2;
    qsizetype end = start;
    do
        end = header.indexOf("\r\n", end) + 2;
    while (header[end] == ' ');
    return header.mid(start, end - start);
}

// The text of q-encoded words, joined as readers join adjacent words.
QByteArray decodedWords(const QByteArray& field) {
    // Only utf-8 q-words are decoded. The text between words is dropped, so adjacent words join
    // with no blank between them.
    static const QRegularExpression word(QStringLiteral("=\\?utf-8\\?q\\?([^?]*)\\?="));
    QByteArray text;
    for (const QRegularExpressionMatch& match : word.globalMatch(QString::fromLatin1(field))) {
        QByteArray payload = match.captured(1).toLatin1();
        // '_' becomes a space before the =XX escapes are decoded, so an escaped =5F still comes
        // out as '_'.
        text += QByteArray::fromPercentEncoding(payload.replace('_', ' '), '=');
    }
    return text;
}

struct SubjectCase {
    const char* name;
    QString subject;
    enum { OneLine, Folded, Encoded } form;
};

TEST(MailHeader, keeps_subject_lines_within_limits_and_its_text_exact) {
    QString chinese;
    // 120 characters in which every tenth is a space and the others are code points from 0x4E00 in
    // steps of 37.
    for (int i = 0; i < 120; ++i)
        chinese += QChar(i % 10 == 9 ? u' ' : char16_t(0x4E00 + i * 37));
    QString words;
    // Each word is 8 characters ("word000 " to "word009 "), so 140 words make 1120 characters. The
    // first 200 characters fit on one line; the whole text needs a fold.
    for (int i = 0; i < 140; ++i)
        words += QStringLiteral("word%1 ").arg(i % 10, 3, 10, QLatin1Char('0'));
    // OneLine must be written exactly and Folded must read back the same once its CRLFs are
    // removed. Encoded must decode to the same bytes, which is expected when no fold at a blank
    // keeps lines within limits or when the text itself looks like an encoded word.
    const std::vector<SubjectCase> cases = {
        {"120 chinese characters", chinese, SubjectCase::Encoded},
        {"ascii as before", words.left(200), SubjectCase::OneLine},
        {"ascii beyond a line", words, SubjectCase::Folded},
        {"one ascii word beyond a line", QString(1000, QLatin1Char('x')), SubjectCase::Encoded},
        {"blanks after a full line",
         QString(990, QLatin1Char('a')) + QString(20, QLatin1Char(' ')) + 'b', SubjectCase::Folded},
        {"blanks beyond a line", 'a' + QString(1200, QLatin1Char(' ')) + 'b', SubjectCase::Encoded},
        {"ascii that reads as encoded", QStringLiteral("=?utf-8?q?hi?= x"), SubjectCase::Encoded},
    };
    for (const SubjectCase& row : cases) {
        CMailMessage message = addressedMessage();
        message.SetSubject(row.subject);
        const QByteArray header = message.GetHeader();
        const QByteArray field = fieldOf(header, "Subject");
        expectWithinLineLimits(header);
        switch (row.form) {
        case SubjectCase::OneLine:
            EXPECT_EQ(field, "Subject: " + row.subject.toUtf8() + "\r\n") << row.name;
            break;
        case SubjectCase::Folded:
            // More than one CRLF in the field means at least one fold was made.
            EXPECT_GT(field.count("\r\n"), 1) << row.name;
            // A fold is a CRLF inserted before an existing blank, so removing the CRLFs restores
            // the subject.
            EXPECT_EQ(QByteArray(field).replace("\r\n", ""), "Subject: " + row.subject.toUtf8())
                << row.name;
            break;
        case SubjectCase::Encoded:
            EXPECT_TRUE(field.startsWith("Subject: =?utf-8?q?")) << row.name;
            EXPECT_EQ(decodedWords(field), row.subject.toUtf8()) << row.name;
            break;
        }
    }
}

TEST(MailHeader, quotes_or_encodes_display_names_as_readers_need_them) {
    CMailMessage message;
    // A name with a comma and quotes is written as a quoted string with the quotes
    // backslash-escaped.
    ASSERT_TRUE(message.SetFrom(
        CMailAddress(QStringLiteral("Doe, Jane \"JD\""), QStringLiteral("jane@example.com"))));
    ASSERT_TRUE(message.AddRecipients(
        QStringLiteral("J. Smith <j@example.com>; Ünal <u@example.com>; Ann Lee <a@example.com>"),
        CMailMessage::To));
    // This CJK name with full-width parentheses is expected as a base64 word rather than a q-word
    // (see Reply-To below).
    const QString longName = QStringLiteral("王小明（技术部）");
    ASSERT_TRUE(message.SetReplyTo(CMailAddress(longName, QStringLiteral("w@example.com"))));
    const QByteArray header = message.GetHeader();
    // A line that holds an encoded word ends by its 76th character.
    EXPECT_TRUE(header.startsWith("From: \"Doe, Jane \\\"JD\\\"\" <jane@example.com>\r\n"
                                  "To: \"J. Smith\" <j@example.com>, =?utf-8?q?=C3=9Cnal?= "
                                  "<u@example.com>,Ann\r\n Lee <a@example.com>\r\n"))
        << header.toStdString();
    EXPECT_TRUE(header.contains("\r\nReply-To: =?utf-8?b?" + longName.toUtf8().toBase64() +
                                "?= <w@example.com>\r\n"))
        << header.toStdString();
}

struct DeclarationCase {
    const char* name;
    QString text;
    bool mime;
    QByteArray lines; ///< between X-Mailer and Content-Transfer-Encoding
};

TEST(MailHeader, declares_plain_text_and_charset_when_text_is_not_ascii) {
    const QByteArray declared = "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n";
    // ASCII text adds no declaration. Non-ASCII text, or MIME switched on with no parts, adds the
    // MIME-Version and text/plain charset lines between X-Mailer and Content-Transfer-Encoding.
    const std::vector<DeclarationCase> cases = {
        {"ascii", QStringLiteral("plain text"), false, ""},
        {"8-bit", QStringLiteral("你好, Café"), false, declared},
        {"mime without parts", QString(), true, declared},
    };
    for (const DeclarationCase& row : cases) {
        CMailMessage message = addressedMessage();
        message.SetTextBody(row.text);
        message.SetMime(row.mime);
        EXPECT_TRUE(message.GetHeader().contains("X-Mailer: CMailConnection v2.17\r\n" + row.lines +
                                                 "Content-Transfer-Encoding: quoted-printable\r\n"))
            << row.name;
    }
}

TEST(MailHeader, formats_date_in_english_with_numeric_zone) {
    // With a German default locale, the day and month names must still come out in English; the
    // default is reset to C afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime time(QDate(2026, 1, 3), QTime(9, 5, 7), QTimeZone(8 * 3600));
    EXPECT_EQ(mail::FormatMailDate(time), "Sat, 03 Jan 2026 09:05:07 +0800");
    QLocale::setDefault(QLocale::c());
    // The offset is given in minutes with the sign reversed: -480 gives +0800, -330 gives +0530
    // and 210 gives -0330.
    EXPECT_EQ(mail::FormatZoneOffset(-480), "+0800");
    EXPECT_EQ(mail::FormatZoneOffset(-330), "+0530");
    EXPECT_EQ(mail::FormatZoneOffset(210), "-0330");
    EXPECT_EQ(mail::FormatZoneOffset(0), "+0000");
}

struct RecipientCase {
    const char* list;
    std::vector<std::pair<QString, QString>> expected; ///< name, address
    bool valid;
};

TEST(RecipientList, parses_names_addresses_and_rejects_close_before_open) {
    // ',' and ';' both separate entries, and blank or "<>" entries are skipped. A missing closing
    // '>' is accepted. A '>' before '<', a tab or non-ASCII character in the address, or a second
    // '<' rejects the whole list, so even the valid first address is not added.
    const std::vector<RecipientCase> cases = {
        {"Friend One <one@example.com>; two@example.com",
         {{"Friend One", "one@example.com"}, {"", "two@example.com"}},
         true},
        {" , ;  <> ; three@example.com ,", {{"", "three@example.com"}}, true},
        {"Open <open@example.com", {{"Open", "open@example.com"}}, true},
        {"a@example.com, Bad > Name <b@example.com>", {}, false},
        {"a@example.com; Name <b@exa\tmple.com>", {}, false},
        {"a@example.com; m\xc3\xbcller@example.com", {}, false},
        {"a@example.com; x <b<c@example.com>", {}, false},
    };
    for (const RecipientCase& row : cases) {
        CMailMessage message;
        EXPECT_EQ(message.AddRecipients(QString::fromUtf8(row.list), CMailMessage::To), row.valid)
            << row.list;
        std::vector<std::pair<QString, QString>> got;
        for (const CMailAddress& address : message.Recipients(CMailMessage::To))
            got.emplace_back(address.Name(), address.Address());
        EXPECT_EQ(got, row.expected) << row.list;
        // LastError is 0 after a list is accepted and 13 after one is rejected.
        EXPECT_EQ(message.LastError(), row.valid ? 0 : 13) << row.list;
    }
}

TEST(MailBody, normalises_line_ends_and_stuffs_every_leading_dot_once) {
    CMailBodyPart part;
    // A bare CR and a bare LF each become CRLF, and an existing CRLF stays single.
    part.SetText("one\rtwo\nthree\r\nfour");
    EXPECT_EQ(part.Text(), "one\r\ntwo\r\nthree\r\nfour");

    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral(".first\n.second\r..third\nlast."));
    // Every dot that starts a line is doubled once, the first line included, so "..third" becomes
    // "...third". A trailing dot not at a line start is left alone. The body as written begins
    // with a CRLF after the header's blank line.
    EXPECT_EQ(bodyOf(wireContent(message)), "\r\n..first\r\n..second\r\n...third\r\nlast.");
}

TEST(MailBody, sends_single_part_text_quoted_printable_as_declared) {
    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral("=41 café"));
    // '=' is written as =3D so "=41" is not read as an escape, and é goes out as its UTF-8 bytes
    // =C3=A9.
    EXPECT_EQ(bodyOf(wireContent(message)), "\r\n=3D41 caf=C3=A9");
}

TEST(MailBody, stuffs_dot_that_a_soft_line_break_brings_to_line_start) {
    CMailMessage message = addressedMessage();
    message.SetTextBody(QString(75, QLatin1Char('a')) + QStringLiteral(".bc"));
    // The soft break after 75 characters puts ".bc" at a line start; stuffing runs after encoding,
    // so the dot is doubled.
    EXPECT_EQ(bodyOf(wireContent(message)), "\r\n" + QByteArray(75, 'a') + "=\r\n..bc");
}

struct QuotedPrintableCase {
    const char* name;
    QByteArray text;
    QByteArray encoded;
};

TEST(QuotedPrintable, escapes_and_cuts_lines_at_soft_line_breaks) {
    // 30 é characters are 60 UTF-8 bytes, and each character encodes as the 6 characters of pair.
    const QByteArray accents = QString(30, QChar(0xE9)).toUtf8();
    const QByteArray pair = "=C3=A9";
    // A blank is escaped only at a line end or at the end of the text ("c  " gives "c =20"). A
    // line holds at most 75 characters before its soft break "=". In "cut after escape", 12 pairs
    // fill 72 characters, and "=C3" reaches 75, so =A9 starts the next line; 12 + 1 + 12 + 5 pairs
    // make the 30 characters. An escape is never split: 74 'a' followed by "=3D" would pass 75, so
    // the break comes first. A hard line of exactly 76 is kept, while 77 is cut.
    const std::vector<QuotedPrintableCase> cases = {
        {"copied", "Tab\there ~ <> !\r\n", "Tab\there ~ <> !\r\n"},
        {"escaped", QByteArray("a=b\x7f\x01\xff", 6), "a=3Db=7F=01=FF"},
        {"blanks ending a line", "a \r\nb\t\nc  ", "a=20\r\nb=09\nc =20"},
        {"cut after 75th", QByteArray(80, 'a'), QByteArray(75, 'a') + "=\r\naaaaa"},
        {"cut after blank", QByteArray(70, 'x') + ' ' + QByteArray(20, 'y'),
         QByteArray(70, 'x') + " =\r\n" + QByteArray(20, 'y')},
        {"cut after escape", accents,
         pair.repeated(12) + "=C3=\r\n=A9" + pair.repeated(12) + "=\r\n" + pair.repeated(5)},
        {"no cut inside escape", QByteArray(74, 'a') + '=', QByteArray(74, 'a') + "=\r\n=3D"},
        {"escape across the limit", QByteArray(73, 'a') + "=bb",
         QByteArray(73, 'a') + "=\r\n=3Dbb"},
        {"76 before line end", QByteArray(76, 'a') + "\r\nb", QByteArray(76, 'a') + "\r\nb"},
        {"77 before line end", QByteArray(77, 'a') + "\r\nb", QByteArray(75, 'a') + "=\r\naa\r\nb"},
    };
    for (const QuotedPrintableCase& row : cases)
        EXPECT_EQ(mail::EncodeQuotedPrintable(row.text), row.encoded) << row.name;
}

TEST(Base64Codec, encodes_and_decodes_with_white_space_and_refuses_garbage) {
    const CBase64Codec codec;
    EXPECT_EQ(codec.Encode("Password:"), "UGFzc3dvcmQ6");
    // Blanks, CR, LF and tabs inside the input are skipped when decoding; input that is not base64
    // gives std::nullopt.
    EXPECT_EQ(codec.Decode(" UGFz\r\nc3dv\tcmQ6 "), QByteArray("Password:"));
    EXPECT_EQ(codec.Decode("!!!!"), std::nullopt);
}

TEST(MailBodyPart, copies_children_deeply_with_parent_at_the_copy) {
    CMailBodyPart root;
    CMailBodyPart child;
    child.SetText("inner");
    root.AddChild(child);
    // The copy holds its own child object, whose Parent() points to the copy; the boundary is
    // copied unchanged.
    const CMailBodyPart copy(root);
    ASSERT_EQ(copy.ChildCount(), 1);
    EXPECT_EQ(copy.Child(0).Parent(), &copy);
    EXPECT_EQ(copy.Child(0).Text(), "inner");
    EXPECT_NE(&copy.Child(0), &root.Child(0));
    EXPECT_EQ(copy.Boundary(), root.Boundary());
}

TEST(MailMime, lays_out_text_and_attachment_with_base64_lines_and_boundaries) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("data.bin"));
    QByteArray data;
    // 200 bytes give 268 base64 characters, written below as lines of 76, 76, 76 and 40.
    for (int i = 0; i < 200; ++i)
        data.append(char(i));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral("Hello ünd"));
    // Paths are separated by " ; ". The missing file is skipped, leaving the text part and one
    // attachment.
    message.AddAttachments(path + QStringLiteral(" ; ") +
                           folder.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(message.IsMime());
    ASSERT_EQ(message.Root().ChildCount(), 2);

    const QByteArray boundary = message.Root().Boundary();
    // The boundary has the form of a UUID in lowercase hex without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                                  "[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(QString::fromLatin1(boundary))
                    .hasMatch());
    const QByteArray encoded = data.toBase64();
    const QByteArray content = wireContent(message);
    EXPECT_TRUE(content.contains("\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
                                 "boundary=\"" +
                                 boundary + "\"\r\n"));
    // A preamble line comes first, then each part opens with CRLF, "--" and the boundary. The text
    // part is quoted-printable, the attachment is base64 in lines of 76, and the closing boundary
    // ends with "--".
    EXPECT_EQ(bodyOf(content),
              "This is a multi-part message in MIME format"
              "\r\n--" +
                  boundary +
                  "\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n"
                  "Content-Transfer-Encoding: quoted-printable\r\n"
                  "\r\n"
                  "Hello =C3=BCnd"
                  "\r\n\r\n--" +
                  boundary +
                  "\r\n"
                  "Content-Type: application/octet-stream; charset=utf-8; name=data.bin\r\n"
                  "Content-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; filename=data.bin\r\n"
                  "\r\n" +
                  encoded.mid(0, 76) + "\r\n" + encoded.mid(76, 76) + "\r\n" +
                  encoded.mid(152, 76) + "\r\n" + encoded.mid(228) +
                  "\r\n"
                  "\r\n--" +
                  boundary + "--");
}

struct AttachmentNameCase {
    const char* name;
    QString fileName;
    QByteArray partHeader; ///< from "Content-Type:" to the empty line; empty: limits only
};

TEST(MailMime, writes_attachment_names_as_token_quoted_string_or_encoded_parameter) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString longName;
    // 40 CJK characters are 120 UTF-8 bytes, or 360 characters percent-encoded. That is too long
    // for one parameter, so the name is expected to be split into numbered parts (filename*1* is
    // checked below).
    for (int i = 0; i < 40; ++i)
        longName += QChar(char16_t(0x4E00 + i * 53));
    // A token name is written bare, and a name with blanks or parentheses is quoted. A non-ASCII
    // name or one with a line break uses the utf-8'' percent form and moves to a folded line when
    // the line would otherwise be too long.
    const std::vector<AttachmentNameCase> cases = {
        {"token", QStringLiteral("data.bin"),
         "Content-Type: application/octet-stream; charset=utf-8; name=data.bin\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=data.bin\r\n"},
        {"blanks and specials", QStringLiteral("my report (final).txt"),
         "Content-Type: application/octet-stream; charset=utf-8; "
         "name=\"my report (final).txt\"\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"my report (final).txt\"\r\n"},
        {"8-bit", QStringLiteral("报告 2024.txt"),
         "Content-Type: application/octet-stream; charset=utf-8;\r\n"
         " name*=utf-8''%E6%8A%A5%E5%91%8A%202024.txt\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment;\r\n"
         " filename*=utf-8''%E6%8A%A5%E5%91%8A%202024.txt\r\n"},
        {"line break", QStringLiteral("line\nbreak.txt"),
         "Content-Type: application/octet-stream; charset=utf-8;\r\n"
         " name*=utf-8''line%0Abreak.txt\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename*=utf-8''line%0Abreak.txt\r\n"},
        {"long 8-bit", longName + QStringLiteral(".txt"), {}},
    };
    for (const AttachmentNameCase& row : cases) {
        const QString path = folder.filePath(row.fileName);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << row.name;
        }
        CMailMessage message = addressedMessage();
        message.AddAttachments(path);
        const QByteArray content = wireContent(message);
        const qsizetype start = content.indexOf("Content-Type: application/octet-stream");
        // The part header runs from Content-Type through the CRLF of its last line, leaving out
        // the blank line.
        const QByteArray partHeader =
            content.mid(start, content.indexOf("\r\n\r\n", start) + 2 - start);
        expectWithinLineLimits(partHeader);
        if (!row.partHeader.isEmpty())
            EXPECT_EQ(partHeader, row.partHeader) << row.name;
        else
            EXPECT_TRUE(partHeader.contains("\r\n filename*1*=")) << partHeader.toStdString();
    }
}

TEST(MailBodyPart, refuses_header_values_that_would_not_stay_one_field) {
    CMailBodyPart part;
    // Values with CR, LF or NUL, a type without '/', a '?' in a charset, and a 990-byte value are
    // all refused. A refused setter leaves the earlier value in place, as the checks at the end
    // show.
    EXPECT_FALSE(part.SetContentType("text/plain\r\nX-Evil: 1"));
    EXPECT_FALSE(part.SetContentType("text"));
    EXPECT_TRUE(part.SetContentType("text/html"));
    EXPECT_FALSE(part.SetCharset("utf-8\n"));
    EXPECT_FALSE(part.SetCharset("utf?8"));
    EXPECT_FALSE(part.SetContentId("<a@example.com>\rX-Evil: 1"));
    EXPECT_FALSE(part.SetContentLocation(QByteArray("loc\0X", 5)));
    EXPECT_FALSE(part.SetContentBase(QByteArray(990, 'x')));
    EXPECT_TRUE(part.SetContentBase("http://example.com/"));
    EXPECT_EQ(part.ContentType(), "text/html");
    EXPECT_EQ(part.Charset(), "utf-8");

    CMailMessage message;
    // A header line needs a colon and only ASCII bytes.
    EXPECT_FALSE(message.AddHeaderLine("no colon"));
    EXPECT_FALSE(message.AddHeaderLine("X-Name: M\xc3\xbcller"));
    EXPECT_TRUE(message.AddHeaderLine("X-Thread: 42"));
    // The error code from the refused lines remains after the later success.
    EXPECT_EQ(message.LastError(), 13);
}

TEST(MailMime, writes_nested_part_headers_with_boundary_and_content_fields) {
    CMailBodyPart root;
    root.SetText("pre");
    CMailBodyPart inner;
    inner.SetText("inner");
    inner.SetQuotedPrintable(false);
    // This part turns quoted-printable off and sets Content-ID and Content-Location, so its header
    // shows those fields and no Content-Transfer-Encoding.
    inner.SetContentId("<id1@example.com>");
    inner.SetContentLocation("loc");
    CMailBodyPart& nested = root.AddChild(inner);
    CMailBodyPart leaf;
    leaf.SetText("leaf");
    nested.AddChild(leaf);

    ByteArraySink sink;
    ASSERT_TRUE(root.Write(sink, false));
    // A part with children gets a Boundary parameter in its Content-Type, and each multipart level
    // is closed with its own boundary followed by "--", inner before outer.
    EXPECT_EQ(sink.bytes(), "pre"
                            "\r\n--" +
                                root.Boundary() +
                                "\r\n"
                                "Content-Type: text/plain; charset=utf-8; Boundary=\"" +
                                nested.Boundary() +
                                "\"\r\n"
                                "Content-ID: <id1@example.com>\r\n"
                                "Content-Location: loc\r\n"
                                "\r\n"
                                "inner"
                                "\r\n--" +
                                nested.Boundary() +
                                "\r\n"
                                "Content-Type: text/plain; charset=utf-8\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n"
                                "\r\n"
                                "leaf"
                                "\r\n--" +
                                nested.Boundary() +
                                "--"
                                "\r\n--" +
                                root.Boundary() + "--");
}

TEST(MailMime, switching_off_drops_parts_and_keeps_nothing_of_them) {
    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral("body"));
    // Switching MIME on moves the existing text body into the first child and makes the root
    // multipart/mixed.
    message.SetMime(true);
    ASSERT_EQ(message.Root().ChildCount(), 1);
    EXPECT_EQ(message.Root().Child(0).Text(), "body");
    EXPECT_EQ(message.Root().ContentType(), "multipart/mixed");
    // Switching MIME off drops every child, and the header then has no MIME-Version line.
    message.SetMime(false);
    EXPECT_EQ(message.Root().ChildCount(), 0);
    EXPECT_FALSE(message.GetHeader().contains("MIME-Version"));
}

TEST(MailMime, fails_the_content_when_an_attached_file_cannot_be_read) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gone.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CMailMessage message = addressedMessage();
    message.AddAttachments(path);
    // The file is deleted after it is attached; it is read only when the content is written, so
    // the write fails.
    ASSERT_TRUE(QFile::remove(path));
    ByteArraySink sink;
    EXPECT_FALSE(message.WriteContent(sink));
}

} // namespace
