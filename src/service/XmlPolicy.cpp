#include "service/XmlPolicy.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace {

/// Every reader: no network, nothing printed. Entities are never substituted (no
/// XML_PARSE_NOENT) and no DTD is loaded (no XML_PARSE_DTDLOAD).
constexpr int kCommonParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
/// Text that was decoded before it reached the parser.
constexpr int kDecodedTextParseOptions = kCommonParseOptions | XML_PARSE_IGNORE_ENC;

void refuse(void* context) {
    auto* ctxt = static_cast<xmlParserCtxt*>(context);
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

void refuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuse(context);
}

xmlParserInputPtr refuseExternalEntity(void* context, const xmlChar*, const xmlChar*) {
    refuse(context);
    return nullptr;
}

xmlEntityPtr refuseEntity(void* context, const xmlChar*) {
    refuse(context);
    return nullptr;
}

void ignoreError(void*, xmlErrorPtr) {}

void ignoreGenericError(void*, const char*, ...) {}

} // namespace

int xmlParseOptions(XmlInput input) {
    return input == XmlInput::DecodedText ? kDecodedTextParseOptions : kCommonParseOptions;
}

bool configureXmlParser(xmlParserCtxt* ctxt, const xmlSAXHandler& handler, void* owner,
                        XmlInput input) {
    if (!ctxt || !ctxt->sax)
        return false;
    xmlSAXHandler sax = handler;
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = refuseDocumentType;
    sax.externalSubset = refuseDocumentType;
    sax.resolveEntity = refuseExternalEntity;
    sax.getEntity = refuseEntity;
    sax.getParameterEntity = refuseEntity;
    sax.serror = ignoreError;
    // The context owns its handler block; the callbacks are copied into it.
    *ctxt->sax = sax;
    ctxt->_private = owner;
    xmlCtxtUseOptions(ctxt, xmlParseOptions(input));
    // Encoding conversion reports its failures outside the context, to the calling thread's
    // generic handler, which would print them.
    xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    return true;
}
