#include "service/ResultDocument.h"

#include <gtest/gtest.h>

namespace {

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
        const ResultDocument doc =
            readResultDocument(records(QLatin1String(c.tag), c.present, c.fieldSlots + 2), c.kind);
        ASSERT_TRUE(doc.loaded) << c.tag;
        ASSERT_EQ(int(doc.records.size()), c.read) << c.tag;
        const DocumentRecord& last = doc.records.back();
        EXPECT_EQ(int(last.fields.size()), c.fieldSlots);
        EXPECT_EQ(last.number(0), (c.read - 1) * 100);
        EXPECT_EQ(last.text(c.fieldSlots - 1),
                  QString::number((c.read - 1) * 100 + c.fieldSlots - 1));
        EXPECT_TRUE(last.text(c.fieldSlots).isEmpty());
    }
}

TEST(ResultDocument, leaves_missing_fields_empty) {
    const ResultDocument doc =
        readResultDocument(records(QStringLiteral("User"), 1, 10), DocumentKind::User);
    ASSERT_EQ(doc.records.size(), 1u);
    EXPECT_EQ(doc.records[0].text(9), QStringLiteral("9"));
    EXPECT_TRUE(doc.records[0].text(10).isEmpty());
    EXPECT_EQ(doc.records[0].number(15), 0);
}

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

TEST(ResultDocument, finds_nested_records_in_document_order) {
    const ResultDocument doc = readResultDocument(
        QStringLiteral("<a><Message><x>1</x><Message><x>2</x></Message></Message>"
                       "<b><Message><x>3</x></Message></b></a>"),
        DocumentKind::MessageList);
    ASSERT_EQ(doc.records.size(), 3u);
    EXPECT_EQ(doc.records[1].text(0), QStringLiteral("2"));
    EXPECT_EQ(doc.records[2].text(0), QStringLiteral("3"));
}

TEST(ResultDocument, refuses_documents_that_are_not_well_formed_or_carry_a_doctype) {
    std::vector<QString> bad = {
        QStringLiteral("<a><b></a>"),
        QString(),
        QStringLiteral("plain text"),
        QStringLiteral("<a>&undefined;</a>"),
        QStringLiteral("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>"),
        QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]><a><User><i>&e;</i></User></a>"),
    };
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
    const ResultDocument empty = readResultDocument(QStringLiteral("<a/>"), DocumentKind::User);
    EXPECT_TRUE(empty.loaded);
    EXPECT_TRUE(empty.records.empty());
}

TEST(ResultDocument, reads_the_user_id_from_the_first_pkid) {
    EXPECT_EQ(readUserId(QStringLiteral("<d><User><PKID> 42x</PKID></User><PKID>7</PKID></d>")),
              42);
    EXPECT_EQ(readUserId(QStringLiteral("<d><User/></d>")), std::nullopt);
}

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
