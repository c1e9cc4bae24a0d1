// Throughput of the body encoders and of a whole message with a large attachment.
#include "extras/mail/CBase64Codec.h"
#include "extras/mail/CMailMessage.h"
#include "extras/mail/MailSink.h"
#include "extras/mail/QuotedPrintable.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// 8 MiB, that is 8388608 bytes, for each encoder input.
constexpr qsizetype kInputSize = 8 * 1024 * 1024;

// Letter text with line breaks, some 8-bit characters and now and then a long line.
QByteArray mixedText() {
    // A fixed seed gives the same text on every run, so results compare between runs.
    std::mt19937 random(2005);
    const QByteArray words[] = {"the ",  "thread ", "question ", "answer= ", "Grüße ",
                                "Köln ", "中文 ",   "points, ",  "expert. ", "reply "};
    QByteArray text;
    text.reserve(kInputSize + 64);
    qsizetype line = 0;
    while (text.size() < kInputSize) {
        // The ten entries are picked by `% 10`; changing the list means changing the modulus.
        const QByteArray& word = words[random() % 10];
        text += word;
        line += word.size();
        // Once a line passes 60 bytes it is broken with a chance of 7 in 8; otherwise it keeps
        // growing, which yields the occasional long line.
        if (line > 60 && random() % 8 != 0) {
            text += "\r\n";
            line = 0;
        }
    }
    // The last word can overshoot, so the text is cut back to exactly `kInputSize`.
    text.truncate(kInputSize);
    return text;
}

QByteArray randomBytes(qsizetype size) {
    std::mt19937 random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    // Each mt19937 output is narrowed to its low 8 bits.
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

void quotedPrintable(benchmark::State& state) {
    const QByteArray text = mixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(mail::EncodeQuotedPrintable(text));
    // Throughput counts input bytes, not encoded output.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(quotedPrintable)->Unit(benchmark::kMillisecond);

void base64Lines(benchmark::State& state) {
    const QByteArray data = randomBytes(kInputSize);
    const CBase64Codec codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.EncodeLines(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(base64Lines)->Unit(benchmark::kMillisecond);

/** @short Counts bytes and keeps none, like a fast server. */
class CountingSink : public MailSink {
public:
    // Always succeeds and drops the bytes, so only encoding and stuffing cost time.
    bool Write(QByteArrayView bytes) override {
        m_count += bytes.size();
        return true;
    }
    qint64 m_count = 0;
};

// A 10 MB attachment through the file reader, base64 lines and the dot-stuffing stream.
void messageWithAttachment(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("attachment.bin"));
    const QByteArray data = randomBytes(10 * 1024 * 1024);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            state.SkipWithError("cannot write the attachment");
            return;
        }
    }
    CMailMessage message;
    message.SetFrom(CMailAddress(QStringLiteral("Jane"), QStringLiteral("kestrix@localhost")));
    message.AddRecipients(QStringLiteral("friend@example.com"), CMailMessage::To);
    message.SetTextBody(QStringLiteral("See the attachment."));
    message.AddAttachments(path);
    for (auto _ : state) {
        CountingSink counter;
        // Built again in each iteration, so the count starts at zero every time.
        DotStuffingSink stuffed(counter);
        if (!message.WriteContent(stuffed))
            state.SkipWithError("cannot write the message");
        benchmark::DoNotOptimize(counter.m_count);
    }
    // Only the attachment's raw size counts, not the encoded message size.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(messageWithAttachment)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
