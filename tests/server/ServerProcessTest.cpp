// The server process itself: start-up line, version file, clean stop.
#include "LumoraServerProcess.h"
#include "RawHttp.h"

#include <gtest/gtest.h>

TEST(ServerProcess, starts_on_a_free_port_and_stops_cleanly_on_sigterm) {
    LumoraServerProcess server(
        LumoraServerOptions{QString(), QStringLiteral("9.1.2.3"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.url().startsWith(QStringLiteral("http://127.0.0.1:")));
    const auto answer =
        rawhttp::exchange(server.port(), rawhttp::get("/Lumora/Web/versioncheck.txt"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "9.1.2.3");
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.exitCode(), 0);
}

TEST(ServerProcess, stops_cleanly_while_a_keep_alive_connection_is_idle) {
    LumoraServerProcess server(
        LumoraServerOptions{QString(), QString(), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(server.start());
    rawhttp::Connection idle(server.port());
    ASSERT_TRUE(idle.send(rawhttp::get("/Lumora/Web/versioncheck.txt")));
    const auto answer = idle.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "7.0.0.0");
    server.stop();
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_TRUE(idle.peerClosed());
}
