/*
 * Tests CUpdateChecker::CheckForUpdate against a loopback HTTP server that answers each request
 * with one canned reply. Each case builds a fresh server and checker, then checks the return
 * value, latestVersion(), and that the request was a GET for versioncheck.txt under the given
 * folder with the expected User-Agent line. A second test points the checker at a port that was
 * just closed and expects false with both version strings empty.
 */
#include "extras/CUpdateChecker.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

/** @short A loopback web server that answers every request with one canned response. */
class VersionFileServer {
public:
    explicit VersionFileServer(QByteArray response)
        : m_response(std::move(response)) {
        // No port is given, so the system picks a free loopback port; folder() reads it back with
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            // The socket is the context object, so this handler goes away with the socket when
            // deleteLater runs after the disconnect.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                // The request may arrive in several reads; the reply goes out only once the blank
                // line that ends the HTTP request header is in the buffer.
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write(m_response);
                // Closing after the write matches the "Connection: close" in answer(), so the
                // client sees the end of the body when the connection ends.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    QString folder() const {
        // The folder ends with a slash; the checker is expected to append versioncheck.txt to it,
        // as the request checks below require.
        return QStringLiteral("http://127.0.0.1:%1/Lumora/Web/").arg(m_server.serverPort());
    }
    const QByteArray& request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

// Builds a complete HTTP/1.1 response whose Content-Length is the body size; for example, body
// "0.1" gives "Content-Length: 3".
QByteArray answer(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(CUpdateChecker, offers_only_a_well_formed_newer_version) {
    struct Case {
        QByteArray response;
        bool newer;
        const char* latest;
    };
    // Only the first case is newer. A trailing newline or a fifth field still reports the body as
    // the latest version, while oversized, empty and 404 replies leave it empty.
    const Case cases[] = {
        {answer("200 OK", "99.0.0.1"), true, "99.0.0.1"},
        {answer("200 OK", "0.1"), false, "0.1"},
        {answer("200 OK", "99.0.0.1\n"), false, "99.0.0.1\n"},
        {answer("200 OK", "99.0.0.1.5"), false, "99.0.0.1.5"},
        {answer("200 OK", "999999999999.0.1"), false, ""}, // 16 bytes: refused
        {answer("200 OK", QByteArray(100000, '9')), false, ""},
        {answer("200 OK", ""), false, ""},
        {answer("404 Not Found", "99.0"), false, ""},
    };
    for (const Case& c : cases) {
        VersionFileServer server(c.response);
        CUpdateChecker checker;
        // left(60) keeps the failure message short for the 100000-byte case.
        EXPECT_EQ(checker.CheckForUpdate(server.folder()), c.newer) << c.response.left(60).data();
        EXPECT_EQ(checker.latestVersion(), QString::fromLatin1(c.latest));
        EXPECT_TRUE(server.request().startsWith("GET /Lumora/Web/versioncheck.txt HTTP/1.1\r\n"));
        EXPECT_TRUE(server.request().contains("\r\nUser-Agent: AutoUpdateAgent\r\n"));
    }
}

TEST(CUpdateChecker, unreachable_host_is_silent) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // The port is released with nothing listening on it, so connecting to it should be refused.
    closed.close();
    CUpdateChecker checker;
    EXPECT_FALSE(
        checker.CheckForUpdate(QStringLiteral("http://127.0.0.1:%1/Lumora/Web/").arg(port)));
    // Neither version is expected to be filled when the host cannot be reached.
    EXPECT_TRUE(checker.currentVersion().isEmpty());
    EXPECT_TRUE(checker.latestVersion().isEmpty());
}

} // namespace
