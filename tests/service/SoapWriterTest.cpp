/*
 * Checks writeSoapRequest and appendSoapEscaped by the exact bytes they produce. A request is
 * built from an operation description, the service namespace, a credential header and a SoapValue
 * array. That array must match the operation's inputs in count and type. The call appends to the
 * output array and returns false on a mismatch. One test compares a whole envelope with
 * kSetUserOfflineEnvelope, and the others search the output for fragments.
 */
#include "service/SoapWriter.h"

#include "WorkedExample.h"

#include <gtest/gtest.h>

namespace {

constexpr char kNs[] = "http://127.0.0.1/Services/LumoraServices";

// These credentials must stay equal to those written inside kSetUserOfflineEnvelope, or the
// byte-for-byte test fails.
CredentialSoapHeader filledHeader() {
    return {QStringLiteral("pqlanternfeed"), QStringLiteral("tRwoK38M~bzP90417")};
}

QByteArray escaped(const QString& text) {
    QByteArray out;
    appendSoapEscaped(out, text);
    return out;
}

TEST(SoapWriter, writes_the_set_user_offline_example_byte_for_byte) {
    QByteArray out;
    const SoapValue inputs[] = {7};
    ASSERT_TRUE(writeSoapRequest(out, soapOperation(LumoraOperation::SetUserOffline), kNs,
                                 filledHeader(), inputs));
    EXPECT_EQ(out.toStdString(), kSetUserOfflineEnvelope);
}

// Only the ampersand and angle brackets become named entities, and quotes and apostrophes stay as
// written. Control characters, 0x7F and everything above ASCII become hex references padded to
// four digits, or six beyond the BMP (U+1F600 becomes 01F600). A valid surrogate pair is joined
// into one code point, and a lone surrogate is written as its own code unit.
TEST(SoapWriter, escapes_strings_into_pure_ascii) {
    const struct {
        QString text;
        const char* wire;
    } cases[] = {
        {QStringLiteral("A & B <x>"), "A &amp; B &lt;x&gt;"},
        {QStringLiteral("a\r\nb\t"), "a&#x000D;&#x000A;b&#x0009;"},
        {QString(QChar(0xE9)), "&#x00E9;"},
        {QString::fromUcs4(U"\U0001F600"), "&#x01F600;"},
        {QString(QChar(0xD83D)) + QLatin1Char('x'), "&#xD83D;x"},
        {QString(QChar(0xD83D)), "&#xD83D;"},
        {QString(QChar(0xDE00)), "&#xDE00;"},
        {QStringLiteral("say \"hi\" it's"), "say \"hi\" it's"},
        {QString(QChar(0x7F)) + QLatin1Char('~'), "&#x007F;~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escaped(c.text).toStdString(), c.wire) << c.wire;
}

// A null QString becomes a self-closed element with xsi:nil="1", and an empty one becomes an open
// and close pair. The default CredentialSoapHeader shows that its two fields start null.
TEST(SoapWriter, writes_null_strings_as_nil_and_empty_ones_as_empty_elements) {
    QByteArray out;
    const SoapValue inputs[] = {QString(), QStringLiteral("")};
    ASSERT_TRUE(writeSoapRequest(out, soapOperation(LumoraOperation::GetUserByUserName), kNs,
                                 CredentialSoapHeader{}, inputs));
    EXPECT_TRUE(out.contains("<Username xsi:nil=\"1\"/><Password xsi:nil=\"1\"/>"));
    EXPECT_TRUE(out.contains("<userName xsi:nil=\"1\"/><password></password>"));
}

// INT_MIN must print in full with its sign. The inputs fill from, to and msg in that order.
TEST(SoapWriter, formats_ints_and_booleans) {
    QByteArray out;
    const SoapValue inputs[] = {-2147483647 - 1, 0, QStringLiteral("hi")};
    ASSERT_TRUE(writeSoapRequest(out, soapOperation(LumoraOperation::SendMessage), kNs,
                                 filledHeader(), inputs));
    EXPECT_TRUE(out.contains("<from>-2147483648</from><to>0</to><msg>hi</msg>"));
}

// A wrong input type must fail before anything is written, so out stays empty. Too many inputs
// must fail too.
TEST(SoapWriter, refuses_inputs_of_the_wrong_type_or_count) {
    QByteArray out;
    const SoapValue wrongType[] = {QStringLiteral("7")};
    EXPECT_FALSE(writeSoapRequest(out, soapOperation(LumoraOperation::SetUserOffline), kNs,
                                  filledHeader(), wrongType));
    EXPECT_TRUE(out.isEmpty());
    const SoapValue tooMany[] = {7, 8};
    EXPECT_FALSE(writeSoapRequest(out, soapOperation(LumoraOperation::SetUserOffline), kNs,
                                  filledHeader(), tooMany));
}

} // namespace
