/*
 * Drives the chat panel CPageMsgs against a fake chat service and main frame. Polls are forced by
 * sending the panel its own timer event, server replies are queued as XML data sets, and the fake
 * records each service call as text. The tests cover the poll period, how senders fill the partner
 * combo, the transcript and its formatting, the checks before sending, the expert and replier
 * lists, failure boxes and accessibility. selection() is shared state that is reset before each
 * test, and the fake service factory is installed for each test and removed after it.
 */
#include "FakeChatService.h"
#include "FakeMainFrame.h"

#include "chat/CPageMsgs.h"
#include "controls/CLinkRichEdit.h"
#include "controls/COutBarCtrl.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "session/SelectionState.h"
#include "session/ServiceCall.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <thread>

namespace {

// One row of a GetMessage reply, with fields in the order they fill the XML template.
struct Message {
    int from;
    QString text;
    QString name;
    QString nick;
    int face;
    QString credit;
    QString time;
};

QString messages(const std::vector<Message>& list) {
    QString xml = QStringLiteral("<NewDataSet>");
    for (const Message& m : list) {
        // Each int arg fills the lowest remaining placeholder, so %1 to %7 take from, then text,
        // name and nick, then face, then credit and time. Only text and nick are HTML-escaped, so
        // tests can pass markup through them.
        xml += QStringLiteral("<Message><FromID>%1</FromID><Text>%2</Text><FromName>%3</FromName>"
                              "<FromNick>%4</FromNick><Face>%5</Face><Credit>%6</Credit>"
                              "<SentTime>%7</SentTime></Message>")
                   .arg(m.from)
                   .arg(m.text.toHtmlEscaped(), m.name, m.nick.toHtmlEscaped())
                   .arg(m.face)
                   .arg(m.credit, m.time);
    }
    return xml + QStringLiteral("</NewDataSet>");
}

// The nick is the upper-cased name and the credit is 80, which the tests read back as "BOB" and
// "80". Id 9 is the receiver in the expected SendMessage calls.
Message from(const QString& name, const QString& text, int id = 9) {
    return {id,
            text,
            name,
            name.toUpper(),
            3,
            QStringLiteral("80"),
            QStringLiteral("2005-01-01 10:00:00")};
}

// A contact list: user ID, user name, nick name, head image, credit, level per row.
QString contacts(const QStringList& names, int firstId) {
    QString xml = QStringLiteral("<NewDataSet>");
    // IDs count up from firstId in list order, so contacts({max, sue}, 30) gives sue the ID 31
    // seen in a later SendMessage. Each nick is N followed by the name.
    int id = firstId;
    for (const QString& name : names) {
        xml += QStringLiteral("<User><PKID>%1</PKID><UserName>%2</UserName><NickName>N%2</NickName>"
                              "<Face>5</Face><Credit>77</Credit><Level>3</Level></User>")
                   .arg(id++)
                   .arg(name);
    }
    return xml + QStringLiteral("</NewDataSet>");
}

LoginIdentity alice(int level) {
    // 7 is the user ID that appears in GetMessage(7) and SendMessage(7,…), and level is the value
    // the poll period is chosen from.
    return {
        7, QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("Ally"), 80, 300, level,
        4};
}

class ChatPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }

    void SetUp() override {
        // selection() outlives each test, so it is reset here before the fake services are
        // installed.
        selection() = SelectionState{};
        setChatServices(m_chat.factory());
    }
    // Removes the fake factory before m_chat is destroyed.
    void TearDown() override { setChatServices({}); }

    std::unique_ptr<CPageMsgs> makePanel() {
        auto panel = std::make_unique<CPageMsgs>();
        // The layout checked in the last test is taken at this size.
        panel->resize(900, 500);
        panel->show();
        return panel;
    }

    static void tick(CPageMsgs& panel) {
        // Sends the panel a timer event carrying its poll timer ID, so a poll runs at once and
        // synchronously instead of waiting out the period.
        QTimerEvent event(panel.pollTimerId());
        QCoreApplication::sendEvent(&panel, &event);
    }

    static QStringList comboNames(const CPageMsgs& panel) {
        QStringList names;
        for (int i = 0; i < panel.partnerCombo()->count(); ++i)
            names << panel.partnerCombo()->itemText(i);
        return names;
    }

    QStringList takeCalls() {
        // Returns the calls recorded since the last take and clears them, so each check sees only
        // the newest calls.
        QStringList calls = m_chat.calls;
        m_chat.calls.clear();
        return calls;
    }

    FakeChat m_chat;
    // Level 4 unless a test replaces the frame before making its panel.
    std::unique_ptr<FakeMainFrame> m_frame = std::make_unique<FakeMainFrame>(alice(4));
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(ChatPanelTest, starts_with_one_poll_and_a_period_from_the_level) {
    // The periods fit 1,200,000 ms divided by the level, with level 0 treated like level 1. Every
    // new panel also polls once right away.
    const std::pair<int, int> cases[] = {{1, 1200000}, {4, 300000}, {10, 120000}, {0, 1200000}};
    for (const auto& [level, period] : cases) {
        m_frame = std::make_unique<FakeMainFrame>(alice(level));
        auto panel = makePanel();
        EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("GetMessage(7)")}) << level;
        EXPECT_EQ(panel->pollPeriodMs(), period) << level;
        EXPECT_NE(panel->pollTimerId(), 0);
    }
    EXPECT_TRUE(m_boxes.texts().isEmpty());
}

TEST_F(ChatPanelTest, received_messages_add_each_sender_once_and_choose_the_last) {
    auto panel = makePanel();
    m_chat.messages.push_back(
        messages({from("bob", "one"), from("carol", "two", 11), from("bob", "three")}));
    tick(*panel);
    // New senders go to the top and repeats are not added again, so bob, carol, bob gives carol
    // above bob. The last message's sender is chosen.
    EXPECT_EQ(comboNames(*panel), QStringList({"carol", "bob"}));
    EXPECT_EQ(panel->partnerCombo()->currentIndex(), 1);
    EXPECT_EQ(panel->nickValue()->text(), QStringLiteral("BOB"));
    EXPECT_EQ(panel->creditValue()->text(), QStringLiteral("80"));
    EXPECT_FALSE(panel->headImage()->pixmap().isNull());
    ASSERT_EQ(panel->transcript().size(), 3u);
    EXPECT_EQ(panel->transcript()[0].header,
              QString::fromUtf8("FROM \u3010bob(BOB)\u3011(2005-01-01 10:00:00)"));
    EXPECT_EQ(panel->transcript()[2].body, QStringLiteral("three"));
    // One notice covers all three messages, since the chat tab is not the current panel.
    EXPECT_EQ(m_frame->chatNotices, 1);

    // Red header, black text, each followed by an empty line.
    QStringList lines;
    QList<QColor> colours;
    for (QTextBlock block = panel->conversation()->document()->begin(); block.isValid();
         block = block.next()) {
        lines << block.text();
        // An empty block has no fragment to read, so it gets an invalid colour.
        colours << (block.begin().atEnd()
                        ? QColor()
                        : block.begin().fragment().charFormat().foreground().color());
    }
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({QString::fromUtf8("FROM \u3010bob(BOB)\u3011(2005-01-01 "
                                             "10:00:00)"),
                           "", "one", ""}));
    EXPECT_EQ(colours[0], QColor(255, 0, 0));
    EXPECT_EQ(colours[2], QColor(Qt::black));

    // A new sender goes to the top and is chosen; on the chat tab no notice is given.
    selection().CurrentPanel = kPanelChat;
    m_chat.messages.push_back(messages({from("dave", "four", 12)}));
    // The receive button polls the same way the timer does.
    QTest::mouseClick(panel->receiveButton(), Qt::LeftButton);
    EXPECT_EQ(comboNames(*panel), QStringList({"dave", "carol", "bob"}));
    EXPECT_EQ(panel->partnerCombo()->currentIndex(), 0);
    EXPECT_EQ(m_frame->chatNotices, 1);
}

TEST_F(ChatPanelTest, eleven_waiting_messages_show_ten_then_the_eleventh_next_poll) {
    auto panel = makePanel();
    std::vector<Message> waiting;
    for (int i = 1; i <= 11; ++i)
        waiting.push_back(from(QStringLiteral("bob"), QStringLiteral("message %1").arg(i)));
    m_chat.messages.push_back(messages(waiting));
    // The second reply models the server still holding the eleventh message after the first poll
    // took ten.
    m_chat.messages.push_back(messages({waiting.back()}));
    tick(*panel);
    // One poll shows at most ten messages, the first ten of the reply.
    ASSERT_EQ(panel->transcript().size(), 10u);
    EXPECT_EQ(panel->transcript().back().body, QStringLiteral("message 10"));
    tick(*panel);
    ASSERT_EQ(panel->transcript().size(), 11u);
    EXPECT_EQ(panel->transcript().back().body, QStringLiteral("message 11"));
    EXPECT_EQ(comboNames(*panel), QStringList{"bob"});
}

TEST_F(ChatPanelTest, typed_text_survives_an_incoming_message) {
    auto panel = makePanel();
    QTest::keyClicks(panel->messageEdit(), QStringLiteral("half a sent"));
    m_chat.messages.push_back(messages({from("bob", "hello")}));
    tick(*panel);
    EXPECT_EQ(panel->transcript().size(), 1u);
    // Incoming messages go to the transcript only, and the message being typed is left as it is.
    EXPECT_EQ(panel->messageEdit()->toPlainText(), QStringLiteral("half a sent"));
}

TEST_F(ChatPanelTest, sending_needs_a_receiver_and_some_text) {
    auto panel = makePanel();
    struct Case {
        const char* typed;
        bool partner;
        const char* message;
    };
    // The receiver is checked before the text, and text of only spaces, tabs and newlines counts
    // as blank. In each case nothing is sent and the typed text stays.
    const Case cases[] = {
        {"", false, "Failed to send message, no receiver!"},
        {"hi", false, "Failed to send message, no receiver!"},
        {"  \n\t ", true, "Message content can't be blank!"},
        {"", true, "Message content can't be blank!"},
    };
    for (const Case& c : cases) {
        // The first case that needs a receiver gets bob from one poll, and later cases reuse him.
        if (c.partner && panel->partnerCombo()->count() == 0) {
            m_chat.messages.push_back(messages({from("bob", "hi")}));
            tick(*panel);
        }
        takeCalls();
        m_boxes.clear();
        panel->messageEdit()->setPlainText(QString::fromUtf8(c.typed));
        QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        EXPECT_TRUE(takeCalls().isEmpty()) << c.typed;
        EXPECT_EQ(panel->messageEdit()->toPlainText(), QString::fromUtf8(c.typed));
    }
}

TEST_F(ChatPanelTest, sent_text_is_trimmed_for_the_service_and_shown_as_typed) {
    auto panel = makePanel();
    m_chat.messages.push_back(messages({from("bob", "hi", 9)}));
    tick(*panel);
    takeCalls();

    // Refused by the service: nothing shown, nothing lost.
    m_chat.sent = false;
    panel->messageEdit()->setPlainText(QStringLiteral("  hello <b>you</b>  "));
    QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
    // The service gets the text with its outer spaces trimmed. A refusal shows no box and keeps
    // the text for another try.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("SendMessage(7,9,hello <b>you</b>)")});
    EXPECT_EQ(panel->transcript().size(), 1u);
    EXPECT_TRUE(m_boxes.texts().isEmpty());

    // nullopt models a call that failed on the network, which, unlike a refusal, is reported in a
    // box.
    m_chat.sent = std::nullopt;
    QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("Failed to send message, network failure!")});
    EXPECT_EQ(panel->messageEdit()->toPlainText(), QStringLiteral("  hello <b>you</b>  "));

    m_chat.sent = true;
    QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
    ASSERT_EQ(panel->transcript().size(), 2u);
    EXPECT_TRUE(
        panel->transcript()[1].header.startsWith(QString::fromUtf8("TO \u3010bob(BOB)\u3011(")));
    // The transcript keeps the text as typed, spaces and markup included, and the edit is cleared
    // only after a successful send.
    EXPECT_EQ(panel->transcript()[1].body, QStringLiteral("  hello <b>you</b>  "));
    EXPECT_TRUE(panel->conversation()->toPlainText().contains(QStringLiteral("hello <b>you</b>")));
    EXPECT_TRUE(panel->messageEdit()->toPlainText().isEmpty());
}

TEST_F(ChatPanelTest, experts_need_a_question_of_one_hundred_points_repliers_never) {
    m_chat.experts = contacts({QStringLiteral("eve")}, 20);
    m_chat.repliers = contacts({QStringLiteral("max"), QStringLiteral("sue")}, 30);
    auto panel = makePanel();
    takeCalls();
    // Experts are fetched before repliers, and the bar then opens on the repliers folder, with
    // items shown as name(nick).
    panel->LoadPartners(55);
    EXPECT_EQ(takeCalls(), QStringList({QStringLiteral("GetExpertListOnlineByPostID(55)"),
                                        QStringLiteral("GetReplierListOnlineByPostID(55)")}));
    COutBarCtrl* bar = panel->partnersBar();
    EXPECT_EQ(bar->GetSelFolder(), CPageMsgs::FolderRepliers);
    EXPECT_EQ(bar->GetItemCount(), 2);
    EXPECT_EQ(bar->GetItemText(1), QStringLiteral("sue(Nsue)"));

    bar->SelectFolder(CPageMsgs::FolderExperts);
    EXPECT_EQ(bar->GetItemText(0), QStringLiteral("eve(Neve)"));
    // Chatting with an expert needs OwnPostPoints of at least 100. At 99 the click is refused with
    // a box and no partner is added; at 100 it is accepted.
    selection().OwnPostPoints = 99;
    bar->ClickItem(0);
    EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral(
                                   "The points of your question does not exceed 100, you are not "
                                   "allowed to chat with experts!")});
    EXPECT_EQ(panel->partnerCombo()->count(), 0);
    m_boxes.clear();
    selection().OwnPostPoints = 100;
    bar->ClickItem(0);
    EXPECT_EQ(comboNames(*panel), QStringList{"eve"});
    EXPECT_EQ(panel->nickValue()->text(), QStringLiteral("Neve"));

    // Repliers need no points. Choosing sue, max, then sue again adds each once at the top and
    // only selects sue the second time, leaving max, sue, eve.
    selection().OwnPostPoints = 0;
    bar->SelectFolder(CPageMsgs::FolderRepliers);
    bar->ClickItem(1);
    bar->ClickItem(0);
    bar->ClickItem(1);
    EXPECT_EQ(comboNames(*panel), QStringList({"max", "sue", "eve"}));
    EXPECT_EQ(panel->partnerCombo()->currentText(), QStringLiteral("sue"));
    EXPECT_TRUE(m_boxes.texts().isEmpty());

    panel->messageEdit()->setPlainText(QStringLiteral("hi"));
    QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
    // The message goes to the chosen partner, sue, with ID 31.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("SendMessage(7,31,hi)")});
}

TEST_F(ChatPanelTest, failures_are_told_and_the_next_poll_still_runs) {
    auto panel = makePanel();
    // A null reply stands for a network failure and an unclosed data set for XML that cannot be
    // parsed. Each gets its own box, and the next tick still polls.
    m_chat.messages = {QString(), QStringLiteral("<NewDataSet><Message>"),
                       messages({from("bob", "back again")})};
    tick(*panel);
    tick(*panel);
    tick(*panel);
    EXPECT_EQ(m_boxes.texts(),
              QStringList({QStringLiteral("Failed to get message, network failure!"),
                           QStringLiteral("Failed loading the XML stream into "
                                          "the DOM.")}));
    ASSERT_EQ(panel->transcript().size(), 1u);

    m_boxes.clear();
    m_chat.experts = std::nullopt;
    m_chat.repliers = QStringLiteral("<User>");
    // Both lists are fetched even when the first fails, and each failure gets its own box.
    panel->LoadPartners(3);
    EXPECT_EQ(m_boxes.texts(),
              QStringList({QStringLiteral("Failed to get online experts list, network failure!"),
                           QStringLiteral("Failed loading the XML stream into the DOM.")}));
    m_boxes.clear();
    m_chat.experts = QStringLiteral("<NewDataSet/>");
    m_chat.repliers = std::nullopt;
    // An empty data set is a valid, empty list and shows no box.
    panel->LoadPartners(3);
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("Failed to get online repliers list, network failure!")});
}

TEST_F(ChatPanelTest, a_timer_poll_waits_for_the_running_call) {
    auto panel = makePanel();
    m_chat.messages.push_back(messages({from("bob", "hi")}));
    tick(*panel);
    takeCalls();
    QStringList callsWhileSending;
    // Runs inside the send call: it posts a poll timer event and runs another ServiceCall while
    // the send is still in progress, then records the calls made so far.
    m_chat.whileSending = [&] {
        QCoreApplication::postEvent(panel.get(), new QTimerEvent(panel->pollTimerId()));
        ServiceCall::run([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
        callsWhileSending = m_chat.calls;
    };
    panel->messageEdit()->setPlainText(QStringLiteral("are you there?"));
    QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
    // The poll did not start while the send was running.
    EXPECT_EQ(callsWhileSending, QStringList{QStringLiteral("SendMessage(7,9,are you there?)")});
    QCoreApplication::processEvents();
    // Once events are processed after the send, the waiting poll runs.
    EXPECT_EQ(takeCalls(), QStringList({QStringLiteral("SendMessage(7,9,are you there?)"),
                                        QStringLiteral("GetMessage(7)")}));
}

TEST_F(ChatPanelTest, server_text_stays_text_and_links_are_marked) {
    auto panel = makePanel();
    Message message = from("bob", "<b>bold</b> see www.example.org, ok");
    message.nick = QStringLiteral("<i>Bob</i>");
    m_chat.messages.push_back(messages({message}));
    tick(*panel);
    // Server text is shown literally: the nick label uses plain text, and the markup in the
    // message stays visible.
    EXPECT_EQ(panel->nickValue()->text(), QStringLiteral("<i>Bob</i>"));
    EXPECT_EQ(panel->nickValue()->textFormat(), Qt::PlainText);
    const QString shown = panel->conversation()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>bold</b> see www.example.org, ok")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("FROM \u3010bob(<i>Bob</i>)\u3011")));
    QStringList hrefs;
    for (QTextBlock block = panel->conversation()->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                hrefs << it.fragment().charFormat().anchorHref();
        }
    }
    EXPECT_EQ(hrefs, QStringList{QStringLiteral("http://www.example.org")});
}

TEST_F(ChatPanelTest, every_control_is_named_and_the_transcript_is_readable) {
    auto panel = makePanel();
    m_chat.messages.push_back(messages({from("bob", "read me")}));
    tick(*panel);
    // Each direct child widget must expose a non-empty accessible name.
    for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        ASSERT_NE(iface, nullptr);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
            << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
    QAccessibleInterface* transcript = QAccessible::queryAccessibleInterface(panel->conversation());
    ASSERT_NE(transcript->textInterface(), nullptr);
    const QAccessibleTextInterface* text = transcript->textInterface();
    EXPECT_TRUE(text->text(0, text->characterCount()).contains(QStringLiteral("read me")));
    EXPECT_EQ(transcript->text(QAccessible::Name), QStringLiteral("Message Window"));
    // A QRect built from two corners includes both of them, so the transcript is 710 by 290 pixels
    // at 185,20 inside the 900×500 panel.
    EXPECT_EQ(panel->conversation()->geometry(), QRect(QPoint(185, 20), QPoint(894, 309)));
}

} // namespace
