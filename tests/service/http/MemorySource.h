#pragma once

#include "service/http/HttpResponseReader.h"

#include <algorithm>
#include <cstring>

/** @short Hands out fixed bytes in pieces of at most pieceSize, then reports the close. */
class MemorySource : public ByteSource {
public:
    MemorySource(QByteArrayView bytes, qsizetype pieceSize)
        : m_bytes(bytes)
        , m_pieceSize(pieceSize) {}
    qsizetype receive(char* data, qsizetype capacity) override {
        const qsizetype count = std::min({capacity, m_pieceSize, m_bytes.size()});
        if (count > 0)
            std::memcpy(data, m_bytes.data(), static_cast<size_t>(count));
        m_bytes = m_bytes.sliced(count);
        return count;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pieceSize;
};
