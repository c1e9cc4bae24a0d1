/*
 * Checks the test seams for opening addresses and showing message boxes. While a recorder object
 * is alive, openUrl or showMessageBox goes to it; the recorder stores each request and answers a
 * chosen result. When the recorder is destroyed, the previous handler comes back.
 */
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(OpenUrlRecorder, records_addresses_and_answers_the_chosen_result) {
    OpenUrlRecorder recorder;
    // A recorder answers true until setResult changes that, and it records the address either way.
    EXPECT_TRUE(openUrl(QStringLiteral("http://127.0.0.1/Kestrix/Help.htm")));
    recorder.setResult(false);
    EXPECT_FALSE(openUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_EQ(recorder.urls(), QStringList({QStringLiteral("http://127.0.0.1/Kestrix/Help.htm"),
                                            QStringLiteral("http://127.0.0.1/")}));
}

TEST(OpenUrlRecorder, restores_the_previous_handler) {
    OpenUrlRecorder outer;
    {
        OpenUrlRecorder inner(false);
        EXPECT_FALSE(openUrl(QStringLiteral("inner")));
        EXPECT_EQ(inner.urls().size(), 1);
    }
    // Once inner is gone, calls reach outer again, and the call made inside never reached outer's
    // list.
    EXPECT_TRUE(openUrl(QStringLiteral("outer")));
    EXPECT_EQ(outer.urls(), QStringList(QStringLiteral("outer")));
}

TEST(OpenUrl, without_a_handler_opens_nothing) {
    EXPECT_FALSE(openUrl(QStringLiteral("http://127.0.0.1/")));
}

TEST(MessageBoxRecorder, records_requests_and_answers_from_its_queue) {
    MessageBoxRecorder recorder;
    recorder.queueAnswer(MessageResult::No);
    MessageBoxRequest request;
    request.text = QStringLiteral("Question?");
    request.caption = QStringLiteral("Kestrix 2005");
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNo;
    EXPECT_EQ(showMessageBox(request), MessageResult::No);
    EXPECT_EQ(showMessageBox(request), MessageResult::Yes); // queue empty: the first button
    request.buttons = MessageButtons::RetryCancel;
    // With the queue empty, RetryCancel also answers its first button.
    EXPECT_EQ(showMessageBox(request), MessageResult::Retry);
    ASSERT_EQ(recorder.requests().size(), 3u);
    EXPECT_EQ(recorder.requests().front().caption, QStringLiteral("Kestrix 2005"));
    EXPECT_EQ(recorder.requests().front().icon, MessageIcon::Question);
    EXPECT_EQ(recorder.texts().size(), 3);
}

} // namespace
