// libFuzzer entry for the response reader: the first byte chooses how the bytes are cut into
// receives and whether a body is expected; the rest is the server's answer.

#include "MemorySource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const qsizetype piece = (data[0] & 0x7F) + 1;
    const bool withBody = (data[0] & 0x80) == 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    MemorySource source(bytes, piece);
    HttpResponse response;
    HttpResponseReader reader(source, response, http::kDefaultBlockSize);
    if (reader.read(withBody) == HttpFailure::None) {
        if (response.bodyOffset + response.bodyLength > response.buffer.size() ||
            response.bodyLength > http::kMaxBody || response.status < 0)
            __builtin_trap();
    }
    if (response.headers.size() > size_t(2 * http::kMaxHeaderLines))
        __builtin_trap();
    return 0;
}
