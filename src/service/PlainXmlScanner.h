#pragma once

#include "service/SaxParser.h"

#include <QByteArrayView>

/// How scanPlainXml() left a document.
enum class PlainXmlScan {
    /// Well-formed, and the handler accepted every event.
    Read,
    /// The handler refused an event: the document fails, whatever follows.
    Refused,
    /// Not in the plain form (not well-formed, or a construct the scanner leaves to libxml2).
    /// Events may have been reported up to where the scanner stopped.
    NotPlain,
};

/** @short Reads a document written in the plain form service answers take, with the events,
 * the names and the values libxml2 reports for it, in a fraction of its time.
 *
 * The plain form is UTF-8 with at most an XML declaration of version 1.0 naming UTF-8;
 * elements and attributes with ASCII names and bound prefixes; text with the five predefined
 * and the numeric character references; CDATA sections and comments inside the root element.
 * Whatever else a document holds (a document type, processing instructions, another
 * encoding, any fault of form) is left to libxml2, as are documents deeper, wider or with
 * longer names or values than an answer needs: the scanner stops with NotPlain and its caller
 * reads the document again from its start. Text may arrive in pieces other than libxml2's;
 * joined, they are the same. */
PlainXmlScan scanPlainXml(QByteArrayView document, SaxHandler& handler);
