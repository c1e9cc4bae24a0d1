/*
 * Checks the link rich edit. It covers red headers and black text in Arial 9, and the context edit
 * menu built from the current selection, clipboard and read-only state. It also covers link
 * detection that trims trailing punctuation, and opening a clicked link whole. Helpers flatten the
 * document into format runs and the menu into a map from label to enabled state.
 */
#include "controls/CLinkRichEdit.h"
#include "platform/OpenUrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Fragment {
    QString text;
    QTextCharFormat format;
};

// Each fragment is a run of text with one character format, so adjacent text in the same format
// forms a single entry.
std::vector<Fragment> fragments(const CLinkRichEdit& edit) {
    std::vector<Fragment> out;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.push_back({it.fragment().text(), it.fragment().charFormat()});
    }
    return out;
}

std::map<QString, bool> enablement(QMenu* menu) {
    std::map<QString, bool> out;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            out[action->text()] = action->isEnabled();
    }
    return out;
}

TEST(CLinkRichEdit, appends_red_header_and_black_text_in_arial_9) {
    CLinkRichEdit edit;
    edit.AppendRedText(QStringLiteral("alice 10:00 "));
    edit.AppendText(QStringLiteral("hello"));
    const auto parts = fragments(edit);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].text, QStringLiteral("alice 10:00 "));
    EXPECT_EQ(parts[0].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(parts[1].text, QStringLiteral("hello"));
    EXPECT_EQ(parts[1].format.foreground().color(), QColor(Qt::black));
    for (const Fragment& part : parts) {
        EXPECT_EQ(part.format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
        EXPECT_EQ(part.format.fontPointSize(), 9.0);
        EXPECT_FALSE(part.format.fontUnderline());
        EXPECT_EQ(part.format.fontWeight(), QFont::Normal);
    }
    EXPECT_FALSE(edit.textCursor().hasSelection());
    // Appends leave no selection and no undo history, which is why Undo stays grey in the menu
    // tests.
    EXPECT_FALSE(edit.document()->isUndoAvailable());
}

TEST(CLinkRichEdit, edit_menu_greys_selection_commands_without_selection) {
    QApplication::clipboard()->clear();
    CLinkRichEdit edit;
    edit.setReadOnly(false);
    edit.AppendText(QStringLiteral("some text"));
    // Actions carry the object names 101 to 106, with separators between groups. The menu reflects
    // the state at the time it is built, so it is rebuilt after the selection and clipboard
    // change.
    std::unique_ptr<QMenu> menu(edit.createEditMenu());
    QStringList ids;
    for (QAction* action : menu->actions())
        ids << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(ids, QString("101,-,102,103,104,105,-,106").split(','));
    // The clipboard was cleared above, so paste starts disabled, and with nothing selected only
    // Select All is enabled.
    EXPECT_EQ(enablement(menu.get()), (std::map<QString, bool>{{"&Undo", false},
                                                               {"&Cut", false},
                                                               {"&Copy", false},
                                                               {"&plaster", false},
                                                               {"&Clear", false},
                                                               {"Select All", true}}));

    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    menu.reset(edit.createEditMenu());
    const auto enabled = enablement(menu.get());
    EXPECT_TRUE(enabled.at("&Cut"));
    EXPECT_TRUE(enabled.at("&Copy"));
    EXPECT_TRUE(enabled.at("&Clear"));
    EXPECT_TRUE(enabled.at("&plaster"));
}

TEST(CLinkRichEdit, read_only_transcript_offers_neither_undo_nor_paste) {
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    CLinkRichEdit edit;
    edit.setReadOnly(true);
    edit.AppendText(QStringLiteral("some text"));
    edit.selectAll();
    std::unique_ptr<QMenu> menu(edit.createEditMenu());
    // In read-only mode a selection enables only Copy among the selection commands. Paste stays
    // grey even with text on the clipboard.
    EXPECT_EQ(enablement(menu.get()), (std::map<QString, bool>{{"&Undo", false},
                                                               {"&Cut", false},
                                                               {"&Copy", true},
                                                               {"&plaster", false},
                                                               {"&Clear", false},
                                                               {"Select All", true}}));
}

TEST(CLinkRichEdit, links_stop_before_trailing_punctuation) {
    struct Case {
        const char* text;
        const char* link; // empty: no link
        const char* href;
    };
    const Case cases[] = {
        {"see www.example.org now", "www.example.org", "http://www.example.org"},
        {"www.example.org, now", "www.example.org", "http://www.example.org"},
        {"go to http://h.org/a.html.", "http://h.org/a.html", "http://h.org/a.html"},
        {"(at http://h.org/x)", "http://h.org/x", "http://h.org/x"},
        {"http://h.org/wiki/A_(b)!", "http://h.org/wiki/A_(b)", "http://h.org/wiki/A_(b)"},
        {"mail mailto:a@h.org; thanks", "mailto:a@h.org", "mailto:a@h.org"},
        {"\u770B www.h.org\u3002", "www.h.org", "http://www.h.org"},
        {"just http://. and www.", "", ""},
    };
    for (const Case& c : cases) {
        CLinkRichEdit edit;
        edit.setLinkDetection(true);
        edit.AppendText(QString::fromUtf8(c.text));
        QStringList links;
        QStringList hrefs;
        QString all;
        for (const Fragment& part : fragments(edit)) {
            all += part.text;
            if (part.format.isAnchor()) {
                links << part.text;
                hrefs << part.format.anchorHref();
            }
        }
        // Every character must survive, so link detection changes only formats, never the text.
        EXPECT_EQ(all, QString::fromUtf8(c.text)) << c.text;
        const QStringList expected =
            *c.link ? QStringList{QString::fromUtf8(c.link)} : QStringList{};
        EXPECT_EQ(links, expected) << c.text;
        if (*c.link) {
            EXPECT_EQ(hrefs, QStringList{QString::fromUtf8(c.href)}) << c.text;
        }
    }
}

TEST(CLinkRichEdit, clicked_link_opens_whole) {
    platform::OpenUrlRecorder opened;
    CLinkRichEdit edit;
    edit.setLinkDetection(true);
    // The prefix is 13 characters, so these URLs are 613 and 2113 characters long, and only the
    // shorter one becomes a link.
    const QString longPath = QStringLiteral("http://h.org/") + QString(600, QLatin1Char('a'));
    const QString tooLong = QStringLiteral("http://h.org/") + QString(2100, QLatin1Char('b'));
    edit.AppendText(longPath + QStringLiteral(", and ") + tooLong);
    QStringList hrefs;
    for (const Fragment& part : fragments(edit)) {
        if (part.format.isAnchor())
            hrefs << part.format.anchorHref();
    }
    ASSERT_EQ(hrefs, QStringList{longPath});

    // Emitting anchorClicked directly runs whatever is connected to it, and the recorder must see
    // the full 613-character URL.
    emit edit.anchorClicked(QUrl(hrefs.front()));
    EXPECT_EQ(opened.urls(), QStringList{longPath});
}

} // namespace
