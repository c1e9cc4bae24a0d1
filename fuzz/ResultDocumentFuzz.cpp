// libFuzzer entry that reads result documents two ways and compares: the reader the client
// uses (a DOM for documents of the plain shape, else the streaming pass) and a libxml2 tree
// loaded without blank nodes, parsed once for the records and the user id. The first byte chooses
// the document kind; the rest is the document's text as UTF-8.

#include "DomReference.h"
#include "service/ResultDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const auto kind = DocumentKind(data[0] % 7);
    const QString xml =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const reference::Reading expected = reference::read(xml, kind);
    const ResultDocument actual = readResultDocument(xml, kind);
    if (actual.loaded != expected.loaded || actual.records.size() != expected.records.size())
        __builtin_trap();
    for (size_t r = 0; r < expected.records.size(); ++r) {
        for (size_t f = 0; f < expected.records[r].size(); ++f) {
            if (actual.records[r].text(int(f)) != expected.records[r][f])
                __builtin_trap();
        }
    }
    if (readUserId(xml) != expected.userId)
        __builtin_trap();
    return 0;
}
