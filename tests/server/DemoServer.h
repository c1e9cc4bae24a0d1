#pragma once

#include "LumoraServerProcess.h"

#include <gtest/gtest.h>

#include <memory>

/** @short One demo-seeded server shared by the cases of a suite. */
class DemoServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = std::make_unique<LumoraServerProcess>();
        ASSERT_TRUE(s_server->start());
    }
    static void TearDownTestSuite() { s_server.reset(); }
    static std::uint16_t port() { return s_server->port(); }

    static inline std::unique_ptr<LumoraServerProcess> s_server;
};
