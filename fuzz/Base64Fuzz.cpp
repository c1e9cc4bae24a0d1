// libFuzzer entry for the base64 codec: any text decodes without harm into at most three bytes
// for every four characters, and any bytes come back out of their encoding, with or without
// line breaks.

#include "extras/mail/CBase64Codec.h"
#include "extras/mail/MailConstants.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CBase64Codec codec;

    if (const std::optional<QByteArray> decoded = codec.Decode(bytes)) {
        check(decoded->size() <= (bytes.size() + 3) / 4 * 3);
        const std::optional<QByteArray> again = codec.Decode(codec.Encode(*decoded));
        check(again && *again == *decoded);
    }

    const std::optional<QByteArray> plain = codec.Decode(codec.Encode(bytes));
    check(plain && *plain == bytes);
    const QByteArray lines = codec.EncodeLines(bytes);
    for (qsizetype start = 0; start < lines.size();) {
        const qsizetype end = lines.indexOf("\r\n", start);
        check(end >= 0 && end - start <= mail::kBase64LineLength);
        start = end + 2;
    }
    const std::optional<QByteArray> fromLines = codec.Decode(lines);
    check(fromLines && *fromLines == bytes);
    return 0;
}
