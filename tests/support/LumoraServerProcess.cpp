/*
 * Runs lumora-server as a child process for tests. start() stops any earlier run, creates a fresh
 * temporary folder for the database and optional log, then launches the binary on a loopback port
 * chosen by the system. It then reads the first line of output and takes the address and port from
 * it. stop() clears the port, ends the process (terminate first, kill if needed) and records the
 * exit code. The destructor calls stop(). url() and port() are meaningful only between a
 * successful start() and the next stop().
 */
#include "LumoraServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

// Used both for the process to launch and for its listening line to appear.
constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kKillTimeoutMs = 2000;
// Caps the wait for the listening line, so a process that writes other output first fails fast
// instead of being buffered indefinitely.
constexpr qint64 kMaxListeningLineBytes = 256;
constexpr char kListeningPrefix[] = "lumora-server listening on ";
// Caps what log() reads back, so a very noisy server cannot flood a test's failure message.
constexpr qint64 kMaxLogBytes = 1024 * 1024;
constexpr char kLogFileName[] = "server.log";

} // namespace

LumoraServerProcess::LumoraServerProcess()
    : LumoraServerProcess(Options{}) {}

LumoraServerProcess::LumoraServerProcess(Options options)
    : m_options(std::move(options)) {}

LumoraServerProcess::~LumoraServerProcess() {
    stop();
}

// Empty before the first start(). Each start() gives a new folder, so every run begins with a
// fresh database.
QString LumoraServerProcess::databasePath() const {
    return m_directory ? m_directory->filePath(QStringLiteral("lumora.db")) : QString();
}

QByteArray LumoraServerProcess::log() const {
    // Without keepLog, standard error goes to the test's own output, so there is no file to read.
    if (!m_directory || !m_options.keepLog) {
        return {};
    }
    QFile file(m_directory->filePath(QLatin1String(kLogFileName)));
    return file.open(QIODevice::ReadOnly) ? file.read(kMaxLogBytes) : QByteArray();
}

bool LumoraServerProcess::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString LumoraServerProcess::url() const {
    // A zero port marks "not started or stopped", because stop() clears it first.
    if (m_port == 0) {
        return {};
    }
    return QStringLiteral("http://%1:%2").arg(m_address).arg(m_port);
}

bool LumoraServerProcess::start() {
    // Calling start() again restarts the server, and the previous temporary folder is dropped with
    // its database.
    stop();
    m_directory = std::make_unique<QTemporaryDir>();
    if (!m_directory->isValid()) {
        return false;
    }
    // Port 0 makes the system choose a free port, which the server then reports in its listening
    // line.
    QStringList arguments{QStringLiteral("--listen"),    QStringLiteral("127.0.0.1:0"),
                          QStringLiteral("--db"),        databasePath(),
                          QStringLiteral("--host-name"), m_options.hostName};
    if (!m_options.seed.isEmpty()) {
        arguments << QStringLiteral("--seed") << m_options.seed;
    }
    if (!m_options.latestVersion.isEmpty()) {
        arguments << QStringLiteral("--latest-version") << m_options.latestVersion;
    }

    m_process = std::make_unique<QProcess>();
    // The request log goes straight to a file or to the test's own standard error, so no pipe
    // can fill.
    if (m_options.keepLog) {
        m_process->setStandardErrorFile(m_directory->filePath(QLatin1String(kLogFileName)));
    } else {
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    m_process->start(QStringLiteral(KESTRIX_LUMORA_SERVER_PATH), arguments);
    // On launch failure the process object is dropped, so isRunning() is false and stop() has
    // nothing to end.
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        m_process.reset();
        return false;
    }

    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits until a whole line is buffered, sharing one deadline across every waitForReadyRead
    // call.
    while (!m_process->canReadLine()) {
        // More than the cap buffered without a newline means the first output is not the expected
        // line.
        const bool tooLong = m_process->bytesAvailable() > kMaxListeningLineBytes;
        if (tooLong || deadline.hasExpired() ||
            !m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // A line may have been completed by the last read even when the wait timed out, so
            // only a still-missing line counts as failure.
            if (!m_process->canReadLine()) {
                stop();
                return false;
            }
        }
    }
    const QString line = QString::fromUtf8(m_process->readLine(kMaxListeningLineBytes)).trimmed();
    if (!line.startsWith(QLatin1String(kListeningPrefix))) {
        stop();
        return false;
    }
    // sizeof counts the terminating NUL, hence the minus one to skip only the prefix text.
    const QString endpoint = line.mid(int(sizeof(kListeningPrefix) - 1));
    const int colon = endpoint.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = endpoint.mid(colon + 1).toUInt(&ok);
    // A colon index of -1 means there is no colon, and 0 means the address is empty; both are
    // rejected, as is any port outside 1 to 65535.
    if (colon <= 0 || !ok || port == 0 || port > 65535) {
        stop();
        return false;
    }
    m_address = endpoint.left(colon);
    m_port = static_cast<quint16>(port);
    // Keeps the documented -1 while the server runs; stop() sets the real code.
    m_exitCode = -1;
    return true;
}

void LumoraServerProcess::stop() {
    // Cleared before the early return, so url() is empty even when no process exists.
    m_port = 0;
    if (!m_process) {
        return;
    }
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // A server that ignores terminate within the stop timeout is killed, with its own bounded
        // wait.
        if (!m_process->waitForFinished(kStopTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(kKillTimeoutMs);
        }
    }
    // A crash or kill is not a normal exit, so the code becomes -1 instead of an exit code that
    // means nothing.
    m_exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    m_process.reset();
}
