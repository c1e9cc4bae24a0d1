/*
 * Drives one SMTP session over a blocking QTcpSocket. Connect resolves and opens the socket, then
 * runs the greeting, EHLO and AUTH LOGIN. SendMail issues the envelope commands and streams the
 * message through a SocketSink wrapped in a DotStuffingSink, and Disconnect sends QUIT. All writes
 * go through SendBytes and all reads through ReadReply. Failures store a mail::kError code in
 * m_lastError, and failed reads also keep the received bytes in m_lastReply.
 */
#include "extras/mail/CMailConnection.h"

#include "extras/mail/CBase64Codec.h"
#include "extras/mail/CMailMessage.h"
#include "extras/mail/HeaderEncoding.h"
#include "extras/mail/MailSink.h"
#include "extras/mail/SmtpReply.h"
#include "platform/MessageBox.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

#include <optional>

namespace {

void showConnectionBox(const char* text) {
    platform::showAppMessage(QString::fromUtf8(text));
}

// Socket errors not listed here, unknown ones included, are reported as kErrorNetworkDown.
int errorCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return mail::kErrorConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return mail::kErrorConnectionReset;
    case QAbstractSocket::HostNotFoundError:
        return mail::kErrorHostNotResolved;
    case QAbstractSocket::SocketAccessError:
        return mail::kErrorAccessDenied;
    case QAbstractSocket::SocketResourceError:
        return mail::kErrorNoBuffers;
    case QAbstractSocket::SocketTimeoutError:
        return mail::kErrorTimedOut;
    case QAbstractSocket::AddressInUseError:
        return mail::kErrorAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return mail::kErrorAddressNotAvailable;
    default:
        return mail::kErrorNetworkDown;
    }
}

// Dotted address as it is, else the first IPv4 address the resolver gives.
std::optional<QHostAddress> resolveIPv4(const QString& name) {
    // Literal addresses parse without a lookup; only otherwise does the blocking resolver run, and
    // IPv6 results are skipped.
    const QHostAddress dotted(name);
    if (!dotted.isNull())
        return dotted;
    for (const QHostAddress& address : QHostInfo::fromName(name).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return std::nullopt;
}

} // namespace

// Lets message content be written through SendBytes, so it gets the same connection check and
// error codes as commands.
class CMailConnection::SocketSink : public MailSink {
public:
    explicit SocketSink(CMailConnection& connection)
        : m_connection(connection) {}
    bool Write(QByteArrayView bytes) override { return m_connection.SendBytes(bytes); }

private:
    CMailConnection& m_connection;
};

CMailConnection::CMailConnection() = default;

CMailConnection::~CMailConnection() {
    if (m_connected)
        Disconnect();
    CloseSocket();
}

bool CMailConnection::Connect(const QString& server, int /*authSelector*/, const QString& user,
                              const QString& password, quint16 port, const QString& localAddress) {
    if (m_connected)
        Disconnect();
    if (!OpenSocket(server, port, localAddress))
        return false;
    // The flag is set before the greeting so that a failure below still sends QUIT through
    // Disconnect.
    m_connected = true;
    const bool ok = ReadReply(mail::kReplyGreeting) && SendBytes("EHLO " + EhloName() + "\r\n") &&
                    ReadReply(mail::kReplyOk) && AuthLogin(user, password);
    if (!ok) {
        // The caller reports why the login failed, not how QUIT went afterwards.
        const int error = m_lastError;
        const QByteArray reply = m_lastReply;
        const int code = m_lastReplyCode;
        // Disconnect's QUIT exchange overwrites the error, reply and code, so the values from the
        // failed step are put back afterwards.
        Disconnect();
        m_lastError = error;
        m_lastReply = reply;
        m_lastReplyCode = code;
    }
    return ok;
}

bool CMailConnection::OpenSocket(const QString& server, quint16 port, const QString& localAddress) {
    CloseSocket();
    m_reply.Reset();
    m_socket = std::make_unique<QTcpSocket>();
    if (!localAddress.isEmpty()) {
        const std::optional<QHostAddress> local = resolveIPv4(localAddress);
        // Port 0 lets the system pick the local port; only the source address is pinned. A
        // resolved address that fails to bind reports the socket's error.
        const bool bound = local && m_socket->bind(*local, 0);
        if (!bound) {
            if (local)
                TakeSocketError();
            else
                m_lastError = mail::kErrorHostNotResolved;
            showConnectionBox(mail::kCannotConnectServer);
            CloseSocket();
            return false;
        }
    }
    const std::optional<QHostAddress> address = resolveIPv4(server);
    if (!address) {
        m_lastError = mail::kErrorHostNotResolved;
        showConnectionBox(mail::kCannotConnectServer);
        CloseSocket();
        return false;
    }
    m_socket->connectToHost(*address, port);
    if (!m_socket->waitForConnected(mail::kConnectTimeoutMs)) {
        TakeSocketError();
        // Resource and unsupported-operation errors get the cannot-create-socket message; every
        // other failure, time-out included, gets cannot-connect.
        const bool notCreated =
            m_socket->error() == QAbstractSocket::SocketResourceError ||
            m_socket->error() == QAbstractSocket::UnsupportedSocketOperationError;
        showConnectionBox(notCreated ? mail::kCannotCreateSocket : mail::kCannotConnectServer);
        CloseSocket();
        return false;
    }
    return true;
}

bool CMailConnection::AuthLogin(const QString& user, const QString& password) {
    const CBase64Codec codec;
    if (!SendBytes("AUTH LOGIN\r\n") || !ReadReply(mail::kReplyAuthPrompt))
        return false;
    if (!SendBytes(codec.Encode(user.toUtf8()) + "\r\n") || !ReadReply(mail::kReplyAuthPrompt))
        return false;
    const std::optional<QByteArray> prompt =
        codec.Decode(QByteArrayView(m_lastReply).sliced(qMin<qsizetype>(4, m_lastReply.size())));
    if (!prompt || *prompt != mail::kPasswordPrompt)
        return false;
    return SendBytes(codec.Encode(password.toUtf8()) + "\r\n") &&
           ReadReply(mail::kReplyAuthAccepted);
}

bool CMailConnection::Disconnect() {
    bool ok = false;
    // QUIT is tried only while connected, so this returns false when already disconnected; the
    // socket is closed in every case.
    if (m_connected && SendBytes("QUIT\r\n")) {
        ok = ReadReply(mail::kReplyClosing);
        if (!ok)
            m_lastError = mail::kErrorBadCommand;
    }
    m_connected = false;
    CloseSocket();
    return ok;
}

bool CMailConnection::SendMail(const CMailMessage& message) {
    if (!MailCommand("MAIL FROM:<" + message.From().Address().toUtf8() + ">\r\n", mail::kReplyOk))
        return false;
    // RCPT commands go in To, Cc, Bcc order, and the first refusal ends the send with the
    // connection left open.
    for (const auto type : {CMailMessage::To, CMailMessage::Cc, CMailMessage::Bcc}) {
        for (const CMailAddress& recipient : message.Recipients(type)) {
            if (!MailCommand("RCPT TO:<" + recipient.Address().toUtf8() + ">\r\n", mail::kReplyOk))
                return false;
        }
    }
    if (!MailCommand("DATA\r\n", mail::kReplyStartData))
        return false;
    SocketSink socketSink(*this);
    DotStuffingSink dataSink(socketSink);
    if (!message.WriteContent(dataSink)) {
        // Without the end of data the server keeps waiting and would deliver whatever a QUIT
        // added; dropping the connection makes it discard the half-sent message instead.
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            m_lastError = mail::kErrorReadFault;
        m_connected = false;
        CloseSocket();
        return false;
    }
    // The leading CRLF ends the final content line so that the dot stands on a line of its own.
    return MailCommand("\r\n.\r\n", mail::kReplyOk);
}

bool CMailConnection::MailCommand(QByteArrayView command, int expectedCode) {
    if (!SendBytes(command))
        return false;
    if (ReadReply(expectedCode))
        return true;
    // Any ReadReply failure here, time-out or reset included, is reported as kErrorBadCommand.
    m_lastError = mail::kErrorBadCommand;
    return false;
}

bool CMailConnection::SendBytes(QByteArrayView bytes) {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        m_lastError = mail::kErrorConnectionReset;
        return false;
    }
    // A short write counts as failure. The loop then blocks until Qt's buffer is empty, each wait
    // bounded by kWriteTimeoutMs.
    if (m_socket->write(bytes.data(), bytes.size()) != bytes.size()) {
        TakeSocketError();
        return false;
    }
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(mail::kWriteTimeoutMs)) {
            TakeSocketError();
            return false;
        }
    }
    return true;
}

bool CMailConnection::ReadReply(int expectedCode) {
    if (!m_socket) {
        m_lastError = mail::kErrorConnectionReset;
        return false;
    }
    // Reads into the reader's buffer until Received reports a whole reply, then Examine checks its
    // code. The silence timer restarts after each read, so a trickling reply may exceed
    // m_replyTimeoutMs overall as long as no single gap reaches it.
    m_reply.Begin();
    QElapsedTimer silence;
    silence.start();
    for (;;) {
        if (m_socket->bytesAvailable() > 0) {
            const std::span<char> room = m_reply.Room();
            // No room means the reader's buffer is full without a complete reply.
            if (room.empty()) {
                KeepFailedReply(m_reply.Gathered());
                m_lastError = mail::kErrorReplyTooLong;
                return false;
            }
            const qint64 got = m_socket->read(room.data(), qint64(room.size()));
            if (got < 0) {
                KeepFailedReply(m_reply.Gathered());
                TakeSocketError();
                return false;
            }
            silence.restart();
            if (m_reply.Received(got)) {
                if (m_reply.Examine(expectedCode, &m_lastReply, &m_lastReplyCode))
                    return true;
                m_lastError = mail::kErrorUnexpectedReply;
                return false;
            }
            continue;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            KeepFailedReply(m_reply.Gathered());
            m_lastError = mail::kErrorConnectionReset;
            return false;
        }
        // Each wait is capped by the time left: with a 1000 ms time-out and 900 ms of silence it
        // is at most 100 ms, or kReplyPollMs if smaller.
        const qint64 left = m_replyTimeoutMs - silence.elapsed();
        if (left <= 0) {
            KeepFailedReply(m_reply.Gathered());
            m_lastError = mail::kErrorTimedOut;
            return false;
        }
        m_socket->waitForReadyRead(int(qMin<qint64>(mail::kReplyPollMs, left)));
    }
}

void CMailConnection::KeepFailedReply(QByteArrayView received) {
    m_lastReply = received.toByteArray();
}

void CMailConnection::TakeSocketError() {
    m_lastError = errorCode(m_socket->error());
}

bool CMailConnection::SetLocalHostName(const QString& name) {
    if (!mail::IsSafeHostName(name))
        return false;
    m_localHostName = name;
    return true;
}

QByteArray CMailConnection::EhloName() const {
    // Any name other than the auto marker already passed SetLocalHostName's check.
    if (m_localHostName != QLatin1String(mail::kAutoLocalHostName))
        return m_localHostName.toLatin1();
    const QString name = QHostInfo::localHostName();
    if (!mail::IsSafeHostName(name))
        return mail::kFallbackLocalHostName;
    return name.toLatin1();
}

void CMailConnection::CloseSocket() {
    // abort drops the connection at once and discards unsent data.
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
}
