/*
 * Parses absolute http URLs into scheme, host, port, path, and the query kept with its '?' in
 * extra, and resolves redirect locations against a parsed URL. Fragments are dropped first and
 * other schemes are refused. Hosts are limited to a fixed byte set or a bracketed IPv6 literal.
 * Path and query must hold no controls or spaces, since they go into the request line unchanged.
 * Failures give std::nullopt from parse and a default ParsedUrl from resolved.
 */
#include "service/http/HttpClient.h"

#include <QList>

#include <algorithm>

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHostByte(char c) {
    return isAlpha(c) || isDigit(c) || c == '.' || c == '-' || c == '_' || c == '~' || c == '%';
}

bool isIpv6Byte(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

/// Path and query go verbatim into the request line: no controls, no spaces.
bool isRequestLineSafe(QByteArrayView text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

QByteArrayView withoutFragment(QByteArrayView text) {
    const qsizetype hash = text.indexOf('#');
    return hash < 0 ? text : text.first(hash);
}

/// The length of a leading "scheme:" (letter, then letters, digits, '+', '-', '.'), or 0.
qsizetype schemeLength(QByteArrayView text) {
    if (text.isEmpty() || !isAlpha(text.front()))
        return 0;
    for (qsizetype at = 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ':')
            return at;
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

// An empty port gives 80. More than five digits fail before any sum, so the sum cannot overflow,
// and 0 or anything above 65535, such as "99999", fails.
std::optional<int> parsePort(QByteArrayView text) {
    if (text.isEmpty())
        return http::kDefaultPort;
    if (text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// Works on the path after its leading '/'. A "." segment is dropped, and ".." removes the last
// kept segment but never climbs above the root. A path ending in either keeps a trailing slash:
// "/a/b/../c/." gives "/a/c/".
QByteArray withoutDotSegments(QByteArrayView path) {
    const QList<QByteArray> segments = path.sliced(1).toByteArray().split('/');
    QList<QByteArray> kept;
    bool endsInSlash = false;
    for (const QByteArray& segment : segments) {
        endsInSlash = false;
        if (segment == ".") {
            endsInSlash = true;
        } else if (segment == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            endsInSlash = true;
        } else {
            kept.append(segment);
        }
    }
    QByteArray result = '/' + kept.join('/');
    if (endsInSlash && !kept.isEmpty())
        result += '/';
    return result;
}

} // namespace

std::optional<ParsedUrl> ParsedUrl::parse(QByteArrayView url) {
    url = withoutFragment(url);
    const qsizetype schemeEnd = url.indexOf("://");
    if (schemeEnd <= 0)
        return std::nullopt;
    ParsedUrl result;
    result.scheme = url.first(schemeEnd).toByteArray().toLower();
    if (result.scheme != http::kHttpScheme)
        return std::nullopt;

    const QByteArrayView rest = url.sliced(schemeEnd + 3);
    qsizetype authorityEnd = 0;
    while (authorityEnd < rest.size() && rest[authorityEnd] != '/' && rest[authorityEnd] != '?')
        ++authorityEnd;
    const QByteArrayView authority = rest.first(authorityEnd);

    QByteArrayView host;
    QByteArrayView portText;
    // Only the text inside the brackets becomes the host; after ']' there may be nothing or
    // ':port'.
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        if (close < 0)
            return std::nullopt;
        host = authority.sliced(1, close - 1);
        const QByteArrayView after = authority.sliced(close + 1);
        if (!after.isEmpty() && !after.startsWith(':'))
            return std::nullopt;
        portText = after.isEmpty() ? after : after.sliced(1);
        if (host.isEmpty() || !std::all_of(host.begin(), host.end(), isIpv6Byte))
            return std::nullopt;
    } else {
        // '@' is not a host byte, and text after a colon must be a port, so a URL with userinfo is
        // refused.
        const qsizetype colon = authority.indexOf(':');
        host = colon < 0 ? authority : authority.first(colon);
        portText = colon < 0 ? QByteArrayView() : authority.sliced(colon + 1);
        if (host.isEmpty() || !std::all_of(host.begin(), host.end(), isHostByte))
            return std::nullopt;
    }
    const std::optional<int> port = parsePort(portText);
    if (!port)
        return std::nullopt;
    result.host = host.toByteArray();
    result.port = *port;

    const QByteArrayView pathAndQuery = rest.sliced(authorityEnd);
    if (!isRequestLineSafe(pathAndQuery))
        return std::nullopt;
    const qsizetype question = pathAndQuery.indexOf('?');
    const QByteArrayView path = question < 0 ? pathAndQuery : pathAndQuery.first(question);
    result.path = path.isEmpty() ? QByteArray("/") : path.toByteArray();
    result.extra = question < 0 ? QByteArray() : pathAndQuery.sliced(question).toByteArray();
    return result;
}

// An absolute location, or a "//host" one with this URL's scheme put in front, is parsed anew. A
// path starting with '/' replaces this path, and a relative one is joined to this path up to its
// last '/'. The query always comes from the location, and an empty location keeps this URL as it
// is. For example, "../x?y" against "/a/b/c" gives "/a/x" with extra "?y".
ParsedUrl ParsedUrl::resolved(QByteArrayView location) const {
    location = withoutFragment(location);
    if (location.isEmpty())
        return *this;
    if (schemeLength(location) > 0)
        return parse(location).value_or(ParsedUrl{});
    if (location.startsWith("//"))
        return parse(scheme + ':' + location.toByteArray()).value_or(ParsedUrl{});
    if (!isRequestLineSafe(location))
        return ParsedUrl{};

    ParsedUrl result = *this;
    const qsizetype question = location.indexOf('?');
    const QByteArrayView path = question < 0 ? location : location.first(question);
    result.extra = question < 0 ? QByteArray() : location.sliced(question).toByteArray();
    if (path.startsWith('/'))
        result.path = withoutDotSegments(path);
    else if (!path.isEmpty())
        result.path = withoutDotSegments(this->path.first(this->path.lastIndexOf('/') + 1) +
                                         path.toByteArray());
    return result;
}

bool ParsedUrl::isValid() const {
    return scheme == http::kHttpScheme && !host.isEmpty() && port >= 1 && port <= 65535 &&
           path.startsWith('/');
}
