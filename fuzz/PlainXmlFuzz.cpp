// libFuzzer entry for the plain-form XML scanner: whatever it reads to the end, libxml2 must
// read too, with the same events; whatever it leaves, the fallback reads exactly as libxml2.

#include "SaxRecorder.h"

#include "service/PlainXmlScanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), qsizetype(size));
    SaxRecorder recorder;
    const PlainXmlScan scan = scanPlainXml(document, recorder);
    const std::string scanned = recorder.log;
    const bool libxml2Ok = parseSaxWithLibxml2(document, recorder);
    const std::string reference = recorder.log;
    if (scan == PlainXmlScan::Read && (!libxml2Ok || scanned != reference)) {
        std::fprintf(stderr, "scanner read what libxml2 %s\nscanner: %s\nlibxml2: %s\n",
                     libxml2Ok ? "reads otherwise" : "refuses", scanned.c_str(), reference.c_str());
        std::abort();
    }
    const bool ok = parseSax(document, recorder);
    if (ok != libxml2Ok || recorder.log != reference) {
        std::fprintf(stderr, "parseSax differs from libxml2\n");
        std::abort();
    }
    return 0;
}
