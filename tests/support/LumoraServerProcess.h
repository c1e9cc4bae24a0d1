#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

/** @short How a test wants its lumora-server started. */
struct LumoraServerOptions {
    QString seed = QStringLiteral("demo"); // empty: no --seed
    QString latestVersion;                 // empty: the server's default
    QString hostName = QStringLiteral("127.0.0.1");
    bool keepLog = false; // standard error to a file that log() reads, not to the test's own
};

/**
 * @short A lumora-server child process on a free loopback port with a database in a
 * temporary folder; stopped at the latest by the destructor.
 */
class LumoraServerProcess {
public:
    using Options = LumoraServerOptions;

    LumoraServerProcess();
    explicit LumoraServerProcess(Options options);
    ~LumoraServerProcess();
    LumoraServerProcess(const LumoraServerProcess&) = delete;
    LumoraServerProcess& operator=(const LumoraServerProcess&) = delete;

    /** Starts the server and waits (bounded) for its listening line. */
    bool start();
    /** SIGTERM, a bounded wait, then kill. Does nothing when not running. */
    void stop();

    bool isRunning() const;
    /** "http://127.0.0.1:PORT" once started, else empty. */
    QString url() const;
    quint16 port() const { return m_port; }
    QString databasePath() const;
    /** The standard error of the last run when the options keep it (at most 1 MiB). */
    QByteArray log() const;
    /** Exit code of the last run; -1 while running or when it crashed. */
    int exitCode() const { return m_exitCode; }

private:
    Options m_options;
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<QProcess> m_process;
    QString m_address;
    quint16 m_port = 0;
    int m_exitCode = -1;
};
