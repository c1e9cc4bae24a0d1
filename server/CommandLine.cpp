/*
 * Turns the server's argument list into a ServerOptions value or a message to print.
 * parseCommandLine reads the arguments in pairs, a name and then the one value after it, and hands
 * each value to a small checker that either writes into the options or refuses. The first refusal
 * ends parsing with a result whose options are empty and whose message says what was wanted.
 * --help returns the usage text at once. Only --db must be given; every other field keeps its
 * default from ServerOptions.
 */
#include "CommandLine.h"

#include <charconv>
#include <string_view>

namespace lumora {

namespace {

// The client reads the version file into a 16-byte buffer that keeps a terminating zero.
constexpr std::size_t kMaxVersionTextBytes = 15;
constexpr std::int64_t kMaxBenchThreads = 50'000'000;
constexpr std::size_t kMaxHostNameBytes = 253;

// Accepts only text that is a decimal number from end to end: "12x" fails because parsing stops
// before the end, and empty text fails. A leading minus parses, so callers reject negatives
// themselves.
std::optional<std::int64_t> parseNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Splits at the last colon, so "::1:8080" gives address "::1" and port 8080. Text with no colon,
// or starting with one as in ":8080", is refused.
bool parseListen(std::string_view text, ServerOptions& options) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const auto port = parseNumber(text.substr(colon + 1));
    if (!port || *port < 0 || *port > 65535) {
        return false;
    }
    options.listenAddress = std::string(text.substr(0, colon));
    options.listenPort = static_cast<int>(*port);
    return true;
}

bool isHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Checks length and characters only. Nothing here checks how the labels between dots are formed.
bool parseHostName(std::string_view text) {
    if (text.empty() || text.size() > kMaxHostNameBytes) {
        return false;
    }
    for (char c : text) {
        if (!isHostNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

// "bench:0" is accepted with zero threads, while "bench:" fails because parseNumber rejects empty
// text. Anything else, including "none", is refused.
bool parseSeed(std::string_view text, ServerOptions& options) {
    if (text == "demo") {
        options.seed = ServerOptions::Seed::Demo;
        return true;
    }
    constexpr std::string_view benchPrefix = "bench:";
    if (text.starts_with(benchPrefix)) {
        const auto count = parseNumber(text.substr(benchPrefix.size()));
        if (!count || *count < 0 || *count > kMaxBenchThreads) {
            return false;
        }
        options.seed = ServerOptions::Seed::Bench;
        options.benchThreads = *count;
        return true;
    }
    return false;
}

// Allows only bytes 0x21 to 0x7E, so spaces, control characters and non-ASCII bytes are all
// refused.
bool isVersionText(std::string_view text) {
    if (text.empty() || text.size() > kMaxVersionTextBytes) {
        return false;
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
            return false;
        }
    }
    return true;
}

CommandLineResult failure(std::string message) {
    CommandLineResult result;
    result.message = std::move(message);
    return result;
}

} // namespace

std::string usageText() {
    return "usage: lumora-server --listen ADDR:PORT --db FILE --host-name NAME\n"
           "                     [--seed demo|bench:N] [--latest-version TEXT]\n";
}

// Each name takes the next argument as its value, whatever it looks like, so "--db --help" sets
// the database path to "--help". A repeated option overwrites its earlier value. --help stops
// parsing only when it is read as a name.
CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            CommandLineResult result;
            result.helpRequested = true;
            result.message = usageText();
            return result;
        }
        // A name given as the last argument has no value after it and fails here.
        if (i + 1 >= argc) {
            return failure("missing value after " + std::string(name));
        }
        const std::string_view value = argv[++i];
        if (name == "--listen") {
            if (!parseListen(value, options)) {
                return failure("--listen wants ADDR:PORT with a port from 0 to 65535");
            }
        } else if (name == "--db") {
            if (value.empty()) {
                return failure("--db wants a file name");
            }
            options.databasePath = std::string(value);
        } else if (name == "--host-name") {
            if (!parseHostName(value)) {
                return failure("--host-name wants a host name (letters, digits, '.', '-', '_')");
            }
            options.hostName = std::string(value);
        } else if (name == "--seed") {
            if (!parseSeed(value, options)) {
                return failure("--seed wants demo or bench:N");
            }
        } else if (name == "--latest-version") {
            if (!isVersionText(value)) {
                return failure("--latest-version wants 1 to 15 printable characters");
            }
            options.latestVersion = std::string(value);
        } else {
            return failure("unknown option " + std::string(name));
        }
    }
    // The required option is checked only after every argument has been read, so an earlier error
    // is reported first.
    if (options.databasePath.empty()) {
        return failure("--db is required");
    }
    CommandLineResult result;
    result.options = std::move(options);
    return result;
}

} // namespace lumora
