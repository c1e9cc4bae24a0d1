/*
 * Exercises readSoapFault, which reads a SOAP 1.1 fault body into SoapFaultInfo. fault() wraps the
 * given fault content in Envelope, Body and Fault under a chosen prefix bound to the envelope
 * namespace. The cases cover field extraction, mapping faultcode QNames to numbers by the
 * namespace the prefix resolves to rather than the prefix text, refusal of misplaced, repeated or
 * unknown elements, and leaving the output untouched when a read fails.
 */
#include "service/SoapFaultReader.h"

#include <gtest/gtest.h>

namespace {

// before goes between Envelope and Body, for example to slip in a Header. The o prefix, bound to
// an unrelated namespace, lets a code with a bound but wrong prefix be tested.
QByteArray fault(const QByteArray& prefix, const QByteArray& faultContent,
                 const QByteArray& before = QByteArray()) {
    return "<" + prefix + ":Envelope xmlns:" + prefix +
           "=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:o=\"urn:other\">" + before + "<" +
           prefix + ":Body><" + prefix + ":Fault>" + faultContent + "</" + prefix + ":Fault></" +
           prefix + ":Body></" + prefix + ":Envelope>";
}

TEST(SoapFaultReader, reads_code_string_actor_and_detail) {
    SoapFaultInfo info;
    ASSERT_TRUE(readSoapFault(fault("soap", "<faultcode>soap:Server</faultcode>"
                                            "<faultstring>Boom &amp; bust</faultstring>"
                                            "<faultactor>urn:a</faultactor>"
                                            "<detail><e:why xmlns:e=\"urn:e\" k=\"v\">x</e:why>"
                                            "</detail>"),
                              info));
    EXPECT_EQ(info.code, SoapFaultInfo::Server);
    EXPECT_EQ(info.codeText, QStringLiteral("soap:Server"));
    EXPECT_EQ(info.faultString, QStringLiteral("Boom & bust"));
    EXPECT_EQ(info.faultActor, QStringLiteral("urn:a"));
    // detail keeps the inner markup as text; the xmlns:e declaration on e:why is left out while
    // the prefix stays.
    EXPECT_EQ(info.detail, QStringLiteral("<e:why k=\"v\">x</e:why>"));
}

TEST(SoapFaultReader, maps_codes_with_the_prefix_bound_to_the_envelope_namespace) {
    const struct {
        QByteArray envelopePrefix;
        QByteArray code;
        bool ok;
        int number;
    } cases[] = {
        {"soap", "soap:VersionMismatch", true, 100},
        {"s", "s:MustUnderstand", true, 200},
        {"SOAP-ENV", "SOAP-ENV:Client", true, 300},
        {"soap", "soap:Server", true, 400},
        {"soap", "soap:Server.Database", true, 0},
        {"soap", "o:Server", false, 0},
        {"soap", "s:Server", false, 0},
        {"soap", "Server", false, 0},
        {"soap", ":Server", false, 0},
    };
    // A code counts only when its prefix resolves to the envelope namespace. o resolves elsewhere,
    // s is unbound, and a missing or empty prefix fails. A dotted subcode still reads but maps to
    // 0.
    for (const auto& c : cases) {
        SoapFaultInfo info;
        ASSERT_EQ(
            readSoapFault(fault(c.envelopePrefix, "<faultcode>" + c.code + "</faultcode>"), info),
            c.ok)
            << c.code.constData();
        EXPECT_EQ(info.code, c.number) << c.code.constData();
    }
    // A prefix declared on faultcode itself resolves as well.
    SoapFaultInfo local;
    EXPECT_TRUE(readSoapFault(fault("soap", "<faultcode xmlns:z=\"http://schemas.xmlsoap.org/"
                                            "soap/envelope/\">z:Client</faultcode>"),
                              local));
    EXPECT_EQ(local.code, SoapFaultInfo::Client);
}

TEST(SoapFaultReader, fails_on_level_order_repeats_and_unknown_elements) {
    const QByteArray code = "<faultcode>soap:Server</faultcode>";
    // A Header before Body, a repeated field, an element before faultcode, a missing code, a Fault
    // inside Fault, the wrong envelope namespace, bodies that are not SOAP or not XML, and a
    // broken XML declaration must all fail.
    const QByteArray cases[] = {
        fault("soap", code, "<soap:Header/>"),
        fault("soap", code + "<faultstring>a</faultstring><faultstring>b</faultstring>"),
        fault("soap", code + code),
        fault("soap", "<x/>" + code),
        fault("soap", "<faultstring>no code</faultstring>"),
        fault("soap", code + "<soap:Fault/>"),
        "<soap:Envelope xmlns:soap=\"urn:wrong\"><soap:Body><soap:Fault>" + code +
            "</soap:Fault></soap:Body></soap:Envelope>",
        "<html><body>Internal error</body></html>",
        "not xml",
        // the declarations after a broken XML declaration are read, then dropped with it
        "<?xml ?><!DOCTYPE x [<!ENTITY e \"v\">]>" + fault("soap", code),
    };
    for (const QByteArray& body : cases) {
        SoapFaultInfo info;
        // faultString is preset so the check below shows that a failed read leaves info untouched.
        info.faultString = QStringLiteral("kept");
        EXPECT_FALSE(readSoapFault(body, info)) << body.constData();
        EXPECT_EQ(info.faultString, QStringLiteral("kept"));
    }
}

// An unknown element after faultcode is passed over, children and all. This differs from the <x/>
// placed before faultcode in the previous test, which fails.
TEST(SoapFaultReader, skips_unknown_elements_after_a_field) {
    SoapFaultInfo info;
    EXPECT_TRUE(readSoapFault(fault("soap", "<faultcode>soap:Client</faultcode><x><y/></x>"
                                            "<faultstring>s</faultstring>"),
                              info));
    EXPECT_EQ(info.faultString, QStringLiteral("s"));
}

} // namespace
