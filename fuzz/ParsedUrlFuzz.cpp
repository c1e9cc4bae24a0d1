// libFuzzer entry for URL parsing and Location resolving: whatever comes out must be safe to
// put into a request line and a Host header.

#include "service/http/HttpClient.h"

#include <cstddef>
#include <cstdint>

namespace {

bool safeForRequestLine(const QByteArray& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void check(const ParsedUrl& url) {
    if (url.isValid() && (!safeForRequestLine(url.host) || !safeForRequestLine(url.path) ||
                          !safeForRequestLine(url.extra) || !url.path.startsWith('/')))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<ParsedUrl> url = ParsedUrl::parse(text)) {
        check(*url);
        check(url->resolved(text));
    }
    static const ParsedUrl base = *ParsedUrl::parse("http://h:81/dir/page?q=1");
    check(base.resolved(text));
    return 0;
}
