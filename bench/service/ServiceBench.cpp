/*
 * Google Benchmark timings of the SOAP path, working outward. First come writing a request
 * envelope, reading the list answer envelope, and reading the inner thread list into records.
 * libxml2's bare SAX2 parse of the same bytes serves as a floor for those reads. Then come whole
 * calls over loopback against a CannedServer, either with a fresh proxy per call or with one kept
 * proxy. Beside them run raw socket exchanges of the same request and answer bytes, fresh or kept,
 * with or without decoding. Each loopback benchmark owns its own server, which is stopped and
 * joined when the function returns.
 */
#include "CannedServer.h"
#include "ListAnswer.h"

#include "service/LumoraServices.h"
#include "service/ResultDocument.h"
#include "service/SoapClient.h"
#include "service/SoapResponseReader.h"
#include "service/SoapWriter.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstring>
#include <unistd.h>

namespace {

void BM_WriteRequestEnvelope(benchmark::State& state) {
    CredentialSoapHeader header{QStringLiteral("pqlanternfeed"),
                                QStringLiteral("tRwoK38M~bzP90417")};
    // The inputs include quotes, angle brackets, ampersands and CRLF, so the timing covers
    // escaping as well as plain copying.
    const SoapValue inputs[] = {
        1234, QStringLiteral("Why does my \"driver\" fail <again> & again?"), 7, 60,
        QStringLiteral("After installing the new driver the screen goes black.\r\n"
                       "I tried safe mode & the old version; nothing helps.")};
    QByteArray out;
    for (auto _ : state) {
        writeSoapRequest(out, soapOperation(LumoraOperation::CreatForumPost), kBenchNamespace,
                         header, inputs);
        benchmark::DoNotOptimize(out.constData());
    }
    // Bytes processed uses the size of the last envelope written, which is the same each pass
    // since the inputs never change.
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_WriteRequestEnvelope);

void BM_ReadListResponse(benchmark::State& state) {
    const QByteArray body = listResponseBody();
    SoapResponseReader reader;
    std::vector<SoapOutput> outputs;
    for (auto _ : state) {
        // The reader and outputs are made once outside the loop, so their construction stays out
        // of the timed passes.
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
        // outputs[0] holds the list result; std::get throws if that variant holds some other type.
        const ResultDocument doc =
            readResultDocument(std::get<QString>(outputs[0].value), DocumentKind::ThreadList);
        if (doc.records.size() != kListRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(doc.records.size());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadListResponseAndRows);

// Decodes the envelope once, so the document benchmarks start from the string the envelope reader
// produces rather than from escaped bytes.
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
        if (doc.records.size() != kListRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(doc.records.size());
    }
    // The document is counted in UTF-8 bytes, the same bytes that BM_BareLibxml2Sax2Document hands
    // to libxml2.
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
    // Zeroing the handler leaves every other callback null. XML_SAX2_MAGIC makes libxml2 report
    // elements through the namespace-aware callbacks set below.
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.characters = onCharacters;
    for (auto _ : state) {
        // The callbacks take no user data, so null is passed; a nonzero return means the bytes
        // were not well-formed.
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
    // The server is started before the timing loop, so its thread start and bind are not timed.
    CannedServer server(httpAnswer(listResponseBody()));
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    for (auto _ : state) {
        // The proxy is built inside the loop, so every pass pays for a new connection.
        LumoraServices ws(url);
        ws.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
        QString list;
        int total = 0;
        if (ws.GetForumPostListByColumn(3, 15, 1, &list, &total) < 0)
            state.SkipWithError("call failed");
        benchmark::DoNotOptimize(list.constData());
    }
}
// Real time is measured because most of a call is spent waiting on the socket and the server
// thread, which the CPU time of this thread would not show.
BENCHMARK(BM_LoopbackCallFresh)->UseRealTime();

// Calls made in sequence through one proxy, which keeps its connection open between them.
void BM_LoopbackCallKept(benchmark::State& state) {
    CannedServer server(httpAnswer(listResponseBody()));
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

// The same bytes both ways with no HTTP or SOAP work: on a fresh loopback connection per
// exchange (connect, send, receive the whole answer, close) or on one kept open. With decode
// the answer's body is also read into the outputs. These are the floors of the calls above.
void rawExchange(benchmark::State& state, bool fresh, bool decode) {
    const QByteArray body = listResponseBody();
    const QByteArray answer = httpAnswer(body);
    CannedServer server(answer);
    const QByteArray request = listRequest(server.port());
    // Kept mode connects once before the loop; fresh mode connects in each pass below.
    int socket = fresh ? -1 : connectLoopback(server.port());
    QByteArray buffer;
    SoapResponseReader reader;
    std::vector<SoapOutput> outputs;
    const auto& operation = soapOperation(LumoraOperation::GetForumPostListByColumn);
    for (auto _ : state) {
        if (fresh)
            socket = connectLoopback(server.port());
        // Reading exactly answer.size() bytes takes one full answer, so on a kept connection the
        // next pass starts at the beginning of the next answer.
        if (socket < 0 || !rawExchange(socket, request, answer.size(), buffer))
            state.SkipWithError("exchange failed");
        // The answer is the HTTP header followed by the body, so its last body.size() bytes are
        // exactly the body the reader expects.
        if (decode && !reader.read(QByteArrayView(buffer).last(body.size()), operation, outputs))
            state.SkipWithError("read failed");
        // Closed after decoding, as a proxy closes its connection when it goes away.
        if (fresh && socket >= 0)
            ::close(socket);
        benchmark::DoNotOptimize(buffer.constData());
    }
    // The kept connection is closed only once, after all passes have run.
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
