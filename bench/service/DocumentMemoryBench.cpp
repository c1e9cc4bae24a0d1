// Peak heap of reading result documents, as a multiple of the document's size. Every
// allocation of the process (Qt and libxml2 included) is counted by replacing malloc and its
// kin; run on its own.
#include "service/ResultDocument.h"
#include "service/SoapOperations.h"
#include "service/SoapResponseReader.h"
#include "service/SoapWriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

extern "C" {
// glibc's own allocator entry points, so the replacements below can forward to them instead of
// calling themselves.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Bytes held now, and the highest value that count has reached since measurePeak last reset it;
// both are atomic because any thread may allocate.
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void* counted(void* pointer) {
    if (pointer) {
        // Counts the block's usable size rather than the size requested, so free and realloc can
        // subtract exactly what was added.
        const auto size = static_cast<long long>(malloc_usable_size(pointer));
        const long long now = g_current.fetch_add(size) + size;
        long long peak = g_peak.load();
        // compare_exchange_weak reloads peak whenever it fails, so the loop ends either when this
        // thread has stored now or when another thread has stored something at least as high; the
        // peak only ever rises.
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
        }
    }
    return pointer;
}

// The size must be read here, before the block is released, because malloc_usable_size cannot read
// it afterwards.
void uncount(void* pointer) {
    if (pointer)
        g_current.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)));
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    return counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
    return counted(__libc_calloc(count, size));
}

void* realloc(void* pointer, size_t size) {
    // The old block is uncounted before realloc because it may move or be freed; the result is
    // then counted at its full new size.
    uncount(pointer);
    return counted(__libc_realloc(pointer, size));
}

void free(void* pointer) {
    uncount(pointer);
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size) {
    return counted(__libc_memalign(alignment, size));
}

// Both aligned entry points forward to memalign, so every aligned allocation also passes through
// counted.
void* aligned_alloc(size_t alignment, size_t size) {
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* pointer = counted(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}

} // extern "C"

namespace {

// The target size of each generated document: 32 MiB.
constexpr qsizetype kAnswerBytes = 32 * 1024 * 1024;

/// A thread list of as many records as fill about kAnswerBytes when each takes recordBytes.
QString threadList(const QString& record, qsizetype recordBytes) {
    // Example: "<ForumPosts/>" is 13 bytes, 33554432 / 13 gives 2581110, and less 40 that is
    // 2581070 records.
    return QStringLiteral("<NewDataSet>") + record.repeated(kAnswerBytes / recordBytes - 40) +
           QStringLiteral("</NewDataSet>");
}

/// Reports the heap at its highest during run, above what was held before, per byte of size.
template <typename Run>
void measurePeak(benchmark::State& state, qsizetype size, Run run) {
    long long peakAbove = 0;
    for (auto _ : state) {
        // Taking the count at the start of the pass leaves out what setup already holds, such as
        // the xml string. Resetting the peak to that count means only the rise during run is
        // reported.
        const long long before = g_current.load();
        g_peak.store(before);
        run();
        // With Iterations(1) there is a single pass, so this difference is the figure that gets
        // reported.
        peakAbove = g_peak.load() - before;
    }
    state.counters["input_MiB"] = double(size) / (1024 * 1024);
    state.counters["peak_MiB"] = double(peakAbove) / (1024 * 1024);
    // Example: a 64 MiB peak over a 32 MiB input reports 2.0.
    state.counters["peak_per_byte"] = double(peakAbove) / double(size);
}

void readDocument(benchmark::State& state, const QString& record) {
    const QString xml = threadList(record, record.toUtf8().size());
    // The size is measured in UTF-8 bytes, the same measure threadList used to fill the document.
    const qsizetype size = xml.toUtf8().size();
    size_t rows = 0;
    measurePeak(state, size, [&] {
        // The document lives only inside run, so the peak includes it at its largest even though
        // the current count falls again afterwards.
        const ResultDocument document = readResultDocument(xml, DocumentKind::ThreadList);
        rows = document.records.size();
    });
    state.counters["records"] = double(rows);
}

void BM_EmptyRecords(benchmark::State& state) {
    readDocument(state, QStringLiteral("<ForumPosts/>"));
}
BENCHMARK(BM_EmptyRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EmptyFields(benchmark::State& state) {
    readDocument(state, QStringLiteral("<ForumPosts><a/><a/><a/><a/><a/><a/><a/></ForumPosts>"));
}
BENCHMARK(BM_EmptyFields)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShortFields(benchmark::State& state) {
    readDocument(state, QStringLiteral("<ForumPosts>1<a/>2<a/>3<a/>4<a/></ForumPosts>"));
}
BENCHMARK(BM_ShortFields)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypicalRows(benchmark::State& state) {
    readDocument(state, QStringLiteral("<ForumPosts><ID>10400</ID><Title>How do I stop the setup "
                                       "program from asking for the CD again?</Title><Author>"
                                       "user7</Author><Points>40</Points><Replies>3</Replies>"
                                       "<Posted>2005-03-10 10:22:31</Posted><ColumnID>3</ColumnID>"
                                       "</ForumPosts>"));
}
BENCHMARK(BM_TypicalRows)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole way from the answer's bytes: the envelope read into the result string, then the
// string read as a document. The body is already held, as the transport holds it.
void BM_EmptyRecordsFromTheAnswer(benchmark::State& state) {
    const QString record = QStringLiteral("<ForumPosts/>");
    QByteArray escaped;
    // One record is escaped first to learn its escaped size, so that the escaped list still comes
    // out near 32 MiB.
    appendSoapEscaped(escaped, record);
    const qsizetype recordBytes = escaped.size();
    escaped.clear();
    appendSoapEscaped(escaped, threadList(record, recordBytes));
    const QByteArray body =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<GetForumPostListByColumnResponse><GetForumPostListByColumnResult>" +
        escaped +
        "</GetForumPostListByColumnResult><totalCount>1</totalCount>"
        "</GetForumPostListByColumnResponse></soap:Body></soap:Envelope>";
    const OperationMap& operation = soapOperation(LumoraOperation::GetForumPostListByColumn);
    size_t rows = 0;
    measurePeak(state, body.size(), [&] {
        SoapResponseReader reader;
        std::vector<SoapOutput> outputs;
        if (!reader.read(body, operation, outputs))
            state.SkipWithError("answer not read");
        // The copy is taken before outputs is cleared, so that while the document is read the
        // result string is kept only by list and not by outputs as well.
        const QString list = std::get<QString>(outputs[0].value);
        outputs.clear();
        rows = readResultDocument(list, DocumentKind::ThreadList).records.size();
    });
    state.counters["records"] = double(rows);
}
BENCHMARK(BM_EmptyRecordsFromTheAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
