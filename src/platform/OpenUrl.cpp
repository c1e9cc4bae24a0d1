/*
 * Sends every web address through one process-wide handler. Without a handler, the address is
 * printed and the result is false. OpenUrlRecorder installs a handler that records each address
 * and returns m_result, and restores the previous handler when destroyed.
 */
#include "platform/OpenUrl.h"

#include <cstdio>

namespace platform {

namespace {

OpenUrlHandler& installedHandler() {
    static OpenUrlHandler handler;
    return handler;
}

} // namespace

bool openUrl(const QString& url) {
    if (const OpenUrlHandler& handler = installedHandler())
        return handler(url);
    std::fprintf(stderr, "open: %s\n", qUtf8Printable(url));
    return false;
}

OpenUrlHandler setOpenUrlHandler(OpenUrlHandler handler) {
    OpenUrlHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

OpenUrlRecorder::OpenUrlRecorder(bool result)
    : m_result(result) {
    // The handler captures this and reads m_result at each call, so setResult takes effect on the
    // next openUrl.
    m_previous = setOpenUrlHandler([this](const QString& url) {
        m_urls << url;
        return m_result;
    });
}

OpenUrlRecorder::~OpenUrlRecorder() {
    setOpenUrlHandler(std::move(m_previous));
}

} // namespace platform
