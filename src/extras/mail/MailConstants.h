#pragma once

#include <QtGlobal>

/** @short Fixed values of the SMTP client and the MIME writer. */
namespace mail {

/// Error codes left for the caller, with the values the caller shows ("Error:%d").
inline constexpr int kErrorInvalidData = 13;        ///< malformed recipient list
inline constexpr int kErrorBadCommand = 22;         ///< wrong reply to a mail command or QUIT
inline constexpr int kErrorReadFault = 30;          ///< an attached file could not be read
inline constexpr int kErrorAccessDenied = 10013;    ///< socket access refused by the system
inline constexpr int kErrorHostNotResolved = 10022; ///< the server name cannot be resolved
inline constexpr int kErrorReplyTooLong = 10040;    ///< a reply outgrew kMaxReplySize
inline constexpr int kErrorUnexpectedReply = 10043; ///< complete reply with another code
inline constexpr int kErrorAddressInUse = 10048;    ///< the local address cannot be bound
inline constexpr int kErrorAddressNotAvailable = 10049;
inline constexpr int kErrorNetworkDown = 10050;     ///< any other socket failure
inline constexpr int kErrorConnectionReset = 10054; ///< the server closed the connection
inline constexpr int kErrorNoBuffers = 10055;       ///< the system has no socket resources
inline constexpr int kErrorTimedOut = 10060;        ///< silence while a reply is awaited
inline constexpr int kErrorConnectionRefused = 10061;

/// Longest silence while a reply is awaited, and the step in which the socket is polled.
inline constexpr int kReplyTimeoutMs = 60000;
inline constexpr int kReplyPollMs = 250;
/// Bound for connecting and for each step of writing to the server.
inline constexpr int kConnectTimeoutMs = 60000;
inline constexpr int kWriteTimeoutMs = 60000;

/// Reply buffer: first size, growth step, and the most a reply may hold (hostile servers).
inline constexpr qsizetype kReplyBufferSize = 256;
inline constexpr qsizetype kReplyBufferGrowth = 4096;
inline constexpr qsizetype kMaxReplySize = 64 * 1024;

/// Longest local host name taken from the system for EHLO, and the name used instead.
inline constexpr qsizetype kMaxLocalHostNameLength = 99;
inline constexpr char kFallbackLocalHostName[] = "localhost";
inline constexpr char kAutoLocalHostName[] = "auto";

/// Texts of the client and the message.
inline constexpr char kMailerText[] = "CMailConnection v2.17";
inline constexpr char kMultipartPreamble[] = "This is a multi-part message in MIME format";
inline constexpr char kPasswordPrompt[] = "Password:";
inline constexpr char kCannotCreateSocket[] = "不能创建socket";
inline constexpr char kCannotConnectServer[] = "不能连接服务器";

/// Content types and the character set of the program's 8-bit text.
inline constexpr char kTextPlain[] = "text/plain";
inline constexpr char kMultipartMixed[] = "multipart/mixed";
inline constexpr char kOctetStream[] = "application/octet-stream";
inline constexpr char kDefaultCharset[] = "utf-8";

/// Reply codes the client waits for.
inline constexpr int kReplyGreeting = 220;
inline constexpr int kReplyOk = 250;
inline constexpr int kReplyAuthPrompt = 334;
inline constexpr int kReplyAuthAccepted = 235;
inline constexpr int kReplyStartData = 354;
inline constexpr int kReplyClosing = 221;

/// Encoding layout: base64 line length; a quoted-printable line holds at most 76 characters,
/// so a line cut by a soft line break keeps 75 before its "=".
inline constexpr qsizetype kBase64LineLength = 76;
inline constexpr qsizetype kQpMaxLineLength = 76;
inline constexpr qsizetype kQpSoftLineLength = 75;

/// Header line limits: any line, a line holding an encoded word or an encoded parameter, and
/// one encoded word.
inline constexpr qsizetype kMaxHeaderLineLength = 998;
inline constexpr qsizetype kMaxEncodedLineLength = 76;
inline constexpr qsizetype kMaxEncodedWordLength = 75;

/// Longest character set name taken (the longest a registered name may have).
inline constexpr qsizetype kMaxCharsetLength = 40;

/// Longest address taken for a mailbox (a path in SMTP holds 256 octets with its brackets).
inline constexpr qsizetype kMaxAddressLength = 254;

} // namespace mail
