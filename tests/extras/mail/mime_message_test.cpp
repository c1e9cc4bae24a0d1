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

void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

namespace {

// The header block with its Date line (checked for its form) replaced by "Date: *".
QByteArray headerWithoutDate(const CMailMessage& message) {
    QString header = QString::fromUtf8(message.GetHeader());
    static const QRegularExpression date(QStringLiteral(
        "Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} [+-]\\d{4}\r\n"));
    EXPECT_TRUE(header.contains(date)) << header.toStdString();
    return header.replace(date, QStringLiteral("Date: *\r\n")).toUtf8();
}

// What goes between DATA and the end of data, dots stuffed as on the wire.
QByteArray wireContent(const CMailMessage& message) {
    ByteArraySink bytes;
    DotStuffingSink stuffed(bytes);
    EXPECT_TRUE(message.WriteContent(stuffed));
    return bytes.bytes();
}

QByteArray bodyOf(const QByteArray& content) {
    return content.mid(content.indexOf("\r\n\r\n") + 4);
}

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
    message.SetSubject(QStringLiteral("Grüße aus Köln? a_b=c"));
    EXPECT_TRUE(message.GetHeader().contains(
        "\r\nSubject: =?utf-8?q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln=3F_a=5Fb=3Dc?=\r\n"));
    message.SetSubject(QStringLiteral("plain a_b = c?"));
    EXPECT_TRUE(message.GetHeader().contains("\r\nSubject: plain a_b = c?\r\n"));
}

TEST(MailHeader, encodes_only_display_name_and_keeps_address_readable) {
    CMailMessage message;
    message.SetFrom(CMailAddress(QStringLiteral("Jürgen, M."), QStringLiteral("j@example.com")));
    message.AddRecipients(QStringLiteral("Ünal <u@example.com>; Ann Lee <a@example.com>"),
                          CMailMessage::To);
    const QByteArray header = message.GetHeader();
    EXPECT_TRUE(header.startsWith("From: =?utf-8?q?J=C3=BCrgen=2C_M=2E?= <j@example.com>\r\n"
                                  "To: =?utf-8?q?=C3=9Cnal?= <u@example.com>,"
                                  "Ann Lee <a@example.com>\r\n"))
        << header.toStdString();
}

TEST(MailHeader, formats_date_in_english_with_numeric_zone) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime time(QDate(2026, 1, 3), QTime(9, 5, 7), QTimeZone(8 * 3600));
    EXPECT_EQ(mail::FormatMailDate(time), "Sat, 03 Jan 2026 09:05:07 +0800");
    QLocale::setDefault(QLocale::c());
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
    const std::vector<RecipientCase> cases = {
        {"Friend One <one@example.com>; two@example.com",
         {{"Friend One", "one@example.com"}, {"", "two@example.com"}},
         true},
        {" , ;  <> ; three@example.com ,", {{"", "three@example.com"}}, true},
        {"Open <open@example.com", {{"Open", "open@example.com"}}, true},
        {"a@example.com, Bad > Name <b@example.com>", {}, false},
    };
    for (const RecipientCase& row : cases) {
        CMailMessage message;
        EXPECT_EQ(message.AddRecipients(QString::fromUtf8(row.list), CMailMessage::To), row.valid)
            << row.list;
        std::vector<std::pair<QString, QString>> got;
        for (const CMailAddress& address : message.Recipients(CMailMessage::To))
            got.emplace_back(address.Name(), address.Address());
        EXPECT_EQ(got, row.expected) << row.list;
        EXPECT_EQ(message.LastError(), row.valid ? 0 : 13) << row.list;
    }
}

TEST(MailBody, normalises_line_ends_and_stuffs_every_leading_dot_once) {
    CMailBodyPart part;
    part.SetText("one\rtwo\nthree\r\nfour");
    EXPECT_EQ(part.Text(), "one\r\ntwo\r\nthree\r\nfour");

    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral(".first\n.second\r..third\nlast."));
    EXPECT_EQ(bodyOf(wireContent(message)), "\r\n..first\r\n..second\r\n...third\r\nlast.");
}

TEST(MailBody, sends_single_part_text_quoted_printable_as_declared) {
    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral("=41 café"));
    EXPECT_EQ(bodyOf(wireContent(message)), "\r\n=3D41 caf=C3=A9");
}

TEST(MailBody, stuffs_dot_that_a_soft_line_break_brings_to_line_start) {
    CMailMessage message = addressedMessage();
    message.SetTextBody(QString(75, QLatin1Char('a')) + QStringLiteral(".bc"));
    EXPECT_EQ(bodyOf(wireContent(message)), "\r\n" + QByteArray(75, 'a') + "=\r\n..bc");
}

struct QuotedPrintableCase {
    const char* name;
    QByteArray text;
    QByteArray encoded;
};

TEST(QuotedPrintable, escapes_and_cuts_lines_at_soft_line_breaks) {
    const QByteArray accents = QString(30, QChar(0xE9)).toUtf8();
    const QByteArray pair = "=C3=A9";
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
    EXPECT_EQ(codec.Decode(" UGFz\r\nc3dv\tcmQ6 "), QByteArray("Password:"));
    EXPECT_EQ(codec.Decode("!!!!"), std::nullopt);
}

TEST(MailBodyPart, copies_children_deeply_with_parent_at_the_copy) {
    CMailBodyPart root;
    CMailBodyPart child;
    child.SetText("inner");
    root.AddChild(child);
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
    for (int i = 0; i < 200; ++i)
        data.append(char(i));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    CMailMessage message = addressedMessage();
    message.SetTextBody(QStringLiteral("Hello ünd"));
    message.AddAttachments(path + QStringLiteral(" ; ") +
                           folder.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(message.IsMime());
    ASSERT_EQ(message.Root().ChildCount(), 2);

    const QByteArray boundary = message.Root().Boundary();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                                  "[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(QString::fromLatin1(boundary))
                    .hasMatch());
    const QByteArray encoded = data.toBase64();
    const QByteArray content = wireContent(message);
    EXPECT_TRUE(content.contains("\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
                                 "boundary=\"" +
                                 boundary + "\"\r\n"));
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

TEST(MailMime, writes_nested_part_headers_with_boundary_and_content_fields) {
    CMailBodyPart root;
    root.SetText("pre");
    CMailBodyPart inner;
    inner.SetText("inner");
    inner.SetQuotedPrintable(false);
    inner.SetContentId("<id1@example.com>");
    inner.SetContentLocation("loc");
    CMailBodyPart& nested = root.AddChild(inner);
    CMailBodyPart leaf;
    leaf.SetText("leaf");
    nested.AddChild(leaf);

    ByteArraySink sink;
    ASSERT_TRUE(root.Write(sink, false));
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
    message.SetMime(true);
    ASSERT_EQ(message.Root().ChildCount(), 1);
    EXPECT_EQ(message.Root().Child(0).Text(), "body");
    EXPECT_EQ(message.Root().ContentType(), "multipart/mixed");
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
    ASSERT_TRUE(QFile::remove(path));
    ByteArraySink sink;
    EXPECT_FALSE(message.WriteContent(sink));
}

} // namespace
