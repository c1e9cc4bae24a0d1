#include "ScriptedPeer.h"

#include "service/LumoraServices.h"
#include "service/ResultDocument.h"
#include "service/SoapClient.h"
#include "service/SoapResponseReader.h"
#include "service/SoapWriter.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char kNs[] = "http://127.0.0.1/Services/LumoraServices";
constexpr int kRows = 15;

QByteArray escapedThreadList() {
    QString rows = QStringLiteral("<NewDataSet>\n");
    for (int i = 0; i < kRows; ++i) {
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
    appendSoapEscaped(escaped, rows);
    // Line breaks go raw, as a typical service writes them.
    return escaped.replace("&#x000A;", "\n");
}

QByteArray listResponseBody() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
           "<GetForumPostListByColumnResponse xmlns=\"" +
           QByteArray(kNs) + "\"><GetForumPostListByColumnResult>" + escapedThreadList() +
           "</GetForumPostListByColumnResult><totalCount>212</totalCount>"
           "</GetForumPostListByColumnResponse></soap:Body></soap:Envelope>";
}

QByteArray httpAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nCache-Control: private, max-age=0\r\n"
           "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Answers every request with the same bytes.
ScriptedPeer::Responder always(const QByteArray& answer) {
    return [answer](const QByteArray&) { return answer; };
}

// A blocking TCP connection to 127.0.0.1:port, or -1.
int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Sends request on a connected socket and reads one answer of answerSize bytes; false on any
// failure.
bool rawExchange(int socket, const QByteArray& request, qsizetype answerSize, QByteArray& buffer) {
    for (QByteArrayView rest(request); !rest.isEmpty();) {
        const ssize_t sent = ::send(socket, rest.data(), size_t(rest.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        rest = rest.sliced(sent);
    }
    buffer.resize(answerSize);
    qsizetype have = 0;
    while (have < answerSize) {
        const ssize_t got = ::recv(socket, buffer.data() + have, size_t(answerSize - have), 0);
        if (got <= 0)
            return false;
        have += got;
    }
    return true;
}

void BM_WriteRequestEnvelope(benchmark::State& state) {
    CredentialSoapHeader header{QStringLiteral("pqlanternfeed"),
                                QStringLiteral("tRwoK38M~bzP90417")};
    const SoapValue inputs[] = {
        1234, QStringLiteral("Why does my \"driver\" fail <again> & again?"), 7, 60,
        QStringLiteral("After installing the new driver the screen goes black.\r\n"
                       "I tried safe mode & the old version; nothing helps.")};
    QByteArray out;
    for (auto _ : state) {
        writeSoapRequest(out, soapOperation(LumoraOperation::CreatForumPost), kNs, header, inputs);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_WriteRequestEnvelope);

void BM_ReadListResponse(benchmark::State& state) {
    const QByteArray body = listResponseBody();
    SoapResponseReader reader;
    std::vector<SoapOutput> outputs;
    for (auto _ : state) {
        if (!reader.read(body, soapOperation(LumoraOperation::GetForumPostListByColumn), outputs))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(outputs.data());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["body_bytes"] = double(body.size());
}
BENCHMARK(BM_ReadListResponse);

void BM_ReadListResponseAndRows(benchmark::State& state) {
    const QByteArray body = listResponseBody();
    SoapResponseReader reader;
    std::vector<SoapOutput> outputs;
    for (auto _ : state) {
        if (!reader.read(body, soapOperation(LumoraOperation::GetForumPostListByColumn), outputs))
            state.SkipWithError("read failed");
        const ResultDocument doc =
            readResultDocument(std::get<QString>(outputs[0].value), DocumentKind::ThreadList);
        if (doc.records.size() != kRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(doc.records.size());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadListResponseAndRows);

QString threadListDocument() {
    const QByteArray body = listResponseBody();
    SoapResponseReader reader;
    std::vector<SoapOutput> outputs;
    reader.read(body, soapOperation(LumoraOperation::GetForumPostListByColumn), outputs);
    return std::get<QString>(outputs[0].value);
}

// The inner document alone, as the caller holds it after the envelope was read.
void BM_ReadThreadListDocument(benchmark::State& state) {
    const QString document = threadListDocument();
    for (auto _ : state) {
        const ResultDocument doc = readResultDocument(document, DocumentKind::ThreadList);
        if (doc.records.size() != kRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(doc.records.size());
    }
    state.SetBytesProcessed(state.iterations() * document.toUtf8().size());
    state.counters["document_bytes"] = double(document.toUtf8().size());
}
BENCHMARK(BM_ReadThreadListDocument);

void onStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
             const xmlChar**) {}
void onEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void onCharacters(void*, const xmlChar*, int) {}

// The floor: libxml2 reporting the same bytes to callbacks that do nothing.
void bareLibxml2Sax2(benchmark::State& state, const QByteArray& bytes) {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.characters = onCharacters;
    for (auto _ : state) {
        if (xmlSAXUserParseMemory(&sax, nullptr, bytes.constData(), int(bytes.size())) != 0)
            state.SkipWithError("not well-formed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BareLibxml2Sax2(benchmark::State& state) {
    bareLibxml2Sax2(state, listResponseBody());
}
BENCHMARK(BM_BareLibxml2Sax2);

void BM_BareLibxml2Sax2Document(benchmark::State& state) {
    bareLibxml2Sax2(state, threadListDocument().toUtf8());
}
BENCHMARK(BM_BareLibxml2Sax2Document);

// One call as a user action makes it: a fresh proxy, so a fresh connection, closed after the
// answer was read.
void BM_LoopbackCallFresh(benchmark::State& state) {
    ScriptedPeer server(always(httpAnswer(listResponseBody())));
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    for (auto _ : state) {
        LumoraServices ws(url);
        ws.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
        QString list;
        int total = 0;
        if (ws.GetForumPostListByColumn(3, 15, 1, &list, &total) < 0)
            state.SkipWithError("call failed");
        benchmark::DoNotOptimize(list.constData());
    }
}
BENCHMARK(BM_LoopbackCallFresh)->UseRealTime();

// Calls made in sequence through one proxy, which keeps its connection open between them.
void BM_LoopbackCallKept(benchmark::State& state) {
    ScriptedPeer server(always(httpAnswer(listResponseBody())));
    LumoraServices ws(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    ws.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
    for (auto _ : state) {
        QString list;
        int total = 0;
        if (ws.GetForumPostListByColumn(3, 15, 1, &list, &total) < 0)
            state.SkipWithError("call failed");
        benchmark::DoNotOptimize(list.constData());
    }
}
BENCHMARK(BM_LoopbackCallKept)->UseRealTime();

QByteArray listRequest(int port) {
    SoapClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    client.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
    const SoapValue inputs[] = {3, 15, 1};
    QByteArray envelope;
    client.writeRequest(LumoraOperation::GetForumPostListByColumn, inputs, envelope);
    return "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\nContent-Length: " +
           QByteArray::number(envelope.size()) +
           "\r\nContent-Type: text/xml; charset=utf-8\r\n"
           "SOAPAction: \"" +
           QByteArray(kNs) +
           "/GetForumPostListByColumn\"\r\nAccept: text/xml\r\nHost: 127.0.0.1\r\n"
           "User-Agent: Kestrix-Native/7.00\r\n\r\n" +
           envelope;
}

// The same bytes both ways with no HTTP or SOAP work: on a fresh loopback connection per
// exchange (connect, send, receive the whole answer, close) or on one kept open. With decode
// the answer's body is also read into the outputs. These are the floors of the calls above.
void rawExchange(benchmark::State& state, bool fresh, bool decode) {
    const QByteArray body = listResponseBody();
    const QByteArray answer = httpAnswer(body);
    ScriptedPeer server(always(answer));
    const QByteArray request = listRequest(server.port());
    int socket = fresh ? -1 : connectLoopback(server.port());
    QByteArray buffer;
    SoapResponseReader reader;
    std::vector<SoapOutput> outputs;
    const auto& operation = soapOperation(LumoraOperation::GetForumPostListByColumn);
    for (auto _ : state) {
        if (fresh)
            socket = connectLoopback(server.port());
        if (socket < 0 || !rawExchange(socket, request, answer.size(), buffer))
            state.SkipWithError("exchange failed");
        if (decode && !reader.read(QByteArrayView(buffer).last(body.size()), operation, outputs))
            state.SkipWithError("read failed");
        // Closed after decoding, as a proxy closes its connection when it goes away.
        if (fresh && socket >= 0)
            ::close(socket);
        benchmark::DoNotOptimize(buffer.constData());
    }
    if (!fresh && socket >= 0)
        ::close(socket);
}

void BM_RawSocketExchangeFresh(benchmark::State& state) {
    rawExchange(state, true, false);
}
BENCHMARK(BM_RawSocketExchangeFresh)->UseRealTime();

void BM_RawSocketExchangeFreshAndDecode(benchmark::State& state) {
    rawExchange(state, true, true);
}
BENCHMARK(BM_RawSocketExchangeFreshAndDecode)->UseRealTime();

void BM_RawSocketExchangeKept(benchmark::State& state) {
    rawExchange(state, false, false);
}
BENCHMARK(BM_RawSocketExchangeKept)->UseRealTime();

void BM_RawSocketExchangeKeptAndDecode(benchmark::State& state) {
    rawExchange(state, false, true);
}
BENCHMARK(BM_RawSocketExchangeKeptAndDecode)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
