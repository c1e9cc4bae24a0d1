#pragma once

#include <QByteArray>

/// Rows in the canned thread list.
inline constexpr int kListRows = 15;
/// The service namespace the canned answers and requests use.
inline constexpr char kBenchNamespace[] = "http://127.0.0.1/Services/LumoraServices";

/// The SOAP body of a GetForumPostListByColumn answer: 15 rows sent as escaped text, about
/// 6 KB, as a typical service writes it.
QByteArray listResponseBody();
/// The body inside a 200 answer with its Content-Length.
QByteArray httpAnswer(const QByteArray& body);
/// The request kestrix-cli and the proxy send for page 1 of column 3, to 127.0.0.1:port.
QByteArray listRequest(int port);
