#pragma once

#include "service/http/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

/** @short A misbehaving-on-demand HTTP server for transport tests: a thread that listens on
 * 127.0.0.1 (a free port), plays a script of steps in order and records what it received and
 * every step that went wrong. Each wait is bounded by kStepTimeoutMs; finish() and the
 * destructor cut holdOpen() and trickle() short, let the other steps end and join the thread. */
class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return m_port; }
    ParsedUrl url(QByteArrayView pathAndQuery = "/") const;

    ScriptedPeer& accept();
    /// Exactly these bytes must come next.
    ScriptedPeer& expect(QByteArray bytes);
    /// Reads one request (header block and a Content-Length body) into requests().
    ScriptedPeer& readRequest();
    ScriptedPeer& send(QByteArray bytes);
    /// Sends bytes that the client may refuse part way (it hangs up at a cap).
    ScriptedPeer& flood(QByteArray bytes);
    /// Sends one byte every intervalMs.
    ScriptedPeer& trickle(QByteArray bytes, int intervalMs);
    /// Says nothing until finish() (at most kHoldMs).
    ScriptedPeer& holdOpen();
    /// The client must close the connection without sending anything more.
    ScriptedPeer& expectClosed();
    ScriptedPeer& close();
    /// Aborts the connection with a reset instead of an orderly close.
    ScriptedPeer& reset();

    void start();
    /// Waits (bounded) until the first count steps have been played.
    bool waitForSteps(int count);
    /// Stops and joins the thread; true when every step passed.
    bool finish();
    QStringList errors() const { return m_errors; }
    QList<QByteArray> requests() const { return m_requests; }
    int accepted() const { return m_accepted; }

    static constexpr int kStepTimeoutMs = 20000;
    static constexpr int kHoldMs = 30000;

private:
    enum class Kind {
        Accept,
        Expect,
        ReadRequest,
        Send,
        Flood,
        Trickle,
        Hold,
        ExpectClosed,
        Close,
        Reset
    };
    struct Step {
        Kind kind;
        QByteArray bytes;
        int intervalMs = 0;
    };

    ScriptedPeer& add(Kind kind, QByteArray bytes = {}, int intervalMs = 0);
    void run();
    bool play(const Step& step);
    bool waitFor(int fd, short events, int timeoutMs);
    bool pause(int ms); ///< false when stopped meanwhile
    bool fill(qsizetype size);
    bool sendAll(QByteArrayView bytes, bool mayBreak);
    bool fail(const QString& error);
    void closeConnection();

    int m_listener = -1;
    int m_connection = -1;
    int m_port = 0;
    std::vector<Step> m_steps;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_stepsDone{0};
    QByteArray m_received;
    QStringList m_errors;
    QList<QByteArray> m_requests;
    int m_accepted = 0;
};
