// Measures the client's start-up against a local lumora-server, as a user sees it:
//   - from process start to the login dialog shown,
//   - from the server's last start-up answer (SetUserOnline) to the main window shown,
//   - the resident memory of the idle main window.
// The parent starts the server and runs itself as a child several times (each with fresh
// XDG folders), then prints the medians. With --screenshots DIR the child also saves
// login.png, register.png and main-window.png.
#include "LumoraServerProcess.h"

#include "app/CKestrixApp.h"
#include "app/CLoginDlg.h"
#include "app/CRegisterDlg.h"
#include "app/MachineCredentialStore.h"
#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "res/resource.h"
#include "session/LumoraAccountService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Seven child runs feed each median; with seven samples `median` returns the value at index 3, the
// fourth smallest.
constexpr int kRuns = 7;
constexpr int kIdleMs = 2000;
constexpr int kChildTimeoutMs = 60000;
// The parent writes its monotonic clock reading into this variable just before it starts the
// child, so the login time in the child counts from before the child process exists.
constexpr char kStartVariable[] = "KESTRIX_BENCH_T0_NS";

// CLOCK_MONOTONIC is shared by all processes on the machine, so a reading taken in the parent can
// be subtracted from one taken in the child; 2 s and 500 ns give 2000000500.
qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// If the start variable is unset, `toLongLong` yields 0 and this returns the clock's whole reading
// rather than a duration.
double msSince(qint64 startNs) {
    return double(monotonicNs() - startNs) / 1e6;
}

// Returns VmRSS in kB, or -1 when the file can't be read or has no such line; "VmRSS:    123456
// kB" becomes "123456 kB" after the prefix is cut and trimmed, and the first blank-separated field
// gives 123456.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

/** The real account calls, noting when SetUserOnline has answered. */
class TimedAccountService : public LumoraAccountService {
public:
    // Keeps a reference to the caller's variable, which must outlive the service; `runChild`
    // passes a local that lives until it returns.
    explicit TimedAccountService(qint64& answeredNs)
        : m_answeredNs(answeredNs) {}
    // The time is taken after the real call returns, whether it succeeded or not, so the
    // main-window time starts at the server's answer; a later call overwrites an earlier one.
    bool setUserOnline(int userId, const QString& ipAddress) override {
        const bool ok = LumoraAccountService::setUserOnline(userId, ipAddress);
        m_answeredNs = monotonicNs();
        return ok;
    }

private:
    // Written through by `setUserOnline` and read by `runChild` after the main window is exposed.
    qint64& m_answeredNs;
};

// Runs one measured start-up: the prompt and the account factory are installed before
// `InitInstance`, which uses them; the results go to stdout for the parent.
int runChild(int argc, char** argv, const QString& screenshots) {
    // Read before the application object is built, so Qt's own start-up falls inside the login
    // time.
    const qint64 startNs = qgetenv(kStartVariable).toLongLong();
    QApplication application(argc, argv);
    CKestrixApp kestrix;
    double loginMs = 0;
    qint64 answeredNs = 0;

    // The lambda captures locals by reference, so it writes `loginMs` while `InitInstance` runs;
    // the login time is taken as soon as the dialog is exposed, before any typing or screenshots.
    kestrix.setLoginPrompt([&]() -> std::optional<LoginCredentials> {
        CLoginDlg dialog;
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return std::nullopt;
        loginMs = msSince(startNs);
        // The fields are found by object name, which is the decimal string of the resource ID.
        auto* name = dialog.findChild<QLineEdit*>(QString::number(IDC_LOGIN_USERNAME));
        auto* password = dialog.findChild<QLineEdit*>(QString::number(IDC_LOGIN_PASSWORD));
        name->setText(QStringLiteral("demo"));
        password->setText(QStringLiteral("demo2005"));
        // The extra screenshots are taken after `loginMs` is recorded, so they don't change the
        // login time.
        if (!screenshots.isEmpty()) {
            dialog.grab().save(screenshots + QStringLiteral("/login.png"));
            MachineCredentialStore store;
            CRegisterDlg registration(lumoraAccountServiceFactory(), store);
            registration.show();
            if (QTest::qWaitForWindowExposed(&registration))
                registration.grab().save(screenshots + QStringLiteral("/register.png"));
        }
        // The result is read right after the click; anything other than Accepted cancels the
        // sign-in with nullopt.
        dialog.findChild<QPushButton*>(QString::number(IDC_LOGIN_LOGIN))->click();
        if (dialog.result() != QDialog::Accepted)
            return std::nullopt;
        return LoginCredentials{dialog.userName(), dialog.password()};
    });
    // Every account service the app asks for is timed and writes into the same `answeredNs`.
    kestrix.setAccountServices([&] { return std::make_unique<TimedAccountService>(answeredNs); });

    // A failed start-up exits with 1, which the parent treats as a failed run.
    if (!kestrix.InitInstance())
        return 1;
    CMainFrame* frame = kestrix.mainFrame();
    if (!QTest::qWaitForWindowExposed(frame))
        return 1;
    // Pending events are handled once before the time is taken, so queued work after exposure is
    // included.
    QCoreApplication::processEvents();
    // If `setUserOnline` was never called, `answeredNs` stays 0 and this is the raw clock reading.
    const double mainMs = msSince(answeredNs);
    // Waits before reading memory, so the idle window is measured rather than the start-up peak.
    QTest::qWait(kIdleMs);
    const long rss = residentKb();
    if (!screenshots.isEmpty()) {
        // The picture shows a column's first page of threads.
        CPageForum* software = frame->view()->tabCtrl()->forumPanel(0);
        // Takes the first child of the first top-level item, which must exist when screenshots are
        // asked for.
        QTreeWidgetItem* windows = software->tree()->topLevelItem(0)->child(0);
        software->tree()->setCurrentItem(windows);
        emit software->tree()->itemActivated(windows, 0);
        QCoreApplication::processEvents();
        frame->grab().save(screenshots + QStringLiteral("/main-window.png"));
    }
    // Each line is "name value" with one blank, the exact shape `runParent` parses.
    std::printf("login-dialog-ms %.1f\nmain-window-ms %.1f\nrss-kb %ld\n", loginMs, mainMs, rss);
    // Flushed so the lines reach the parent's pipe before the window closes and the process exits.
    std::fflush(stdout);
    frame->close();
    return 0;
}

// For an even count this takes the upper middle value: {3,1,2,4} sorts to {1,2,3,4} and index 2
// gives 3; an empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Starts one server for all runs, then starts this program with --child for each run and collects
// its three values.
int runParent(const QString& program) {
    LumoraServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "lumora-server did not start\n");
        return 1;
    }
    std::vector<double> login, main, rss;
    for (int run = 0; run < kRuns; ++run) {
        // A fresh temporary home per run, removed at the end of the iteration, so no settings
        // carry over between runs.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            // Owner-only access, as the XDG runtime folder specification requires.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(name), path);
        }
        environment.insert(QStringLiteral("KESTRIX_SERVICE_URL"), server.url());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The start time is stamped after the environment is built, as the last step before
        // `start`, so set-up in the parent isn't counted.
        environment.insert(QString::fromLatin1(kStartVariable), QString::number(monotonicNs()));
        child.setProcessEnvironment(environment);
        // Only --child is passed, so runs started by the parent take no screenshots.
        child.start(program, {QStringLiteral("--child")});
        // A timeout or a non-zero exit ends the whole benchmark; kill and wait reap the child
        // first.
        if (!child.waitForFinished(kChildTimeoutMs) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            child.kill();
            child.waitForFinished();
            return 1;
        }
        // Lines without exactly two blank-separated parts, including the empty last line, are
        // skipped.
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            const double value = parts[1].toDouble();
            if (parts[0] == "login-dialog-ms")
                login.push_back(value);
            else if (parts[0] == "main-window-ms")
                main.push_back(value);
            else if (parts[0] == "rss-kb")
                rss.push_back(value / 1024.0);
        }
    }
    std::printf("RESULT login-dialog-shown %.1f ms (median of %d, from process start)\n",
                median(login), kRuns);
    std::printf("RESULT main-window-shown %.1f ms (median of %d, from SetUserOnline's answer)\n",
                median(main), kRuns);
    std::printf("RESULT idle-main-window-rss %.1f MB (median of %d)\n", median(rss), kRuns);
    return 0;
}

} // namespace

// Without --child this process is the parent and re-runs itself.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto has = [&](const char* flag) {
        return std::find(args.begin(), args.end(), flag) != args.end();
    };
    if (has("--child")) {
        const auto shots = std::find(args.begin(), args.end(), "--screenshots");
        // The folder is taken only when a value follows --screenshots; otherwise it is empty and
        // no pictures are saved.
        const QString dir = shots != args.end() && shots + 1 != args.end()
                                ? QString::fromStdString(*(shots + 1))
                                : QString();
        return runChild(argc, argv, dir);
    }
    // argv[0] is the program path handed to `QProcess` for each child run.
    return runParent(QString::fromLocal8Bit(argv[0]));
}
