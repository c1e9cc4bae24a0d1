/*
 * Logs SAX events in one string format. Each element is written as {uri}prefix:localName, followed
 * by its namespace declarations and attributes in the order reported, with raw attribute values.
 * startDocument empties the log, so one recorder can be reused across reads.
 */
#pragma once

#include "service/SaxParser.h"

#include <string>

/// Writes every event out as text, character data joined, so two reads compare as strings.
class SaxRecorder : public SaxHandler {
public:
    // Each read replaces it, so callers copy it before the next read on the same recorder.
    std::string log;

    void startDocument() override { log.clear(); }

    bool startElement(const SaxElement& element) override {
        log += "<{" + std::string(element.uri()) + "}" + std::string(element.prefix()) + ":" +
               std::string(element.localName());
        for (int i = 0; i < element.namespaceCount(); ++i) {
            log += " ns(" + std::string(element.namespacePrefix(i)) + "=" +
                   std::string(element.namespaceUri(i)) + ")";
        }
        // rawAttributeValue is what gets compared, so readers must agree on that form of each
        // value.
        for (int i = 0; i < element.attributeCount(); ++i) {
            log += " {" + std::string(element.attributeUri(i)) + "}" +
                   std::string(element.attributePrefix(i)) + ":" +
                   std::string(element.attributeLocalName(i)) + "=[" +
                   std::string(element.rawAttributeValue(i)) + "]";
        }
        log += ">";
        return true;
    }

    bool endElement(const SaxElement& element) override {
        log += "</{" + std::string(element.uri()) + "}" + std::string(element.prefix()) + ":" +
               std::string(element.localName()) + ">";
        return true;
    }

    bool characters(std::string_view text) override {
        log += text;
        return true;
    }
};
