#pragma once

#include "extras/mail/MailConstants.h"
#include "extras/mail/SmtpReply.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CMailMessage;
class QTcpSocket;

/** @short A blocking SMTP client: greeting, EHLO, AUTH LOGIN, one message per SendMail.
 *
 * Every wait is bounded: replies are polled in kReplyPollMs steps and given up after the
 * reply time-out of silence. Failures leave an error code (mail::kError...) and the last
 * reply text for the caller's message.
 */
class CMailConnection {
public:
    CMailConnection();
    /// Sends QUIT when still connected and always closes the socket.
    virtual ~CMailConnection();
    CMailConnection(const CMailConnection&) = delete;
    CMailConnection& operator=(const CMailConnection&) = delete;

    /// Connects, reads the greeting, sends EHLO and logs in with AUTH LOGIN (whatever the
    /// authentication selector). An empty local address means: do not bind.
    bool Connect(const QString& server, int authSelector, const QString& user,
                 const QString& password, quint16 port, const QString& localAddress = {});
    /// True when QUIT was answered with 221.
    bool Disconnect();
    /// True when the server accepted the whole message.
    bool SendMail(const CMailMessage& message);
    /// True when a reply with the expected code arrived; any line of the reply may carry it.
    virtual bool ReadReply(int expectedCode);

    bool IsConnected() const { return m_connected; }
    const QByteArray& LastReply() const { return m_lastReply; }
    int LastReplyCode() const { return m_lastReplyCode; }
    int LastError() const { return m_lastError; }

    /// Longest silence while a reply is awaited (mail::kReplyTimeoutMs unless changed).
    void SetReplyTimeout(int milliseconds) { m_replyTimeoutMs = milliseconds; }
    /// The name sent with EHLO; "auto" asks the system at connect time (a system name that
    /// could not go into the command is replaced by "localhost"). A name with anything but
    /// 1 to 99 visible ASCII characters is refused (false, name unchanged).
    bool SetLocalHostName(const QString& name);

private:
    class SocketSink;

    bool OpenSocket(const QString& server, quint16 port, const QString& localAddress);
    bool AuthLogin(const QString& user, const QString& password);
    bool SendBytes(QByteArrayView bytes);
    bool MailCommand(QByteArrayView command, int expectedCode);
    void KeepFailedReply(QByteArrayView received);
    void TakeSocketError();
    QByteArray EhloName() const;
    void CloseSocket();

    std::unique_ptr<QTcpSocket> m_socket;
    bool m_connected = false;
    QByteArray m_lastReply;
    QString m_localHostName = QString::fromLatin1(mail::kAutoLocalHostName);
    int m_replyTimeoutMs = mail::kReplyTimeoutMs;
    int m_lastReplyCode = 0;
    int m_lastError = 0;
    SmtpReplyReader m_reply;
};
