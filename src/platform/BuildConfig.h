#pragma once

#include <QString>
#include <QStringView>

namespace platform {

/** @short Fixed values of the build, with the development overrides from the environment. */

/// Scheme, host and port of the service host, without a trailing slash
/// (environment KESTRIX_SERVICE_URL overrides the build value).
QString serviceUrl();

/// The address of a path on the service host: the endpoint, the thread pages, the help and
/// download pages, the version file. The one rule for joining a service URL with a path:
/// exactly one slash between them, whether the URL ends in slashes or the path starts with
/// them ("/" alone names the site root). base is the service URL, the build's by default;
/// kestrix-cli passes its --url.
QString serviceAddress(QStringView path, const QString& base = serviceUrl());

/// The built-in SMTP relay (KESTRIX_SMTP_HOST and KESTRIX_SMTP_PORT override).
QString smtpHost();
quint16 smtpPort();

/// From address of e-mailed threads.
QString mailSender();

} // namespace platform
