/*
 * Checks SoapResponseReader::read against hand-built SOAP answers. Most tests wrap child elements
 * in a response wrapper and the envelope, then hand the bytes to readAs. readAs runs a fresh
 * reader with the operation's description from soapOperation and returns the ok flag with the
 * outputs vector. Outputs are indexed in the operation's own output order, not in document order.
 * Table-driven tests loop over cases and stream the offending input on failure. Together the tests
 * cover value syntax, element order and counts, nil and empty strings, unescaping, envelope shape,
 * encodings, and the refusal of deep nesting, document types and foreign bytes.
 */
#include "service/SoapResponseReader.h"

#include <gtest/gtest.h>

namespace {

// Declares both the soap and xsi prefixes, so any case can use xsi:nil. The Body is left open so
// that envelope() can place its content directly inside it.
constexpr char kEnvelopeStart[] =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>";
constexpr char kEnvelopeEnd[] = "</soap:Body></soap:Envelope>";

// The pointer on the left picks QByteArray's operator+, so the three parts are joined into one
// byte array with nothing between them.
QByteArray envelope(const QByteArray& bodyContent) {
    return kEnvelopeStart + bodyContent + kEnvelopeEnd;
}

// The result of one read. ok starts false and outputs starts empty, and both are filled only by
// SoapResponseReader::read.
struct Read {
    bool ok = false;
    std::vector<SoapOutput> outputs;
};

// A new reader is made for each call, so no parser state can carry over from one table case to the
// next.
Read readAs(LumoraOperation operation, const QByteArray& body) {
    Read result;
    SoapResponseReader reader;
    result.ok = reader.read(body, soapOperation(operation), result.outputs);
    return result;
}

// Builds an answer to the list operation. Its wrapper has the real response name and a namespace,
// and it holds the given result children.
QByteArray listResponse(const QByteArray& children) {
    return envelope(
        "<GetForumPostListByColumnResponse xmlns=\"http://h/Services/LumoraServices\">" + children +
        "</GetForumPostListByColumnResponse>");
}

// The wrapper namespace urn:x differs from the service namespace, so these cases also show that
// the wrapper's namespace is not checked.
QByteArray createPostResponse(const QByteArray& children) {
    return envelope("<CreatForumPostResponse xmlns=\"urn:x\">" + children +
                    "</CreatForumPostResponse>");
}

// The smallest complete answer, which uses no xsi prefix. Its single boolean output lands at index
// 0.
TEST(SoapResponseReader, reads_the_set_user_offline_example) {
    const Read read = readAs(
        LumoraOperation::SetUserOffline,
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<SetUserOfflineResponse xmlns=\"NS\"><SetUserOfflineResult>true</SetUserOfflineResult>"
        "</SetUserOfflineResponse></soap:Body></soap:Envelope>");
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(std::get<bool>(read.outputs[0].value));
}

// Integers may have leading whitespace ( 17 and a newline-tab before -5) and a plus sign, but no
// trailing whitespace. They must fit in 32 bits: 2147483647 passes and 2147483648 fails. An empty
// text reads as 0, while a lone blank or a lone minus fails. Booleans accept only true, false, 1
// and 0, exactly as written. INT_MIN is spelled -2147483647 - 1 because the literal 2147483648
// does not fit in int.
TEST(SoapResponseReader, accepts_or_refuses_int_and_boolean_texts) {
    const struct {
        const char* result;
        const char* id;
        bool ok;
        bool flag;
        int number;
    } cases[] = {
        {"1", "42", true, true, 42},
        {"false", " 17", true, false, 17},
        {"0", "\n\t-5", true, false, -5},
        {"true", "+2147483647", true, true, 2147483647},
        {"true", "-2147483648", true, true, -2147483647 - 1},
        {"true", "", true, true, 0},
        {"true", "17 ", false, false, 0},
        {"true", "2147483648", false, false, 0},
        {"true", "99999999999999999999999", false, false, 0},
        {"true", "12a", false, false, 0},
        {"true", " ", false, false, 0},
        {"true", "-", false, false, 0},
        {"True", "1", false, false, 0},
        {" true", "1", false, false, 0},
        {"", "1", false, false, 0},
        {"yes", "1", false, false, 0},
    };
    for (const auto& c : cases) {
        const Read read = readAs(
            LumoraOperation::CreatForumPost,
            createPostResponse(QByteArray("<CreatForumPostResult>") + c.result +
                               "</CreatForumPostResult><forumPostID>" + c.id + "</forumPostID>"));
        // ASSERT ends the whole test at the first mismatching case. The streamed pair names that
        // case.
        ASSERT_EQ(read.ok, c.ok) << c.result << " / " << c.id;
        if (c.ok) {
            // Index 0 is always the Result and index 1 is always forumPostID, whatever their order
            // in the document.
            EXPECT_EQ(std::get<bool>(read.outputs[0].value), c.flag);
            EXPECT_EQ(std::get<int>(read.outputs[1].value), c.number);
        }
    }
}

// The wrapper is named Whatever, yet the good cases still pass, and the two children may come in
// either order. A missing child, an unknown extra child, a repeated child, a nil integer, and
// markup inside an integer each make the whole read fail.
TEST(SoapResponseReader, reads_any_wrapper_name_but_fails_on_strays_duplicates_and_gaps) {
    const struct {
        QByteArray children;
        bool ok;
    } cases[] = {
        {"<CreatForumPostResult>1</CreatForumPostResult><forumPostID>3</forumPostID>", true},
        {"<forumPostID>3</forumPostID><CreatForumPostResult>1</CreatForumPostResult>", true},
        {"<CreatForumPostResult>1</CreatForumPostResult>", false},
        {"<CreatForumPostResult>1</CreatForumPostResult><forumPostID>3</forumPostID>"
         "<extra/>",
         false},
        {"<CreatForumPostResult>1</CreatForumPostResult><forumPostID>3</forumPostID>"
         "<forumPostID>4</forumPostID>",
         false},
        {"<CreatForumPostResult>1</CreatForumPostResult><forumPostID xsi:nil=\"1\"/>", false},
        {"<CreatForumPostResult>1</CreatForumPostResult><forumPostID><b>3</b></forumPostID>",
         false},
    };
    for (const auto& c : cases) {
        const Read read =
            readAs(LumoraOperation::CreatForumPost,
                   envelope("<Whatever xmlns=\"urn:x\">" + c.children + "</Whatever>"));
        EXPECT_EQ(read.ok, c.ok) << c.children.constData();
    }
}

// For a string output, an absent element or one with xsi:nil="true" must give a null QString,
// while both spellings of an empty element give an empty string that is not null. totalCount is
// checked each time to show that the string's state does not disturb the next output.
TEST(SoapResponseReader, keeps_missing_and_nil_strings_null_and_empty_ones_empty) {
    const struct {
        QByteArray children;
        bool isNull;
    } cases[] = {
        {"<totalCount>5</totalCount>", true},
        {"<GetForumPostListByColumnResult xsi:nil=\"true\"/><totalCount>5</totalCount>", true},
        {"<GetForumPostListByColumnResult/><totalCount>5</totalCount>", false},
        {"<GetForumPostListByColumnResult></GetForumPostListByColumnResult>"
         "<totalCount>5</totalCount>",
         false},
    };
    for (const auto& c : cases) {
        const Read read =
            readAs(LumoraOperation::GetForumPostListByColumn, listResponse(c.children));
        ASSERT_TRUE(read.ok) << c.children.constData();
        // The present flag is tested first, because a missing element may leave present false, and
        // then the value is not meant to be relied on.
        EXPECT_EQ(read.outputs[0].present && !std::get<QString>(read.outputs[0].value).isNull(),
                  !c.isNull);
        if (!c.isNull) {
            EXPECT_TRUE(std::get<QString>(read.outputs[0].value).isEmpty());
        }
        EXPECT_EQ(std::get<int>(read.outputs[1].value), 5);
    }
}

// Escaped text comes back unescaped. Raw child markup is written back as text: namespace
// declarations are dropped, prefixes are kept, attribute values are unescaped, and an empty
// element becomes an open and close pair. Character references beyond the BMP and CDATA sections
// also turn into plain characters.
TEST(SoapResponseReader, unescapes_text_and_recreates_nested_markup) {
    const struct {
        QByteArray content;
        QString text;
    } cases[] = {
        {"&lt;ForumPosts&gt;&lt;ID&gt;1&lt;/ID&gt;&lt;/ForumPosts&gt;",
         QStringLiteral("<ForumPosts><ID>1</ID></ForumPosts>")},
        {"<ForumPosts><ID>1</ID></ForumPosts>",
         QStringLiteral("<ForumPosts><ID>1</ID></ForumPosts>")},
        {"<d:Doc xmlns:d=\"urn:d\" a=\"1 &amp; 2\" d:b=\"&lt;\">x<e/></d:Doc>",
         QStringLiteral("<d:Doc a=\"1 & 2\" d:b=\"<\">x<e></e></d:Doc>")},
        {"caf&#xE9; &#x1F600; <![CDATA[<raw>]]>", QString::fromUcs4(U"caf\u00E9 \U0001F600 <raw>")},
    };
    for (const auto& c : cases) {
        const Read read = readAs(LumoraOperation::GetForumPostListByColumn,
                                 listResponse("<GetForumPostListByColumnResult>" + c.content +
                                              "</GetForumPostListByColumnResult>"
                                              "<totalCount>1</totalCount>"));
        ASSERT_TRUE(read.ok) << c.content.constData();
        EXPECT_EQ(std::get<QString>(read.outputs[0].value), c.text);
    }
}

// Uses another envelope prefix, an XML declaration, and a Header with nested and attributed
// entries. The result element also carries its own prefix and namespace, and all of this must
// still read.
TEST(SoapResponseReader, handles_headers_prefixes_declarations_and_encodings) {
    const QByteArray result = "<r:SetUserOfflineResult xmlns:r=\"urn:other\">1"
                              "</r:SetUserOfflineResult>";
    const QByteArray prefixed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                "<e:Header><h:Trace xmlns:h=\"urn:h\"><h:Inner/></h:Trace>"
                                "<h:Note xmlns:h=\"urn:h\" e:mustUnderstand=\"0\"/></e:Header>"
                                "<e:Body><X>" +
                                result + "</X></e:Body></e:Envelope>";
    EXPECT_TRUE(readAs(LumoraOperation::SetUserOffline, prefixed).ok);

    // The FF FE mark announces little-endian UTF-16. QString::utf16() gives code units in host
    // order, so on little-endian hosts the appended bytes match the mark. The declaration is
    // rewritten to UTF-16 so that it agrees with the bytes.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text =
        QString::fromUtf8(prefixed).replace(QStringLiteral("utf-8"), QStringLiteral("UTF-16"));
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_TRUE(readAs(LumoraOperation::SetUserOffline, utf16).ok);

    // The same answer with a header entry marked mustUnderstand="1" must be refused, because the
    // reader does not process that header.
    const QByteArray mustUnderstand =
        QByteArray(prefixed).replace("mustUnderstand=\"0\"", "mustUnderstand=\"1\"");
    EXPECT_FALSE(readAs(LumoraOperation::SetUserOffline, mustUnderstand).ok);
}

// In order, the cases are: a Body with no Envelope, a Header after the Body, an Envelope nested in
// the Envelope, unqualified Envelope and Body outside the SOAP namespace, an empty Body, two
// wrappers in one Body, a cut-off document, and no bytes at all.
TEST(SoapResponseReader, fails_on_misplaced_envelope_elements_and_missing_envelope) {
    const char* env = "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"";
    const QByteArray wrapper = "<R><SetUserOfflineResult>1</SetUserOfflineResult></R>";
    const QByteArray cases[] = {
        QByteArray("<soap:Body ") + env + ">" + wrapper + "</soap:Body>",
        QByteArray("<soap:Envelope ") + env + "><soap:Body>" + wrapper +
            "</soap:Body><soap:Header/></soap:Envelope>",
        QByteArray("<soap:Envelope ") + env + "><soap:Envelope/><soap:Body>" + wrapper +
            "</soap:Body></soap:Envelope>",
        QByteArray("<Envelope><Body>") + wrapper + "</Body></Envelope>",
        QByteArray("<soap:Envelope ") + env + "><soap:Body/></soap:Envelope>",
        QByteArray("<soap:Envelope ") + env + "><soap:Body>" + wrapper + wrapper +
            "</soap:Body></soap:Envelope>",
        QByteArray("<soap:Envelope ") + env + "><soap:Body>" + wrapper,
        QByteArray(),
    };
    for (const QByteArray& body : cases)
        EXPECT_FALSE(readAs(LumoraOperation::SetUserOffline, body).ok) << body.constData();
}

// kMaxXmlDepth levels of <n> sit inside the envelope, body, wrapper and result elements, so the
// total depth passes the limit by four.
TEST(SoapResponseReader, rejects_deep_nesting_and_document_types) {
    QByteArray deep;
    for (int i = 0; i < kMaxXmlDepth; ++i)
        deep += "<n>";
    for (int i = 0; i < kMaxXmlDepth; ++i)
        deep += "</n>";
    EXPECT_FALSE(readAs(LumoraOperation::GetForumPostListByColumn,
                        listResponse("<GetForumPostListByColumnResult>" + deep +
                                     "</GetForumPostListByColumnResult><totalCount>1</totalCount>"))
                     .ok);

    // Any document type declaration is refused outright, so the entity reference in the result is
    // never expanded.
    const QByteArray withEntity =
        "<!DOCTYPE soap:Envelope [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>" +
        listResponse("<GetForumPostListByColumnResult>&secret;</GetForumPostListByColumnResult>"
                     "<totalCount>1</totalCount>");
    EXPECT_FALSE(readAs(LumoraOperation::GetForumPostListByColumn, withEntity).ok);

    // A broken XML declaration silences the parser's callbacks, the refusal of the document
    // type among them, yet the parser still reads the declarations into a document of its
    // own (under AddressSanitizer this also checks that nothing of it is left behind).
    const QByteArray afterBrokenDeclaration =
        "<?xml ?><!DOCTYPE x [<!ENTITY e \"v\">]>" +
        listResponse("<GetForumPostListByColumnResult>&e;</GetForumPostListByColumnResult>"
                     "<totalCount>1</totalCount>");
    EXPECT_FALSE(readAs(LumoraOperation::GetForumPostListByColumn, afterBrokenDeclaration).ok);
}

// Each answer holds bytes that are invalid in its declared encoding. \xC3\x28 is not valid UTF-8.
// The read must fail, and the parser must print nothing.
TEST(SoapResponseReader, fails_on_bytes_foreign_to_the_declared_encoding_without_printing) {
    const QByteArray answers[] = {
        "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>" +
            listResponse("<GetForumPostListByColumnResult>\xFF\xFF\xFF</"
                         "GetForumPostListByColumnResult><totalCount>1</totalCount>"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
            listResponse("<GetForumPostListByColumnResult>\xC3\x28</"
                         "GetForumPostListByColumnResult><totalCount>1</totalCount>"),
    };
    for (const QByteArray& answer : answers) {
        // Capturing starts before the read, so any diagnostic the parser writes to stderr shows up
        // as a non-empty capture and fails the test.
        testing::internal::CaptureStderr();
        const bool ok = readAs(LumoraOperation::GetForumPostListByColumn, answer).ok;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(ok);
    }
}

} // namespace
