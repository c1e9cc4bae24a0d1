/*
 * Checks a fast scanner for plain XML against libxml2 by reading each document three ways into one
 * SaxRecorder and comparing the event logs as strings. Documents the scanner takes must give Read
 * along with the exact events libxml2 reports. Malformed documents, and well-formed ones that use
 * features outside the plain subset, must give NotPlain, and parseSax must then match libxml2 on
 * both its success flag and its events. Very deep, wide or long documents must also be declined,
 * while parseSax still reads them like libxml2.
 */
#include "SaxRecorder.h"

#include "service/PlainXmlScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The outcome of one document read three ways: scan and scanned come from scanPlainXml, the
// libxml2 pair from parseSaxWithLibxml2, and ok and log from parseSax.
struct Reads {
    PlainXmlScan scan;
    std::string scanned;
    bool libxml2Ok;
    std::string libxml2Log;
    bool ok;
    std::string log;
};

// One recorder serves all three reads, so each log is copied right after its own read; copying
// them all at the end would give three copies of the last log.
Reads readAllWays(const QByteArray& document) {
    Reads reads;
    SaxRecorder recorder;
    reads.scan = scanPlainXml(document, recorder);
    reads.scanned = recorder.log;
    reads.libxml2Ok = parseSaxWithLibxml2(document, recorder);
    reads.libxml2Log = recorder.log;
    reads.ok = parseSax(document, recorder);
    reads.log = recorder.log;
    return reads;
}

TEST(PlainXmlScanner, reports_plain_documents_as_libxml2_does) {
    const QByteArray documents[] = {
        "<a/>",
        "<?xml version=\"1.0\"?>\n<a>x</a>\n",
        "<?xml version='1.0' encoding='UTF-8' ?><a>x</a>",
        "  <a >text</a >",
        "<s:E xmlns:s=\"urn:s\" xmlns=\"urn:d\"><s:B><R x=\"1\" s:y='2'>t</R></s:B></s:E>",
        "<a xmlns=\"urn:d\"><b xmlns=\"\"><c/></b><d/></a>",
        "<a xmlns:p=\"urn:p\"><p:b xmlns:p=\"urn:q\"/><p:c/></a>",
        "<a v=\"1 &amp; 2 &lt; 3 &#38; &#x26; &#65;&quot;&apos;\" w=\"x\ty\nz\" q='\"'/>",
        "<a>&lt;b&gt;1&lt;/b&gt; &amp; &#233;&#x1F600;&quot;&apos;</a>",
        "<a>line\r\nbreak\rcr</a>",
        "<a>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 ]] ] &gt;</a>",
        "<a>x<!-- a comment - with dashes -->y<![CDATA[<raw> & \r\n]]>z<![CDATA[]]></a>",
        "<a>\n  <b>1</b>\n  <c/>\n</a>",
        "<a.b-c_d><_x/></a.b-c_d>",
    };
    for (const QByteArray& document : documents) {
        const Reads reads = readAllWays(document);
        EXPECT_EQ(reads.scan, PlainXmlScan::Read) << document.constData();
        EXPECT_TRUE(reads.libxml2Ok) << document.constData();
        // The scanner must match libxml2 event for event, not just accept the document.
        EXPECT_EQ(reads.scanned, reads.libxml2Log) << document.constData();
        EXPECT_TRUE(reads.ok);
        // parseSax must also succeed here and report the same events as libxml2.
        EXPECT_EQ(reads.log, reads.libxml2Log);
    }
}

TEST(PlainXmlScanner, leaves_everything_else_to_libxml2) {
    // Malformed documents and well-formed ones beyond the plain subset both end as NotPlain. Only
    // that verdict is checked for the scanner, not its log. parseSax must then agree with libxml2,
    // including where libxml2 itself fails.
    const QByteArray documents[] = {
        // Not well-formed.
        "<a>",
        "<a></b>",
        "<a><b></a></b>",
        "<a>x</a><b/>",
        "<a>x</a>y",
        "<a b=\"1\" b=\"2\"/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"<\"/>",
        "<a>]]></a>",
        "<a>&unknown;</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#65</a>",
        "<a>\x01</a>",
        "<a>\xC3</a>",
        "<a>\xC0\x80</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>\xEF\xBF\xBE</a>",
        "<a><!-- a -- b --></a>",
        "<a><![CDATA[x</a>",
        "<a:b:c/>",
        QByteArray("<a>\0</a>", 8),
        // Well-formed, but not plain: libxml2 reads them.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
        "<?xml version=\"1.0\" standalone=\"yes\"?><a/>",
        "\xEF\xBB\xBF<a/>",
        "<!DOCTYPE a><a/>",
        "<!-- first --><a/>",
        "<a/><!-- last -->",
        "<a><?pi data?></a>",
        "<p:a/>",
        "<a p:b=\"1\"/>",
        "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:b=\"1\" q:b=\"2\"/>",
        "<a xml:lang=\"en\"/>",
        "<a v=\"x\r\ny\"/>",
        "<a xmlns=\"urn:&amp;\"/>",
        "<\xC3\xA9/>",
    };
    for (const QByteArray& document : documents) {
        const Reads reads = readAllWays(document);
        EXPECT_EQ(reads.scan, PlainXmlScan::NotPlain) << document.constData();
        EXPECT_EQ(reads.ok, reads.libxml2Ok) << document.constData();
        EXPECT_EQ(reads.log, reads.libxml2Log) << document.constData();
    }
}

TEST(PlainXmlScanner, leaves_deep_wide_and_long_documents_to_libxml2) {
    // Each document is well-formed but large in one way: 200 nested levels, 40 attributes on one
    // element, a 2000-character name, or a 70000-character attribute value.
    QByteArray deep;
    for (int i = 0; i < 200; ++i)
        deep += "<n>";
    for (int i = 0; i < 200; ++i)
        deep += "</n>";
    QByteArray wide = "<a";
    for (int i = 0; i < 40; ++i)
        wide += " a" + QByteArray::number(i) + "=\"1\"";
    wide += "/>";
    const QByteArray longName = "<" + QByteArray(2000, 'n') + "/>";
    const QByteArray longValue = "<a v=\"" + QByteArray(70000, 'v') + "\"/>";
    for (const QByteArray& document : {deep, wide, longName, longValue}) {
        const Reads reads = readAllWays(document);
        EXPECT_EQ(reads.scan, PlainXmlScan::NotPlain);
        EXPECT_TRUE(reads.ok);
        EXPECT_EQ(reads.log, reads.libxml2Log);
    }
}

} // namespace
