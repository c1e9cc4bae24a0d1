#pragma once

#include "service/SaxParser.h"
#include "service/SoapOperations.h"

#include <QByteArrayView>

#include <vector>

/// One output of a call as read from the response; a string output that was absent or nil
/// stays not present.
struct SoapOutput {
    bool present = false;
    SoapValue value;
};

/** @short Reads a response envelope into the outputs of one operation. Keeps its buffers
 * between reads, so one reader serves all the calls of a proxy. */
class SoapResponseReader : private SaxHandler {
public:
    /// True when the envelope was read and every required output was present; outputs then
    /// holds one entry per output of the operation.
    bool read(QByteArrayView body, const OperationMap& operation, std::vector<SoapOutput>& outputs);

private:
    enum class State { Start, Envelope, Headers, HeadersDone, Body, Parameters, Value, Skip, Done };

    void startDocument() override;
    bool startElement(const SaxElement& element) override;
    bool endElement(const SaxElement& element) override;
    bool characters(std::string_view text) override;

    bool startOutput(const SaxElement& element);
    bool finishOutput();
    bool allRequiredRead() const;

    const OperationMap* m_operation = nullptr;
    std::vector<SoapOutput>* m_outputs = nullptr;
    State m_state = State::Start;
    State m_resumeState = State::Start;
    int m_skipDepth = 0;
    size_t m_current = 0;
    SaxTextCollector m_collector;
};
