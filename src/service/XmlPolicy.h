#pragma once

#include <QtGlobal>

#include <cstddef>

struct _xmlParserCtxt;
struct _xmlSAXHandler;

/** @short How every reader of service answers sets up libxml2, and the caps that bound what a
 * hostile answer can make it do.
 *
 * Both readers go through configureXmlParser(): a document type declaration fails the parse
 * (no service answer carries one), so no entity is ever declared, substituted or loaded;
 * nothing is fetched from the network; errors are not printed. What differs between the
 * readers is only where their text comes from (XmlInput). A SOAP answer in the plain form
 * answers take is read without libxml2 (scanPlainXml(), PlainXmlScanner.h), which knows no
 * document type and no entity beyond the predefined ones and hands every other document,
 * deep ones among them, to libxml2 under this policy.
 */

/// Deepest element nesting read: libxml2's own limit without XML_PARSE_HUGE. Each reader
/// counts it as well, so the bound holds whatever the library version does.
inline constexpr int kMaxXmlDepth = 257;
/// Most bytes of text gathered from one element of a SOAP answer.
inline constexpr qsizetype kMaxCollectedTextBytes = 32 * 1024 * 1024;
/// Most bytes of text gathered for the records of one result document: nested records gather
/// the same text once for each record that holds it.
inline constexpr size_t kMaxGatheredTextBytes = 64 * 1024 * 1024;
/// Bytes of names a reused parser's dictionary may hold before the parser is replaced, so
/// hostile documents can neither grow it without end nor fill it up for the documents after.
inline constexpr size_t kMaxParserDictionaryBytes = 256 * 1024;

/// Where the text of a parse comes from.
enum class XmlInput {
    /// Bytes off the wire: the byte order mark or the XML declaration names the encoding
    /// (UTF-8 when neither does).
    EncodedBytes,
    /// Text already decoded and handed over as UTF-8: an encoding named in its declaration
    /// is ignored.
    DecodedText,
};

/// The libxml2 parser options (XML_PARSE_...) for this kind of input.
int xmlParseOptions(XmlInput input);

/// Gives the context the content callbacks of handler (elements, text, comments: whatever
/// the reader reads) under the policy's refusals, owner as its _private, and the options for
/// input. A refusal marks the document not well-formed and stops the parser. False when the
/// context has no handler block to fill.
bool configureXmlParser(_xmlParserCtxt* ctxt, const _xmlSAXHandler& handler, void* owner,
                        XmlInput input);
