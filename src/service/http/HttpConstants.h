#pragma once

#include <QtGlobal>

/** @short Fixed values of the HTTP transport: time-outs, read sizes and the caps that keep a
 * hostile or broken server from holding the caller or its memory without bound. */
namespace http {

inline constexpr int kDefaultTimeoutMs = 10000; ///< each send or receive wait
inline constexpr int kConnectTimeoutMs = 10000; ///< connect wait, whatever the request says
/// Bound on one whole navigate() (redirects included): a server trickling one byte per
/// wait cannot keep the caller for more than this.
inline constexpr int kExchangeDeadlineMs = 60000;
inline constexpr int kDefaultBlockSize = 4096; ///< send and body read block
inline constexpr qsizetype kHeaderReadSize = 2048;

inline constexpr qsizetype kMaxHeaderBlock = 64 * 1024;  ///< status line + headers
inline constexpr int kMaxHeaderLines = 100;              ///< per header or trailer block
inline constexpr qsizetype kMaxHeaderFieldLength = 1024; ///< names or values this long are dropped
inline constexpr qsizetype kMaxBody = 32 * 1024 * 1024;  ///< whatever the framing
inline constexpr qsizetype kMaxChunkLineLength = 4096;   ///< chunk size with its extensions
inline constexpr int kMaxContinueBlocks = 8; ///< "100 Continue" blocks before the answer
inline constexpr int kMaxRedirects = 5;      ///< redirects followed in a row
inline constexpr int kDefaultPort = 80;

inline constexpr char kHttpScheme[] = "http";
inline constexpr char kProtocolSuffix[] = " HTTP/1.1\r\n";
inline constexpr char kUserAgentLine[] = "User-Agent: Kestrix-Native/7.00\r\n";

} // namespace http
