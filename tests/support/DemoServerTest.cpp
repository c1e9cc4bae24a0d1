/*
 * Test fixtures that start a demo-seeded lumora-server, either once per case or once for a whole
 * suite through static set-up and tear-down.
 */
#include "DemoServerTest.h"

void DemoServerTest::SetUp() {
    ASSERT_TRUE(QFileInfo(home().path(QStringLiteral("runtime"))).isDir());
    ASSERT_TRUE(m_server.start());
    // The variable is set only after start() succeeds, because url() is empty until the server has
    // reported its port.
    m_serviceUrl.emplace("KESTRIX_SERVICE_URL", m_server.url().toUtf8());
}

std::unique_ptr<LumoraServerProcess> SharedDemoServerTest::s_server;

void SharedDemoServerTest::SetUpTestSuite() {
    s_server = std::make_unique<LumoraServerProcess>();
    ASSERT_TRUE(s_server->start());
}

void SharedDemoServerTest::TearDownTestSuite() {
    s_server.reset();
}

QString SharedDemoServerTest::url() {
    return s_server->url();
}

quint16 SharedDemoServerTest::port() {
    return s_server->port();
}
