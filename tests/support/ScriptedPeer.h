#pragma once

#include "service/http/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

/** @short The loopback HTTP server of tests and benchmarks: a thread that listens on
 * 127.0.0.1 (a free port).
 *
 * Scripted, it plays a script of steps in order on one connection at a time and records what
 * it received and every step that went wrong: the way to misbehave on demand. Canned, it
 * answers every whole request on any of its connections with what a responder gives, and
 * counts the requests by SOAP operation. Each wait is bounded by kStepTimeoutMs; finish() and
 * the destructor cut holdOpen(), trickle() and the canned service short, let the other steps
 * end and join the thread. */
class ScriptedPeer {
public:
    /// The bytes of the whole response to one request (header block and body).
    using Responder = std::function<QByteArray(const QByteArray& request)>;

    /// A scripted peer: add the steps, then start().
    ScriptedPeer();
    /// A canned peer, serving from now on. After a response that says "Connection: close" it
    /// closes that connection.
    explicit ScriptedPeer(Responder responder);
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
    /// Canned: how many requests for this operation were answered so far.
    int answered(const QByteArray& operation) const;

    /// The operation a SOAP request names: the last path segment of its SOAPAction.
    static QByteArray soapOperation(const QByteArray& request);
    /// The service's response envelope for operation with these result elements.
    static QByteArray soapEnvelope(const QByteArray& operation, const QByteArray& results);
    /// A whole response with a Content-Length body; status is e.g. "200 OK".
    static QByteArray httpResponse(const QByteArray& status, const QByteArray& body,
                                   bool closes = false);

    static constexpr int kStepTimeoutMs = 20000;
    static constexpr int kHoldMs = 30000;
    static constexpr qsizetype kMaxRequestBytes = 1 << 20;
    static constexpr int kMaxConnections = 64;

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
    void serveCanned();
    bool answerPending(int fd, QByteArray& pending); ///< false when the connection is done
    bool waitFor(int fd, short events, int timeoutMs);
    bool pause(int ms); ///< false when stopped meanwhile
    bool fill(qsizetype size);
    bool sendAll(int fd, QByteArrayView bytes, bool mayBreak);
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
    std::atomic<int> m_accepted{0};
    Responder m_responder;
    mutable std::mutex m_answeredMutex;
    std::map<QByteArray, int> m_answered;
};
