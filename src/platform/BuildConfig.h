#pragma once

#include <QString>

namespace platform {

/** @short Fixed values of the build, with the development overrides from the environment. */

/// Scheme, host and port of the service host, without a trailing slash
/// (environment KESTRIX_SERVICE_URL overrides the build value).
QString serviceUrl();

/// The built-in SMTP relay (KESTRIX_SMTP_HOST and KESTRIX_SMTP_PORT override).
QString smtpHost();
quint16 smtpPort();

/// From address of e-mailed threads.
QString mailSender();

} // namespace platform
