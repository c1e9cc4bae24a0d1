#pragma once

#include "LumoraServerProcess.h"
#include "TempXdgDirs.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

/** @short Cases against a fresh demo-seeded lumora-server each, in a home of their own.
 *
 * For each case the fixture points the XDG folders at a temporary directory, starts the
 * server and names it in KESTRIX_SERVICE_URL; afterwards it puts the environment back and
 * stops the server. Suites that add steps to SetUp() call this one first.
 */
class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override;

    LumoraServerProcess& server() { return m_server; }
    const TempXdgDirs& home() const { return m_home; }

private:
    TempXdgDirs m_home;
    LumoraServerProcess m_server;
    std::optional<ScopedEnvironment> m_serviceUrl;
};

/** @short One demo-seeded lumora-server for all cases of a suite, for cases that only read
 * the forum or add data of their own; it is reached through url() or port(). */
class SharedDemoServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static QString url();
    static quint16 port();

private:
    static std::unique_ptr<LumoraServerProcess> s_server;
};
