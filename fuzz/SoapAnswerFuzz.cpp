// libFuzzer entry for everything that reads a service answer: the first byte picks the reader
// (and the operation or document kind), the rest is the body the server sent.

#include "service/ResultDocument.h"
#include "service/SoapFaultReader.h"
#include "service/SoapOperations.h"
#include "service/SoapResponseReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const unsigned choice = data[0];
    const QByteArrayView body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (choice % 3) {
    case 0: {
        const auto operations = soapOperations();
        SoapResponseReader reader;
        std::vector<SoapOutput> outputs;
        reader.read(body, operations[(choice / 3) % operations.size()], outputs);
        break;
    }
    case 1: {
        SoapFaultInfo fault;
        readSoapFault(body, fault);
        break;
    }
    default: {
        const QString text = QString::fromUtf8(body);
        readResultDocument(text, DocumentKind((choice / 3) % 7));
        readUserId(text);
        break;
    }
    }
    return 0;
}
