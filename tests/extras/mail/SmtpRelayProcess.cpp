/*
 * Runs the Python relay script as a child process, with the interpreter and script paths taken
 * from build-time macros. start() launches it with "serve" and the folder, then reads standard
 * output until the first line, which must be "listening <port>". stop() asks the process to
 * terminate and kills it if it does not exit in time; the destructor always calls it.
 * summariseMessage() runs the same script with "summarise" and parses its standard output as a
 * JSON object.
 */
#include "SmtpRelayProcess.h"

#include <QElapsedTimer>
#include <QJsonDocument>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kSummaryTimeoutMs = 20000;

QString script() {
    return QStringLiteral(KESTRIX_SMTP_RELAY_SCRIPT);
}

} // namespace

SmtpRelayProcess::~SmtpRelayProcess() {
    stop();
}

bool SmtpRelayProcess::start(const QString& folder) {
    m_process.setProgram(QStringLiteral(KESTRIX_SYSTEM_PYTHON3));
    m_process.setArguments({script(), QStringLiteral("serve"), folder});
    // The relay's stderr goes straight to the test's own output, while stdout is kept for reading
    // the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs))
        return false;
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    // Output is gathered until a newline arrives, within kStartTimeoutMs in total.
    while (!line.contains('\n') && waited.elapsed() < kStartTimeoutMs) {
        // A quiet 500 ms only ends the wait early when the process has already exited; otherwise
        // the loop keeps waiting.
        if (!m_process.waitForReadyRead(500) && m_process.state() != QProcess::Running)
            return false;
        line += m_process.readAllStandardOutput();
    }
    if (!line.startsWith("listening "))
        return false;
    // mid(10) skips the 10 characters of "listening "; for example, "listening 2525\n" gives 2525.
    // Text that is not a number gives 0, which start() reports as failure.
    m_port = quint16(line.mid(10).trimmed().toUInt());
    return m_port != 0;
}

void SmtpRelayProcess::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // If the relay does not exit after the terminate request, it is killed and waited for once
    // more.
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
}

QJsonObject summariseMessage(const QString& path) {
    QProcess python;
    python.start(QStringLiteral(KESTRIX_SYSTEM_PYTHON3),
                 {script(), QStringLiteral("summarise"), path});
    if (!python.waitForFinished(kSummaryTimeoutMs)) {
        python.kill();
        python.waitForFinished(kStopTimeoutMs);
        return {};
    }
    // Output that is not a JSON object yields an empty object, the same as a timeout.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
