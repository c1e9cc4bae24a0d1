/*
 * Drives the service proxy against a ScriptedPeer that plays back canned HTTP answers on a local
 * port. The tests check the exact request bytes, reuse of one connection across calls, and the
 * mapping from HTTP status and body to SoapClientError and fault details. They also cover redirect
 * handling, null output pointers and an unusable URL. answer() frames a body with a correct
 * Content-Length, and soapBody() wraps content in a SOAP envelope.
 */
#include "service/LumoraServices.h"

#include "ScriptedPeer.h"
#include "service/SoapClient.h"

#include <gtest/gtest.h>

namespace {

// The operation namespace, which appears both in SOAPAction and as the xmlns of the operation
// element.
constexpr char kNs[] = "http://127.0.0.1/Services/LumoraServices";

QString serviceUrl(const ScriptedPeer& peer) {
    return QStringLiteral("http://127.0.0.1:%1").arg(peer.port());
}

// The status line comes without CRLF, which the helper adds. Content-Length is taken from the body
// so the client reads exactly the body's bytes.
QByteArray answer(const QByteArray& statusLine, const QByteArray& body) {
    return statusLine + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray soapBody(const QByteArray& content) {
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           content + "</soap:Body></soap:Envelope>";
}

// A successful SetUserOffline response whose result is true.
const QByteArray kOfflineAnswer =
    soapBody(QByteArray("<SetUserOfflineResponse xmlns=\"") + kNs +
             "\"><SetUserOfflineResult>true</SetUserOfflineResult></SetUserOfflineResponse>");

TEST(LumoraServices, sends_the_exact_request_and_reuses_the_connection) {
    ScriptedPeer peer;
    // One accept serves two request and answer pairs, so the second call must reuse the first
    // connection; accepted() == 1 confirms this.
    peer.accept()
        .readRequest()
        .send(answer("HTTP/1.1 200 OK", kOfflineAnswer))
        .readRequest()
        .send(answer("HTTP/1.1 200 OK",
                     soapBody("<GetForumPostListByColumnResponse><totalCount>31</totalCount>"
                              "</GetForumPostListByColumnResponse>")))
        .start();
    LumoraServices ws(serviceUrl(peer));
    ws.fillCredentialHeader(LumoraOperation::SetUserOffline);
    bool offline = false;
    ASSERT_EQ(ws.SetUserOffline(7, &offline), SoapStatus::Ok);
    EXPECT_TRUE(offline);
    EXPECT_EQ(ws.GetClientError(), SoapClientError::Success);

    ws.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
    QString list = QStringLiteral("stale");
    int total = 0;
    ASSERT_EQ(ws.GetForumPostListByColumn(3, 15, 1, &list, &total), SoapStatus::Ok);
    // The response lacks the list element, so the output becomes a null string in place of
    // "stale", while total still reads 31.
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(total, 31);
    ASSERT_TRUE(peer.finish()) << peer.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(peer.accepted(), 1);

    // A separate SoapClient builds the same envelope so the expected request, including its
    // Content-Length and fixed header order, can be compared byte for byte.
    QByteArray envelope;
    SoapClient client(serviceUrl(peer));
    client.fillCredentialHeader(LumoraOperation::SetUserOffline);
    const SoapValue inputs[] = {7};
    ASSERT_TRUE(client.writeRequest(LumoraOperation::SetUserOffline, inputs, envelope));
    const QByteArray expected =
        "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\n"
        "Content-Length: " +
        QByteArray::number(envelope.size()) +
        "\r\n"
        "Content-Type: text/xml; charset=utf-8\r\n"
        "SOAPAction: \"http://127.0.0.1/Services/LumoraServices/SetUserOffline\"\r\n"
        "Accept: text/xml\r\n"
        "Host: 127.0.0.1\r\n"
        "User-Agent: Kestrix-Native/7.00\r\n\r\n" +
        envelope;
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[0].toStdString(), expected.toStdString());
    EXPECT_TRUE(peer.requests()[1].contains("<GetForumPostListByColumn xmlns=\"" + QByteArray(kNs) +
                                            "\"><forumColumnID>3</forumColumnID>"
                                            "<pageSize>15</pageSize>"
                                            "<currentPageIndex>1</currentPageIndex>"));
}

TEST(LumoraServices, maps_statuses_to_client_errors_and_leaves_outputs_alone) {
    const QByteArray faultBody =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>No such user"
        "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
    // For example, 200 with an empty body gives ReadError, and 201 with a valid body gives
    // ServerError. A 500 with an empty body gives SoapFault with code 0, and a 500 with non-XML
    // gives ParseFaultError. 401 and 404 give SendError.
    const struct {
        QByteArray response;
        SoapClientError error;
        int faultCode;
    } cases[] = {
        {answer("HTTP/1.1 200 OK", QByteArray()), SoapClientError::ReadError, 0},
        {answer("HTTP/1.1 202 Accepted", QByteArray()), SoapClientError::ParseError, 0},
        {answer("HTTP/1.1 200 OK", "<html/>"), SoapClientError::ParseError, 0},
        {answer("HTTP/1.1 201 Created", kOfflineAnswer), SoapClientError::ServerError, 0},
        {answer("HTTP/1.1 500 Internal Server Error", faultBody), SoapClientError::SoapFault,
         SoapFaultInfo::Server},
        {answer("HTTP/1.1 500 Internal Server Error", QByteArray()), SoapClientError::SoapFault, 0},
        {answer("HTTP/1.1 500 Internal Server Error", "oops"), SoapClientError::ParseFaultError, 0},
        {answer("HTTP/1.1 401 Unauthorized", QByteArray()), SoapClientError::SendError, 0},
        {answer("HTTP/1.1 404 Not Found", kOfflineAnswer), SoapClientError::SendError, 0},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer;
        peer.accept().readRequest().send(c.response).start();
        LumoraServices ws(serviceUrl(peer));
        ws.fillCredentialHeader(LumoraOperation::SetUserOffline);
        bool offline = true;
        EXPECT_EQ(ws.SetUserOffline(7, &offline), SoapStatus::Fail) << c.response.constData();
        // A failed call must not write its output, so offline keeps its preset true.
        EXPECT_TRUE(offline);
        EXPECT_EQ(ws.GetClientError(), c.error) << c.response.constData();
        EXPECT_EQ(ws.GetFault().code, c.faultCode);
        // The fault string is checked only in the case where a fault was actually parsed.
        if (c.faultCode) {
            EXPECT_EQ(ws.GetFault().faultString, QStringLiteral("No such user"));
        }
        // Ends the peer before the next case; its result is not checked here.
        peer.finish();
    }
}

TEST(LumoraServices, posts_a_call_once_whatever_redirect_answers_it) {
    const QByteArray endpoint = "/Lumora/Web/Services/LumoraServices.asmx";
    // With an empty Location, a 302 gives ServerError and no second request. A 301 back to the
    // endpoint gets a 405 on the follow-up, which gives SendError; either way the peer must see
    // only one POST.
    const struct {
        QByteArray redirect;
        QByteArray followUpAnswer; ///< empty: no follow-up request expected
        SoapClientError error;
    } cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation:\r\nContent-Length: 0\r\n\r\n",
         {},
         SoapClientError::ServerError},
        {"HTTP/1.1 301 Moved\r\nLocation: " + endpoint + "\r\nContent-Length: 0\r\n\r\n",
         answer("HTTP/1.1 405 Method Not Allowed", QByteArray()), SoapClientError::SendError},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer;
        peer.accept().readRequest().send(c.redirect);
        if (!c.followUpAnswer.isEmpty())
            peer.readRequest().send(c.followUpAnswer);
        // The peer also expects the client to close the connection.
        peer.expectClosed().start();
        {
            // The inner block destroys ws before finish(), so the connection is closed by the time
            // the peer checks.
            LumoraServices ws(serviceUrl(peer));
            ws.fillCredentialHeader(LumoraOperation::SendMessage);
            bool sent = false;
            EXPECT_EQ(ws.SendMessage(7, 9, QStringLiteral("hello"), &sent), SoapStatus::Fail);
            EXPECT_EQ(ws.GetClientError(), c.error);
        }
        EXPECT_TRUE(peer.finish()) << peer.errors().join(QLatin1Char('\n')).toStdString();
        int posts = 0;
        for (const QByteArray& request : peer.requests())
            posts += request.startsWith("POST ") ? 1 : 0;
        // POSTs are counted across every recorded request, so any follow-up request that is not a
        // POST does not count.
        EXPECT_EQ(posts, 1) << c.redirect.constData();
    }
}

TEST(LumoraServices, null_output_pointer_fails_without_traffic) {
    ScriptedPeer peer;
    peer.start();
    LumoraServices ws(serviceUrl(peer));
    int total = 0;
    // A null output pointer is rejected before any connection opens, which accepted() == 0
    // confirms.
    EXPECT_EQ(ws.GetUserListOnline(20, 1, nullptr, &total), SoapStatus::InvalidPointer);
    QString list;
    EXPECT_EQ(ws.GetUserListOnline(20, 1, &list, nullptr), SoapStatus::InvalidPointer);
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(peer.accepted(), 0);
}

TEST(LumoraServices, unusable_service_url_fails_the_call) {
    // A string that cannot be used as a URL makes the call fail with GenerateError and a negative
    // status.
    LumoraServices ws(QStringLiteral("not a url"));
    bool exists = false;
    EXPECT_LT(ws.IsUserExistsByName(QStringLiteral("demo"), &exists), 0);
    EXPECT_EQ(ws.GetClientError(), SoapClientError::GenerateError);
}

} // namespace
