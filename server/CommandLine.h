#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

/** @short What the command line asks the server to do. */
struct ServerOptions {
    std::string listenAddress = "127.0.0.1";
    int listenPort = 8080;
    std::string databasePath;
    std::string hostName = "127.0.0.1";
    enum class Seed { None, Demo, Bench } seed = Seed::None;
    std::int64_t benchThreads = 0;
    std::string latestVersion = "7.0.0.0";
};

struct CommandLineResult {
    std::optional<ServerOptions> options; // empty: print `message` and stop
    std::string message;
    bool helpRequested = false;
};

CommandLineResult parseCommandLine(int argc, const char* const* argv);

std::string usageText();

} // namespace lumora
