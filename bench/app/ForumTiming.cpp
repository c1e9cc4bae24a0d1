// Measures browsing a forum against a local lumora-server with the demo forum, as a user
// sees it:
//   - double-click on a column to its 15 rows painted, beside the server's own time for the
//     same list call,
//   - opening a thread to its page loaded in the panel's browser,
//   - the resident memory of the client and its page renderers with no browser, one and
//     four browsers created.
// Run it by hand (QT_QPA_PLATFORM=offscreen; as root also QTWEBENGINE_DISABLE_SANDBOX=1).
#include "LumoraServerProcess.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "controls/CWebBrowser2.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "forum/ForumTree.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/LocalAddress.h"
#include "res/ImagePaths.h"
#include "session/ForumService.h"
#include "session/LumoraAccountService.h"
#include "session/UserIdentification.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 41;
constexpr int kPageTimeoutMs = 60000;
constexpr int kSettleMs = 1500;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

long residentKb(const QString& pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

QString parentOf(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The command name may hold blanks; the fields after its closing parenthesis do not.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? QString::fromLatin1(fields[1]) : QString();
}

// The resident memory of this process and all its descendants (the page renderers), in MB.
double treeResidentMb() {
    const QString self = QString::number(QCoreApplication::applicationPid());
    std::vector<QString> tree{self};
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (bool grown = true; grown;) {
        grown = false;
        for (const QString& pid : all) {
            if (std::find(tree.begin(), tree.end(), pid) != tree.end())
                continue;
            if (std::find(tree.begin(), tree.end(), parentOf(pid)) != tree.end()) {
                tree.push_back(pid);
                grown = true;
            }
        }
    }
    long kb = 0;
    for (const QString& pid : tree)
        kb += residentKb(pid);
    return kb / 1024.0;
}

QTreeWidgetItem* columnItem(QTreeWidget* tree, int columnId) {
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
            if (ColumnIdOfItem(tree->topLevelItem(g)->child(c)) == columnId)
                return tree->topLevelItem(g)->child(c);
    return nullptr;
}

bool openFirstThread(CPageForum* panel, int columnId, double* ms) {
    QTreeWidgetItem* item = columnItem(panel->tree(), columnId);
    panel->tree()->setCurrentItem(item);
    emit panel->tree()->itemActivated(item, 0);
    ThreadListView* list = panel->board()->list();
    list->setCurrentItem(list->topLevelItem(0));
    QElapsedTimer timer;
    timer.start();
    emit list->rowActivated();
    QSignalSpy loaded(panel->board()->browser(), &CWebBrowser2::loadFinished);
    if (!loaded.wait(kPageTimeoutMs) || !loaded.front().front().toBool())
        return false;
    *ms = double(timer.nsecsElapsed()) / 1e6;
    return true;
}

int run() {
    images::initResources();
    LumoraServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "lumora-server did not start\n");
        return 1;
    }
    qputenv("KESTRIX_SERVICE_URL", server.url().toUtf8());
    // Signed in as start-up does, so the server takes the chat poll from this address.
    LumoraAccountService accounts;
    const Identification demo = identifyUser(
        accounts, QStringLiteral("demo"), QStringLiteral("demo2005"), &platform::localIpv4Address);
    if (!demo.ok)
        return 1;
    CMainFrame frame(demo.userDocument);
    frame.resize(1280, 900);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;
    CPanelTabCtrl* tabs = frame.view()->tabCtrl();
    CPageForum* software = tabs->forumPanel(0);
    QTest::qWait(kSettleMs);
    const double idleMb = treeResidentMb();

    // The server's own time for the list call, through the same service path.
    std::vector<double> serverMs, paintedMs;
    for (int round = 0; round < kRounds; ++round) {
        const int column = 1 + round % 9;
        QElapsedTimer timer;
        timer.start();
        forumServices()()->threadList(ThreadListMode::ByColumn, column, 0, 1);
        serverMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        QTreeWidgetItem* item = columnItem(software->tree(), column);
        software->tree()->setCurrentItem(item);
        timer.restart();
        emit software->tree()->itemActivated(item, 0);
        software->board()->list()->repaint();
        paintedMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    double openMs = 0;
    if (!openFirstThread(software, 1, &openMs))
        return 1;
    QTest::qWait(kSettleMs);
    const double oneBrowserMb = treeResidentMb();
    const int columns[] = {12, 25, 31};
    for (int forum = 1; forum < 4; ++forum) {
        double ms = 0;
        tabs->OnTabClicked(forum);
        if (!openFirstThread(tabs->forumPanel(forum), columns[forum - 1], &ms))
            return 1;
    }
    QTest::qWait(kSettleMs);
    const double fourBrowsersMb = treeResidentMb();

    std::printf("RESULT column-to-rows-painted %.2f ms (median of %d; list call alone %.2f ms)\n",
                median(paintedMs), kRounds, median(serverMs));
    std::printf("RESULT thread-opened-to-page-loaded %.1f ms (first browser of the run)\n", openMs);
    std::printf("RESULT rss-four-panels-no-browser %.1f MB\n", idleMb);
    std::printf("RESULT rss-one-browser %.1f MB (client and renderers)\n", oneBrowserMb);
    std::printf("RESULT rss-four-browsers %.1f MB (client and renderers)\n", fourBrowsersMb);
    frame.close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return run();
}
