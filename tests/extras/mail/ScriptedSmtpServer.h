#pragma once

#include <QByteArray>
#include <QString>

#include <future>
#include <thread>
#include <vector>

/** @short A loopback peer that plays one SMTP dialogue from a script, on its own thread.
 *
 * The script states the exact bytes the client must send next and the replies to inject.
 * finish() waits for the script and then for the client to close, and reports every
 * difference, including bytes the client sent beyond the script.
 */
class ScriptedSmtpServer {
public:
    struct Step {
        enum Kind { Expect, ExpectPattern, Send, Pause };
        Kind kind;
        QByteArray bytes; ///< Expect: exact bytes; ExpectPattern: the terminator
        QString pattern;  ///< ExpectPattern: regular expression for all bytes up to it
        int milliseconds = 0;
    };
    static Step expect(const QByteArray& bytes) { return {Step::Expect, bytes, {}, 0}; }
    static Step expectPattern(const QString& pattern, const QByteArray& terminator) {
        return {Step::ExpectPattern, terminator, pattern, 0};
    }
    static Step send(const QByteArray& bytes) { return {Step::Send, bytes, {}, 0}; }
    static Step pause(int milliseconds) { return {Step::Pause, {}, {}, milliseconds}; }

    explicit ScriptedSmtpServer(std::vector<Step> script);
    ~ScriptedSmtpServer();
    ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
    ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

    quint16 port() const { return m_port; }
    /// Empty when the client sent exactly the scripted bytes and nothing more.
    QString finish();

private:
    void run(std::promise<quint16> listening);

    std::vector<Step> m_script;
    quint16 m_port = 0;
    QString m_failure;
    std::thread m_thread;
};
