/*
 * Builds the canned bytes that the benchmarks share. The first is the body of a
 * GetForumPostListByColumn answer whose result is a kListRows-row thread list carried as escaped
 * text. The second is that body wrapped in a 200 answer. The third is the HTTP request for the
 * same call, with its envelope written by SoapClient's own writeRequest after the credential
 * header has been filled.
 */
#include "ListAnswer.h"

#include "service/SoapClient.h"
#include "service/SoapWriter.h"

#include <QString>

namespace {

QByteArray escapedThreadList() {
    QString rows = QStringLiteral("<NewDataSet>\n");
    // Example of the row values: for i = 2 the row has ID 10402, Author user14, Points 60, Replies
    // 2 and a Posted day of 12.
    for (int i = 0; i < kListRows; ++i) {
        rows += QStringLiteral(
                    "  <ForumPosts>\n    <ID>%1</ID>\n"
                    "    <Title>How do I stop the setup program from asking for the CD again "
                    "after reboot %1?</Title>\n"
                    "    <Author>user%2</Author>\n    <Points>%3</Points>\n"
                    "    <Replies>%4</Replies>\n    <Posted>2005-03-%5 10:22:31</Posted>\n"
                    "    <ColumnID>3</ColumnID>\n  </ForumPosts>\n")
                    .arg(10400 + i)
                    .arg(i * 7)
                    .arg(40 + i * 10)
                    .arg(i % 9)
                    .arg(10 + i);
    }
    rows += QStringLiteral("</NewDataSet>");
    QByteArray escaped;
    // Escaping the whole list makes it travel as text inside the result element, not as child
    // elements.
    appendSoapEscaped(escaped, rows);
    // Line breaks go raw, as a typical service writes them.
    return escaped.replace("&#x000A;", "\n");
}

} // namespace

QByteArray listResponseBody() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
           "<GetForumPostListByColumnResponse xmlns=\"" +
           QByteArray(kBenchNamespace) + "\"><GetForumPostListByColumnResult>" +
           escapedThreadList() +
           "</GetForumPostListByColumnResult><totalCount>212</totalCount>"
           "</GetForumPostListByColumnResponse></soap:Body></soap:Envelope>";
}

QByteArray httpAnswer(const QByteArray& body) {
    // Content-Length is the body's byte count, so the full answer is the header plus exactly that
    // many bytes, which is the size rawExchange is told to read.
    return "HTTP/1.1 200 OK\r\nCache-Control: private, max-age=0\r\n"
           "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray listRequest(int port) {
    SoapClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    client.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
    // Column 3, page size 15 and page 1, the same values kestrix-cli is given in CallTiming.
    const SoapValue inputs[] = {3, 15, 1};
    QByteArray envelope;
    client.writeRequest(LumoraOperation::GetForumPostListByColumn, inputs, envelope);
    // Content-Length is the envelope's size, so CannedServer's completeRequest waits for exactly
    // this envelope before it answers.
    return "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\nContent-Length: " +
           QByteArray::number(envelope.size()) +
           "\r\nContent-Type: text/xml; charset=utf-8\r\n"
           "SOAPAction: \"" +
           QByteArray(kBenchNamespace) +
           "/GetForumPostListByColumn\"\r\nAccept: text/xml\r\nHost: 127.0.0.1\r\n"
           "User-Agent: Kestrix-Native/7.00\r\n\r\n" +
           envelope;
}
