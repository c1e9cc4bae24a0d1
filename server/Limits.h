#pragma once

#include <cstddef>
#include <ctime>

namespace lumora {

// Everything a peer sends is bounded; these are the bounds.
inline constexpr std::size_t kMaxRequestBodyBytes = 1024 * 1024;
inline constexpr std::size_t kMaxHeaderCount = 64;
inline constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
// The request line and the header fields with their line ends.
inline constexpr std::size_t kMaxRequestLineBytes = 8 * 1024;
inline constexpr std::size_t kMaxHeaderBlockBytes = kMaxRequestLineBytes + kMaxHeaderBytes + 2;
// A whole request (line, headers, body with chunk framing) within this many bytes and seconds.
inline constexpr std::size_t kMaxRequestBytes = kMaxHeaderBytes + kMaxRequestBodyBytes + 64 * 1024;
inline constexpr std::time_t kRequestDeadlineSeconds = 30;
inline constexpr std::time_t kReadTimeoutSeconds = 10;
inline constexpr std::time_t kWriteTimeoutSeconds = 10;
inline constexpr std::time_t kKeepAliveTimeoutSeconds = 15;
inline constexpr std::time_t kLingerSeconds = 5;
inline constexpr std::size_t kKeepAliveMaxRequests = 10000;
// Connections are held by one event loop; a peer address gets a share, not all of them.
inline constexpr std::size_t kMaxConnections = 4096;
inline constexpr std::size_t kMaxConnectionsPerAddress = 128;
// Request and answer bytes held in memory by all connections together.
inline constexpr std::size_t kMaxBufferedBytes = 256 * 1024 * 1024;
// Threads that run whole requests (SOAP, SQLite, password hashing); no socket waits on them.
inline constexpr std::size_t kWorkerThreads = 16;
// Peer addresses signed in as users: in all, and per address.
inline constexpr std::size_t kMaxSignIns = 100000;
inline constexpr std::size_t kMaxSignInsPerAddress = 64;
inline constexpr int kMaxXmlDepth = 32;
inline constexpr std::size_t kMaxXmlElements = 4096;
inline constexpr std::size_t kMaxStringParameterBytes = 64 * 1024;

} // namespace lumora
