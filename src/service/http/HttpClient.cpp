#include "service/http/HttpClient.h"

struct HttpClient::Private {
    int status = -1;
    QByteArray body;
};

std::optional<ParsedUrl> ParsedUrl::parse(QByteArrayView) {
    return std::nullopt;
}

ParsedUrl ParsedUrl::resolved(QByteArrayView) const {
    return *this;
}

HttpClient::HttpClient()
    : d(std::make_unique<Private>()) {}

HttpClient::~HttpClient() = default;

bool HttpClient::navigate(const ParsedUrl&, const HttpRequestData&) {
    d->status = -1;
    return false;
}

int HttpClient::status() const {
    return d->status;
}

QByteArrayView HttpClient::body() const {
    return d->body;
}

QByteArray HttpClient::header(QByteArrayView) const {
    return {};
}

void HttpClient::close() {}
