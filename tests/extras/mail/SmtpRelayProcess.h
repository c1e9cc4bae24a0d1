#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

/** @short The loopback SMTP relay of smtp_relay.py (aiosmtpd) as a child process: started
 *  on a free port, always stopped. It accepts the relay's AUTH LOGIN and keeps each message
 *  as message-N.eml (with its envelope in message-N.json) in the folder given. */
class SmtpRelayProcess {
public:
    SmtpRelayProcess() = default;
    ~SmtpRelayProcess();
    SmtpRelayProcess(const SmtpRelayProcess&) = delete;
    SmtpRelayProcess& operator=(const SmtpRelayProcess&) = delete;

    /// Starts the relay and waits (bounded) for the port it listens on.
    bool start(const QString& folder);
    /// SIGTERM, a bounded wait, then kill. Does nothing when not running.
    void stop();
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

/// A stored message read back with Python's standard MIME parser (see smtp_relay.py); empty
/// when it could not be read.
QJsonObject summariseMessage(const QString& path);
