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
    EXPECT_FALSE(edit.document()->isUndoAvailable());
}

TEST(CLinkRichEdit, edit_menu_greys_selection_commands_without_selection) {
    QApplication::clipboard()->clear();
    CLinkRichEdit edit;
    edit.setReadOnly(false);
    edit.AppendText(QStringLiteral("some text"));
    std::unique_ptr<QMenu> menu(edit.createEditMenu());
    QStringList ids;
    for (QAction* action : menu->actions())
        ids << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(ids, QString("101,-,102,103,104,105,-,106").split(','));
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

TEST(CLinkRichEdit, clicked_link_opens_in_browser_bounded) {
    platform::OpenUrlRecorder opened;
    CLinkRichEdit edit;
    edit.setLinkDetection(true);
    edit.AppendText(QStringLiteral("see www.example.org now"));
    const auto parts = fragments(edit);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[1].format.isAnchor());
    EXPECT_EQ(parts[1].format.anchorHref(), QStringLiteral("http://www.example.org"));

    emit edit.anchorClicked(QUrl(parts[1].format.anchorHref()));
    emit edit.anchorClicked(QUrl(QStringLiteral("http://h/") + QString(600, QLatin1Char('a'))));
    ASSERT_EQ(opened.urls().size(), 2);
    EXPECT_EQ(opened.urls()[0], QStringLiteral("http://www.example.org"));
    EXPECT_EQ(opened.urls()[1].size(), CLinkRichEdit::kMaxLinkLength);
}

} // namespace
