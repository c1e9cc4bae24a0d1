/*
 * Tests readResultDocument, which turns an XML result set into records of positional text fields
 * for a given DocumentKind, and readUserId, which takes the first PKID. Fixed cases pin down the
 * per-kind record caps and slot counts, field positions, nested records, the refusal of malformed,
 * DOCTYPE-bearing or overly deep input, the memory held and atoi-style numbers. A reference DOM
 * reading (reference::read and reference::userId) serves as the oracle for a corpus of tricky
 * documents and for randomly mutated copies of them. Any difference in the loaded flag, the record
 * count or a field text fails.
 */
#include "service/ResultDocument.h"
#include "DomReference.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>

namespace {

// Builds count records named tag under one root, each with fields children F0, F1, … whose text is
// i*100+f, so record 2, field 3 holds "203". The declaration names utf-16, matching text handed
// over as a QString.
QString records(const QString& tag, int count, int fields) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<NewDataSet>\n");
    for (int i = 0; i < count; ++i) {
        xml += QStringLiteral("  <%1>\n").arg(tag);
        for (int f = 0; f < fields; ++f)
            xml += QStringLiteral("    <F%1>%2</F%1>\n").arg(f).arg(i * 100 + f);
        xml += QStringLiteral("  </%1>\n").arg(tag);
    }
    return xml + QStringLiteral("</NewDataSet>");
}

TEST(ResultDocument, caps_records_per_kind) {
    // present is how many records the document holds, read is how many the kind keeps, and
    // fieldSlots is how many positional fields a kept record has.
    const struct {
        DocumentKind kind;
        const char* tag;
        int present;
        int read;
        int fieldSlots;
    } cases[] = {
        {DocumentKind::ThreadList, "ForumPosts", 40, 40, 7},
        {DocumentKind::Thread, "ForumPost", 3, 1, 23},
        {DocumentKind::User, "User", 2, 1, 18},
        {DocumentKind::ExpertList, "User", 120, 100, 8},
        {DocumentKind::ContactList, "User", 25, 20, 6},
        {DocumentKind::MessageList, "Message", 12, 10, 7},
        {DocumentKind::ScoreList, "User", 9, 7, 4},
    };
    for (const auto& c : cases) {
        // Each record gets two more children than the kind has slots, so the empty slot fieldSlots
        // shows that the extra children are dropped. For Thread, 3 records are present and 1 is
        // read, so the last record is record 0, with number(0) 0 and text(22) "22", and text(23)
        // is empty.
        const ResultDocument doc =
            readResultDocument(records(QLatin1String(c.tag), c.present, c.fieldSlots + 2), c.kind);
        ASSERT_TRUE(doc.loaded) << c.tag;
        ASSERT_EQ(int(doc.records.size()), c.read) << c.tag;
        const DocumentRecord last = doc.records.back();
        EXPECT_EQ(last.number(0), (c.read - 1) * 100);
        EXPECT_EQ(last.text(c.fieldSlots - 1),
                  QString::number((c.read - 1) * 100 + c.fieldSlots - 1));
        EXPECT_TRUE(last.text(c.fieldSlots).isEmpty());
    }
}

// User records have 18 slots, so slot 10 lies inside the range, but there is no eleventh child and
// it reads empty. number on a slot with no child gives 0.
TEST(ResultDocument, leaves_missing_fields_empty) {
    const ResultDocument doc =
        readResultDocument(records(QStringLiteral("User"), 1, 10), DocumentKind::User);
    ASSERT_EQ(doc.records.size(), 1u);
    EXPECT_EQ(doc.records[0].text(9), QStringLiteral("9"));
    EXPECT_TRUE(doc.records[0].text(10).isEmpty());
    EXPECT_EQ(doc.records[0].number(15), 0);
}

// Each child element, and each text run between children, takes the next slot: ID is 0, T is 1,
// the empty A is 2, the bare "mixed" is 3 and P is 4. Markup nested inside a field is dropped and
// its text kept, with entities and CDATA decoded. The prefixed p:ForumPosts, bound to its own
// namespace, is not taken as a record.
TEST(ResultDocument, reads_fields_by_position_with_nested_markup_removed) {
    const ResultDocument doc = readResultDocument(
        QStringLiteral("<R><ForumPosts><ID>12</ID><T>A <b>bold</b> &amp; <![CDATA[<x>]]></T>"
                       "<A></A>mixed<P>40</P></ForumPosts><p:ForumPosts xmlns:p=\"u\"/></R>"),
        DocumentKind::ThreadList);
    ASSERT_TRUE(doc.loaded);
    ASSERT_EQ(doc.records.size(), 1u);
    const DocumentRecord& row = doc.records[0];
    EXPECT_EQ(row.number(0), 12);
    EXPECT_EQ(row.text(1), QStringLiteral("A bold & <x>"));
    EXPECT_TRUE(row.text(2).isEmpty());
    EXPECT_EQ(row.text(3), QStringLiteral("mixed"));
    EXPECT_EQ(row.number(4), 40);
}

// A Message inside a Message is a record too. Records follow the order of their start tags, so the
// outer one comes before the inner one, and a record under another element comes after both.
TEST(ResultDocument, finds_nested_records_in_document_order) {
    const ResultDocument doc = readResultDocument(
        QStringLiteral("<a><Message><x>1</x><Message><x>2</x></Message></Message>"
                       "<b><Message><x>3</x></Message></b></a>"),
        DocumentKind::MessageList);
    ASSERT_EQ(doc.records.size(), 3u);
    EXPECT_EQ(doc.records[1].text(0), QStringLiteral("2"));
    EXPECT_EQ(doc.records[2].text(0), QStringLiteral("3"));
}

// Each input must fail both readers: malformed text, an empty string, plain text, an undefined
// entity, and DOCTYPEs that declare an external or an internal entity.
TEST(ResultDocument, refuses_documents_that_are_not_well_formed_or_carry_a_doctype) {
    std::vector<QString> bad = {
        QStringLiteral("<a><b></a>"),
        QString(),
        QStringLiteral("plain text"),
        QStringLiteral("<a>&undefined;</a>"),
        QStringLiteral("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>"),
        QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]><a><User><i>&e;</i></User></a>"),
    };
    // 300 nested User elements are well-formed but must still be refused.
    QString deep;
    for (int i = 0; i < 300; ++i)
        deep += QStringLiteral("<User>");
    for (int i = 0; i < 300; ++i)
        deep += QStringLiteral("</User>");
    bad.push_back(deep);
    for (const QString& xml : bad) {
        EXPECT_FALSE(readResultDocument(xml, DocumentKind::User).loaded) << qPrintable(xml);
        EXPECT_FALSE(readUserId(xml).has_value());
    }
    // Loading and finding records are separate outcomes: a bare root loads with zero records.
    const ResultDocument empty = readResultDocument(QStringLiteral("<a/>"), DocumentKind::User);
    EXPECT_TRUE(empty.loaded);
    EXPECT_TRUE(empty.records.empty());
}

// The first PKID in document order wins, even when it sits inside a User and a later one does not.
// Its text converts like atoi: the leading space is skipped and digits are read up to the x,
// giving 42. A document with no PKID gives nullopt.
TEST(ResultDocument, reads_the_user_id_from_the_first_pkid) {
    EXPECT_EQ(readUserId(QStringLiteral("<d><User><PKID> 42x</PKID></User><PKID>7</PKID></d>")),
              42);
    EXPECT_EQ(readUserId(QStringLiteral("<d><User/></d>")), std::nullopt);
}

// Nests depth empty elements named tag: depth opening tags, then as many closing tags.
QString nested(const char* tag, int depth) {
    QString xml;
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<%1>").arg(QLatin1String(tag));
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</%1>").arg(QLatin1String(tag));
    return xml;
}

// The corpus for the DOM comparison, grouped by the feature each document stresses, including
// inputs that both readings must refuse or cut short.
std::vector<QString> trickyDocuments() {
    std::vector<QString> documents = {
        // nested markup and the white space between it
        QStringLiteral("<R><ForumPosts><a>x<b>y</b>z</a><c><b>x</b> <i>y</i></c>"
                       "<d>a <b>x</b> <i>y</i></d><e><b>x</b> <i>y</i> </e></ForumPosts></R>"),
        QStringLiteral("<ForumPosts>\n <a>\n  <b>x</b>\n  <c>y</c>\n </a>\n</ForumPosts>"),
        QStringLiteral("<ForumPosts><a>  </a><b> \n </b><c/><d>\t</d></ForumPosts>"),
        QStringLiteral("<ForumPosts><f><a/>x<b/> <c/></f><f><a/> x<b/> <c/></f>"
                       "<f><a/>&amp;<b/> <c/></f><f><a/> &amp;<b/> <c/></f></ForumPosts>"),
        QStringLiteral("<ForumPosts xml:space=\"preserve\"><f><a>x</a> <b>y</b></f>"
                       "<g xml:space=\"default\"><a>x</a> <b>y</b>z <c/> <d/></g></ForumPosts>"),
        QStringLiteral("<ForumPosts><f><a>x</a>\r\n<b>y</b>\r<c>z</c> \r <d/></f></ForumPosts>"),
        QStringLiteral("<ForumPosts><f><a>x</a>\r") + QString(400, u' ') +
            QStringLiteral("<b>y</b>") + QString(400, u' ') +
            QStringLiteral("<c/></f></ForumPosts>"),
        QStringLiteral("<ForumPosts><f><a>\u00e9</a> <b>\u00fc</b></f><g>\u65e5 <x/> </g>"
                       "<h><x/> \u00e9<y/> <z/></h></ForumPosts>"),
        // comments, processing instructions, CDATA, references
        QStringLiteral("<ForumPosts><!--c--><?pi data?><?empty?><a>1<!--x-->2<?p q?>3</a>"
                       "<!----></ForumPosts>"),
        QStringLiteral(
            "<ForumPosts><![CDATA[]]><![CDATA[ ]]> <a><![CDATA[<x>]]> </a>"
            " <b> <![CDATA[y]]> </b><c><x/> <![CDATA[z]]> <y/> </c><d>x<![CDATA[]]> <e/></d>"
            "<f><x/><![CDATA[]]> <e/></f></ForumPosts>"),
        QStringLiteral("<ForumPosts><a>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</a> &amp; "
                       "<b>&#32;</b>&#32;<c/>&#160;<d> <x/>&#32;<y/> <z/></d></ForumPosts>"),
        // mixed content, short records, extra children
        QStringLiteral("<ForumPosts>text<a>1</a> more <b>2</b>  <c>3</c>tail</ForumPosts>"),
        QStringLiteral("<d><ForumPosts><a>1</a></ForumPosts><ForumPosts/><ForumPosts>"
                       "<a>1</a><a>2</a><a>3</a><a>4</a><a>5</a><a>6</a><a>7</a><a>8</a><a>9</a>"
                       "</ForumPosts></d>"),
        // nested records with the same tag, under caps
        QStringLiteral("<a><ForumPosts><x>1</x><ForumPosts><x>2</x> <y>3</y></ForumPosts>"
                       "<z>4</z></ForumPosts><ForumPosts>t<ForumPosts>u</ForumPosts>v"
                       "</ForumPosts></a>"),
        QStringLiteral("<a><User><x>1</x><User><x>2</x><User><x>3</x></User></User></User>"
                       "<User><PKID>9</PKID></User></a>"),
        QStringLiteral("<ForumPost><ForumPost><ForumPost>deep</ForumPost></ForumPost></ForumPost>"),
        // prefixes and namespaces
        QStringLiteral("<d xmlns:p=\"u\"><p:User><PKID>1</PKID></p:User>"
                       "<User xmlns=\"v\"><PKID>2</PKID></User><p:PKID>3</p:PKID></d>"),
        QStringLiteral("<d><q:User><PKID>3</PKID></q:User><User><PKID>4</PKID></User></d>"),
        // user identifiers
        QStringLiteral("<d><PKID> <b>4</b>2</PKID><PKID>7</PKID></d>"),
        QStringLiteral("<d><PKID><![CDATA[17]]><!--x-->5</PKID></d>"),
        QStringLiteral("<d><PKID>1<PKID>2</PKID>3</PKID></d>"),
        QStringLiteral("<PKID><a/> <b/> 8</PKID>"),
        // empty, not well-formed, a document type, errors after the records read
        QString(),
        QStringLiteral("   "),
        QStringLiteral("<a/>"),
        QStringLiteral("<a><b></a>"),
        QStringLiteral("<a>&undefined;</a>"),
        QStringLiteral("<a b=\"&undefined;\"><User/></a>"),
        QStringLiteral("<!DOCTYPE a><a><User><x>1</x></User></a>"),
        QStringLiteral("<d><User><PKID>1</PKID></User><User><PKID>2</PKID></User><x></d>"),
        QStringLiteral("<d><User><PKID>1</PKID></User></d><e/>"),
        QStringLiteral("<d><User><PKID>1</PKID></User></d><!--tail-->  "),
        QStringLiteral("<d><ForumPosts><a>1</a></ForumPosts><a>]]></a></d>"),
        QStringLiteral("<d><User><PKID>1</PKID></User>") + QChar(0) + QStringLiteral("</d>"),
        QStringLiteral("<d><User><PKID>1</PKID></User></d>") + QChar(0),
        QStringLiteral("<d><User><PKID>1</PKID></User></d><!--c-->") + QChar(0) +
            QStringLiteral("<x>"),
        QStringLiteral("<d><User><PKID>1</PKID></User></d><!--") + QChar(0) + QStringLiteral("-->"),
        // read as UTF-16 these bytes would be a well-formed document
        QString::fromUtf16(u"\0<\0U\0s\0e\0r\0/\0>", 14),
        // byte order mark, encoding declarations
        QChar(0xFEFF) + QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>"
                                       "<d><User><PKID>5</PKID></User></d>"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                       "<d><User><PKID>6</PKID><n>\u00e9\u4e2d</n></User></d>"),
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<!--c-->\n"
                       "<d><Message><a>1</a></Message></d>\n"),
        QStringLiteral("<d><User a=\"&lt;&amp;\" xml:space=\"preserve\"><x>1</x> <y>2</y>"
                       "</User></d>"),
    };
    // a surrogate pair across the reader's conversion steps, lone surrogates
    documents.push_back(QStringLiteral("<ForumPosts><a>") + QString(4080, u'x') +
                        QString::fromUtf16(u"\U0001F600") + QStringLiteral("</a><b>") +
                        QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00) +
                        QStringLiteral("</b></ForumPosts>"));
    // Consecutive depths compare the reader and the DOM one level at a time, so both must agree on
    // where a nesting bound falls if it lies in this range.
    for (int depth : {255, 256, 257, 258, 259})
        documents.push_back(nested("User", depth));
    return documents;
}

// Compares every kind of reading and the user identifier with the DOM reading.
void expectReadLikeTheDom(const QString& xml) {
    // Only the first 200 characters identify the document in failure messages, which keeps them
    // short for long inputs.
    SCOPED_TRACE(xml.left(200).toStdString());
    const DocumentKind kinds[] = {DocumentKind::ThreadList,  DocumentKind::Thread,
                                  DocumentKind::User,        DocumentKind::ExpertList,
                                  DocumentKind::ContactList, DocumentKind::MessageList,
                                  DocumentKind::ScoreList};
    for (const DocumentKind kind : kinds) {
        SCOPED_TRACE(int(kind));
        // reference::read gives the DOM's outcome: a loaded flag and, for each record, the list of
        // field texts it finds.
        const reference::Reading expected = reference::read(xml, kind);
        const ResultDocument actual = readResultDocument(xml, kind);
        // A failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_EQ(actual.loaded, expected.loaded);
        ASSERT_EQ(actual.records.size(), expected.records.size());
        for (size_t r = 0; r < expected.records.size(); ++r) {
            std::vector<QString> fields;
            // Only as many slots as the DOM reading has are compared; slots past those are not
            // checked.
            for (size_t f = 0; f < expected.records[r].size(); ++f)
                fields.push_back(actual.records[r].text(int(f)));
            EXPECT_EQ(fields, expected.records[r]) << "record " << r;
        }
    }
    // The user identifier does not depend on the kind, so it is compared once per document.
    EXPECT_EQ(readUserId(xml), reference::userId(xml));
}

TEST(ResultDocument, reads_like_a_dom_loaded_without_blank_nodes) {
    for (const QString& xml : trickyDocuments())
        expectReadLikeTheDom(xml);
}

TEST(ResultDocument, reads_mutated_documents_like_the_dom) {
    // Small edits of the tricky documents reach states no hand-written case does.
    static constexpr char16_t kInserts[] = u"<>/&;! \n\r\t-?[]=\"'xUa\u00e9";
    // A fixed seed makes the edits the same on every run, so a failure can be reproduced.
    std::mt19937 random(20051);
    for (const QString& original : trickyDocuments()) {
        // Documents over 4000 characters are skipped, which leaves out the one with the surrogate
        // pair after 4080 filler characters.
        if (original.size() > 4000)
            continue;
        // Each round edits a fresh copy of the original, making 1, 2 or 3 edits as round%3 runs 0,
        // 1, 2. Empty originals get no rounds.
        for (int round = 0; round < 40 && !original.isEmpty(); ++round) {
            QString xml = original;
            for (int edit = 0; edit < 1 + round % 3; ++edit) {
                // at may equal the length, so an insertion can land at the very end.
                const qsizetype at = qsizetype(random() % size_t(xml.size() + 1));
                switch (random() % 3) {
                case 0:
                    // The array's last element is its terminating zero, which the size minus one
                    // leaves out of the draw.
                    xml.insert(at, QChar(kInserts[random() % (std::size(kInserts) - 1)]));
                    break;
                case 1:
                    xml.remove(at, 1);
                    break;
                default:
                    // This copies up to four characters from a random place and inserts them at
                    // at. Earlier removals may have emptied the copy, and the modulo by its size
                    // would then divide by zero.
                    if (!xml.isEmpty())
                        xml.insert(at, xml.mid(qsizetype(random() % size_t(xml.size())), 4));
                    break;
                }
            }
            expectReadLikeTheDom(xml);
            // A fatal failure inside the helper returns only from the helper, so the test stops
            // here instead of going on mutating.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(ResultDocument, refuses_nested_records_that_gather_too_much_text) {
    // Each enclosing record holds the innermost text once more: 250 records of 300 KiB.
    const QString text(300 * 1024, u'x');
    const auto wrapped = [&](const char* tag) {
        const QLatin1String name(tag);
        return QStringLiteral("<%1>").arg(name).repeated(250) + text +
               QStringLiteral("</%1>").arg(name).repeated(250);
    };
    // ThreadList kept all 40 of 40 records above, so it would gather all 250 copies, and it must
    // refuse the document.
    EXPECT_FALSE(readResultDocument(wrapped("ForumPosts"), DocumentKind::ThreadList).loaded);
    // MessageList keeps 10 records, so only ten copies are gathered and the document loads. The
    // tenth record's first field is its nested Message, whose text is the whole filler once markup
    // is removed.
    const ResultDocument capped = readResultDocument(wrapped("Message"), DocumentKind::MessageList);
    ASSERT_TRUE(capped.loaded);
    ASSERT_EQ(capped.records.size(), 10u);
    EXPECT_EQ(capped.records[9].text(0), text);
}

TEST(ResultDocument, holds_no_more_than_the_document_however_many_records) {
    const struct {
        const char* record;
        const char* lastField;
    } cases[] = {
        {"<ForumPosts/>", ""},
        {"<ForumPosts><a/><a/><a/><a/><a/><a/><a/><a/></ForumPosts>", ""},
        {"<ForumPosts>1<a/>2<a/>3<a/>4<a/>5</ForumPosts>", "4"},
        {"<ForumPosts><a>10400</a><b>Title</b><c>user7</c><d>40</d><e>3</e><f>2005-03-10</f>"
         "<g>3</g></ForumPosts>",
         "3"},
    };
    // 100000 copies of one record sit under a root, and every one is kept. Slot 6 is the last
    // ThreadList slot. In the third case the slots run "1", a, "2", a, "3", a, "4", so text(6) is
    // "4", and the trailing a and "5" fall past the slots.
    constexpr int kRecords = 100000;
    for (const auto& c : cases) {
        const QString xml = QStringLiteral("<NewDataSet>") +
                            QString::fromLatin1(c.record).repeated(kRecords) +
                            QStringLiteral("</NewDataSet>");
        const ResultDocument doc = readResultDocument(xml, DocumentKind::ThreadList);
        ASSERT_TRUE(doc.loaded) << c.record;
        ASSERT_EQ(doc.records.size(), size_t(kRecords));
        EXPECT_EQ(doc.records.back().text(6), QLatin1String(c.lastField));
        EXPECT_TRUE(doc.records.back().text(7).isEmpty());
        // The records together may hold no more than the document's length, measured in characters
        // of xml.
        EXPECT_LE(doc.records.heldBytes(), size_t(xml.size())) << c.record;
    }
}

TEST(ResultDocument, records_stay_readable_after_the_document_is_gone) {
    DocumentRecord kept;
    {
        const ResultDocument doc = readResultDocument(
            QStringLiteral("<d><User><a>1</a><b>demo</b></User></d>"), DocumentKind::User);
        ASSERT_EQ(doc.records.size(), 1u);
        // The copy outlives doc's scope, so the record has to stay readable without the document.
        kept = doc.records.front();
    }
    EXPECT_EQ(kept.text(1), QStringLiteral("demo"));
    EXPECT_EQ(kept.number(0), 1);
    // A default-constructed record answers any slot with a null string, not merely an empty one.
    EXPECT_TRUE(DocumentRecord().text(0).isNull());
}

// Covers leading white space, signs, trailing junk, no digits, empty text, and the clamping of
// out-of-range values to the int limits.
TEST(ResultDocument, converts_numbers_like_atoi) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"17", 17},
                 {"  -8", -8},
                 {"+3abc", 3},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1},
                 {"\t\n5", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(atoiLike(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
