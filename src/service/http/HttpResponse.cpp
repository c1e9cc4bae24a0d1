/*
 * Keeps the header table of one response. Lookups compare names case-insensitively, and a repeated
 * name is folded into its first entry with a comma. Each www-authenticate or proxy-authenticate
 * value also adds its leading scheme token to authSchemes.
 */
#include "service/http/HttpResponse.h"

namespace {

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Stops at the first blank or comma, so "Basic realm=x" gives "Basic", and an empty or comma-first
// value gives an empty token.
QByteArray firstToken(QByteArrayView value) {
    qsizetype end = 0;
    while (end < value.size() && value[end] != ' ' && value[end] != '\t' && value[end] != ',')
        ++end;
    return value.first(end).toByteArray();
}

} // namespace

void HttpResponse::clear() {
    status = -1;
    headers.clear();
    authSchemes.clear();
    buffer.resize(0);
    headerLength = 0;
    bodyOffset = 0;
    bodyLength = 0;
}

QByteArray HttpResponse::header(QByteArrayView name) const {
    for (const HttpHeader& header : headers) {
        if (sameName(header.name, name))
            return header.value;
    }
    return {};
}

void HttpResponse::addHeader(QByteArrayView name, QByteArrayView value) {
    if (sameName(name, "www-authenticate") || sameName(name, "proxy-authenticate"))
        authSchemes.append(firstToken(value));
    for (HttpHeader& header : headers) {
        if (sameName(header.name, name)) {
            header.value.append(',').append(value);
            return;
        }
    }
    headers.push_back({name.toByteArray(), value.toByteArray()});
}
