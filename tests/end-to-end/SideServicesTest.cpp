// The side services against the demo server: a thread saved as MHTML, printed, previewed and
// e-mailed through a real SMTP relay (aiosmtpd on loopback).
#include "LumoraServerProcess.h"
#include "ModalDialogs.h"
#include "QtPrinters.h"
#include "SignIn.h"
#include "SmtpRelayProcess.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "controls/CWebBrowser2.h"
#include "extras/CEmailDialog.h"
#include "extras/FileDialog.h"
#include "extras/PrintDialog.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Bounds every page load and text read in this file.
constexpr int kLoadTimeoutMs = 60000;

QByteArray readAll(const QString& path) {
    // Returns an empty array when the file cannot be opened, so later startsWith and regex checks
    // fail instead of throwing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a page as the browser shows it (no script: an archive opens sandboxed).
QString pageText(QWebEnginePage& page) {
    QString text;
    QEventLoop wait;
    // The callback is attached before the timeout is armed. The loop ends on whichever comes
    // first, leaving the text empty on timeout.
    page.toPlainText([&](const QString& plain) {
        text = plain;
        wait.quit();
    });
    QTimer::singleShot(kLoadTimeoutMs, &wait, &QEventLoop::quit);
    wait.exec();
    return text;
}

// One address of a mail summary: display name and address.
QJsonArray mailbox(const QString& name, const QString& address) {
    // Matches the summary's layout for an address field: a list of [name, address] pairs, here
    // with one pair.
    return QJsonArray{QJsonArray{name, address}};
}

class SideServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        images::initResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void SetUp() override {
        // Pointing the config home into the temporary directory keeps any settings the frame
        // writes inside the test's own directory.
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        selection() = SelectionState{};
        ASSERT_TRUE(m_server.start());
        // The URL is exported before sign-in because the sign-in call reaches the server through
        // it.
        qputenv("KESTRIX_SERVICE_URL", m_server.url().toUtf8());
        const QString document = signIn(QStringLiteral("demo"), QStringLiteral("demo2005"));
        ASSERT_FALSE(document.isEmpty());
        m_frame = std::make_unique<CMainFrame>(document);
        ASSERT_TRUE(m_frame->created());
        m_frame->resize(1200, 800);
        m_frame->show();
        // Each test starts with a loaded thread, because save, print and e-mail all act on the
        // open thread.
        openFirstThread();
    }
    void TearDown() override {
        // The frame is destroyed before the variables are cleared, so nothing it does on teardown
        // sees them missing.
        m_frame.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("KESTRIX_SERVICE_URL");
    }

    // Opens the first thread of column 1 in the Software panel and waits for its page.
    void openFirstThread() {
        CPageForum* software = m_frame->view()->tabCtrl()->forumPanel(kPanelSoftware);
        CCategoryTreeCtrl* tree = software->tree();
        // The first child of the tree's first top-level item is treated as column 1.
        QTreeWidgetItem* column = tree->topLevelItem(0)->child(0);
        tree->setCurrentItem(column);
        emit tree->itemActivated(column, 0);
        ThreadListView* list = software->board()->list();
        ASSERT_GT(list->topLevelItemCount(), 0);
        m_title = list->cell(0, ThreadListView::ColumnTitle);
        m_threadId = list->cell(0, ThreadListView::ColumnId).toInt();
        list->setCurrentItem(list->topLevelItem(0));
        CWebBrowser2* browser = software->board()->browser();
        // The spy is attached before the row is activated, so the load cannot finish unobserved.
        QSignalSpy loaded(browser, &CWebBrowser2::loadFinished);
        emit list->rowActivated();
        ASSERT_TRUE(loaded.wait(kLoadTimeoutMs));
        ASSERT_TRUE(loaded.front().front().toBool());
        ASSERT_EQ(selection().CurrentPostId, m_threadId);
    }

    QTemporaryDir m_home;
    LumoraServerProcess m_server;
    platform::MessageBoxRecorder m_boxes;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_title;
    int m_threadId = -1;
};

TEST_F(SideServicesTest, saved_thread_is_an_mhtml_archive_a_browser_opens) {
    extras::SaveFileRecorder files;
    const QString path = m_home.filePath(QStringLiteral("thread.mhtml"));
    // The queued path answers the next save-file prompt. The second save below has no queued
    // answer and therefore acts as a cancelled prompt.
    files.queueAnswer(path);
    QElapsedTimer saving;
    saving.start();
    EXPECT_TRUE(m_frame->OnCommand(ID_SAVE_THREAD));
    // Prints the save time and file size as information only; nothing asserts on them.
    std::cout << "[ MEASURED ] MHTML save: " << saving.elapsed() << " ms, " << QFile(path).size()
              << " bytes\n";
    ASSERT_EQ(files.requests().size(), 1u);
    // The suggested file name is the thread id with the archive extension, for example 42 gives
    // 42.mhtml.
    EXPECT_EQ(files.requests().front().defaultName, QStringLiteral("%1.mhtml").arg(m_threadId));
    EXPECT_EQ(files.requests().front().filter, QStringLiteral("mhtml file(*.mhtml)"));
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
    EXPECT_EQ(m_frame->paneText(0), QStringLiteral("Ready"));

    const QByteArray archive = readAll(path);
    // Matches a multipart/related header line at the start of any line, together with its folded
    // continuation lines, which begin with whitespace and end in CRLF.
    const QRegularExpression related(
        QStringLiteral("^Content-Type: multipart/related;[^\\r]*\\r\\n(\\s+[^\\r]*\\r\\n)*"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(related.match(QString::fromLatin1(archive)).hasMatch()) << archive.left(600).data();
    EXPECT_TRUE(archive.contains("Content-Type: text/html")) << archive.left(600).data();

    // A separate profile opens the archive without sharing state with the frame's browser. Its
    // title must equal the thread title.
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    QSignalSpy opened(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl::fromLocalFile(path));
    ASSERT_TRUE(opened.wait(kLoadTimeoutMs));
    EXPECT_TRUE(opened.front().front().toBool());
    EXPECT_EQ(page.title(), m_title);
    EXPECT_TRUE(pageText(page).contains(m_title));

    // Cancelling the file dialog writes nothing.
    QFile::remove(path);
    EXPECT_TRUE(m_frame->OnCommand(ID_SAVE_THREAD));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(m_frame->paneText(0), QStringLiteral("Ready"));
}

TEST_F(SideServicesTest, print_preview_and_print_render_the_thread) {
    const QString pdf = m_home.filePath(QStringLiteral("pages.pdf"));
    // The recorder sends both preview and print output into the given PDF path and counts how
    // often each dialog was used.
    extras::PrintDialogRecorder printer(pdf);
    EXPECT_TRUE(m_frame->OnCommand(ID_PREVIEW));
    EXPECT_EQ(printer.previews(), 1);
    const QByteArray preview = readAll(pdf);
    EXPECT_TRUE(preview.startsWith("%PDF"));
    // Each spelling of "/Type /Page" is followed by a delimiter, so "/Type /Pages" is not counted.
    // At least one page object must be present.
    EXPECT_GT(preview.count("/Type /Page\n") + preview.count("/Type /Page\r") +
                  preview.count("/Type /Page "),
              0)
        << preview.size();

    // Removing the preview's file makes the following check depend only on the print output.
    QFile::remove(pdf);
    EXPECT_TRUE(m_frame->OnCommand(ID_PRINT_THREAD));
    EXPECT_EQ(printer.printSetups(), 1);
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));
    EXPECT_EQ(m_frame->paneText(0), QStringLiteral("Ready"));
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_F(SideServicesTest, emailed_thread_arrives_at_the_relay_intact) {
    QTemporaryDir mail;
    SmtpRelayProcess relay;
    ASSERT_TRUE(relay.start(mail.path()));
    // The host and port variables send the client's mail to the loopback relay, which writes each
    // message into the mail directory.
    qputenv("KESTRIX_SMTP_HOST", "127.0.0.1");
    qputenv("KESTRIX_SMTP_PORT", QByteArray::number(relay.port()));

    whenModalShown<CEmailDialog>([](CEmailDialog& dialog) {
        const auto type = [&dialog](int id, const QString& text) {
            dialog.findChild<QLineEdit*>(QString::number(id))->setText(text);
        };
        type(IDC_EMAIL_FRIEND, QStringLiteral("Bob Friend <bob@example.org>"));
        // The non-ASCII subject and sender name check header encoding. The body's leading dot
        // checks SMTP dot-stuffing: the summary must show a single dot.
        type(IDC_EMAIL_SUBJECT, QStringLiteral("A thread for you – schau mal"));
        type(IDC_EMAIL_NAME, QStringLiteral("Démo User"));
        type(IDC_EMAIL_ADDRESS, QStringLiteral("demo@example.org"));
        dialog.findChild<QPlainTextEdit*>(QString::number(IDC_EMAIL_CONTENT))
            ->setPlainText(QStringLiteral(".Have a look:\nit is about your question."));
        dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    EXPECT_TRUE(m_frame->OnCommand(ID_EMAIL));
    // The relay is stopped and the variables are cleared right after sending, so that later code
    // cannot reach the stopped relay.
    relay.stop();
    qunsetenv("KESTRIX_SMTP_HOST");
    qunsetenv("KESTRIX_SMTP_PORT");
    EXPECT_EQ(m_boxes.texts(), QStringList{"Send email successfully!"});

    // The summary reports parse defects and overlong lines. Both lists must be empty for a
    // well-formed message.
    const QJsonObject summary = summariseMessage(mail.filePath(QStringLiteral("message-1.eml")));
    ASSERT_FALSE(summary.isEmpty());
    EXPECT_EQ(summary.value("defects").toArray(), QJsonArray());
    EXPECT_EQ(summary.value("long_lines").toArray(), QJsonArray());
    EXPECT_EQ(summary.value("subject").toString(), QStringLiteral("A thread for you – schau mal"));
    EXPECT_EQ(summary.value("to").toArray(),
              mailbox(QStringLiteral("Bob Friend"), QStringLiteral("bob@example.org")));
    // The sender address is the client's own with the user's typed name, while the user's address
    // goes to Reply-To with no name.
    EXPECT_EQ(summary.value("from").toArray(),
              mailbox(QStringLiteral("Démo User"), QStringLiteral("kestrix@localhost")));
    EXPECT_EQ(summary.value("reply_to").toArray(),
              mailbox(QString(), QStringLiteral("demo@example.org")));
    const QString body =
        summary.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The end of data ends the last line.
    EXPECT_EQ(body, QStringLiteral("\n.Have a look:\nit is about your question.\n") +
                        QString(105, QLatin1Char('_')) +
                        QStringLiteral("\nFollowing is the thread message:\n"
                                       "Question ID    :%1\n"
                                       "Question Title :%2\n\n"
                                       "Please open Kestrix 2005 to view the details of the "
                                       "thread.\n"
                                       "If you have not installed Kestrix 2005, please click the "
                                       "link to download:%3/Kestrix/download/Kestrix.exe\n")
                            .arg(m_threadId)
                            .arg(m_title, m_server.url()));
}

} // namespace
