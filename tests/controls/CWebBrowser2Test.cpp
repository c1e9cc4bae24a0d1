/*
 * Tests CWebBrowser2 as a holder that creates its QWebEngineView on the first accepted address and
 * reuses it for later ones. Refused addresses create nothing at all. An accepted one loads in an
 * off-the-record profile and reports through loadFinished, which the tests wait on for up to
 * kLoadWaitMs.
 */
#include "controls/CWebBrowser2.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Page loads start a renderer process; a generous bound keeps a slow machine from failing.
constexpr int kLoadWaitMs = 60000;

// A data URL loads without any network; its title element is what the view's title reports after
// loading.
const QString kPage = QStringLiteral("data:text/html,<title>Thread 6</title><p>Question</p>");

TEST(CWebBrowser2, creates_no_page_view_before_the_first_page) {
    CWebBrowser2 browser;
    browser.resize(400, 300);
    browser.show();
    // Refresh before any page neither loads anything nor creates a view.
    browser.Refresh();
    EXPECT_EQ(browser.view(), nullptr);
    EXPECT_TRUE(browser.findChildren<QWebEngineView*>().isEmpty());
    EXPECT_TRUE(browser.address().isEmpty());
    EXPECT_FALSE(browser.accessibleName().isEmpty());
}

TEST(CWebBrowser2, refuses_addresses_that_are_no_page) {
    CWebBrowser2 browser;
    // Empty, relative, malformed and javascript addresses, the scheme in either case, are all
    // refused, and none of them creates a view.
    for (const QString& address :
         {QString(), QStringLiteral("ShowPost.aspx?ForumID=1"), QStringLiteral("http://[::1"),
          QStringLiteral("javascript:alert(1)"), QStringLiteral("JavaScript:alert(1)")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(browser.Navigate(address));
    }
    EXPECT_EQ(browser.view(), nullptr);
}

TEST(CWebBrowser2, opens_a_page_in_one_view_and_reloads_it) {
    CWebBrowser2 browser;
    browser.resize(400, 300);
    browser.show();
    QSignalSpy loaded(&browser, &CWebBrowser2::loadFinished);

    ASSERT_TRUE(browser.Navigate(kPage));
    ASSERT_NE(browser.view(), nullptr);
    EXPECT_EQ(browser.findChildren<QWebEngineView*>().size(), 1);
    EXPECT_EQ(browser.address(), QUrl(kPage));
    ASSERT_TRUE(loaded.wait(kLoadWaitMs));
    EXPECT_TRUE(loaded.takeFirst().at(0).toBool());
    EXPECT_EQ(browser.view()->title(), QStringLiteral("Thread 6"));
    EXPECT_TRUE(browser.view()->page()->profile()->isOffTheRecord());

    browser.Refresh();
    ASSERT_TRUE(loaded.wait(kLoadWaitMs));
    EXPECT_TRUE(loaded.takeFirst().at(0).toBool());

    QWebEngineView* view = browser.view();
    // A second address loads in the same view instead of adding another.
    ASSERT_TRUE(browser.Navigate(QStringLiteral("data:text/html,<title>Thread 7</title>")));
    EXPECT_EQ(browser.view(), view);
    EXPECT_EQ(browser.findChildren<QWebEngineView*>().size(), 1);
    ASSERT_TRUE(loaded.wait(kLoadWaitMs));
    EXPECT_EQ(browser.view()->title(), QStringLiteral("Thread 7"));
}

} // namespace
