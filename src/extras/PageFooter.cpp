/*
 * Sets and reads the browser's page-setup footer under the current user's registry root, and
 * expands footer codes into printed text. SetDateFooter stores kDateCode, StoredFooter reads the
 * codes back, and ExpandFooter replaces each code with the date, time, address or title it names.
 */
#include "extras/PageFooter.h"

#include "platform/Registry.h"

#include <QLocale>

namespace pagefooter {

namespace {

// Longest footer value read back.
constexpr qsizetype kMaxFooterBytes = 1024;

// Builds the key path freshly on each call from the Latin-1 constant.
QString key() {
    return QString::fromLatin1(kPageSetupKey);
}

} // namespace

bool SetDateFooter() {
    std::optional<platform::RegistryKey> pageSetup =
        platform::RegistryKey::create(platform::RegistryRoot::CurrentUser, key());
    if (!pageSetup)
        return false;
    // A string value carries its terminating zero.
    pageSetup->setValue(QString::fromLatin1(kFooterValue), platform::RegistryValueType::String,
                        QByteArray(kDateCode, sizeof(kDateCode)));
    // The result of setValue is not checked, so true only means the key could be opened or
    // created.
    return true;
}

QString StoredFooter() {
    const std::optional<platform::RegistryKey> pageSetup =
        platform::RegistryKey::open(platform::RegistryRoot::CurrentUser, key());
    if (!pageSetup)
        return {};
    const platform::RegistryQuery value =
        pageSetup->queryValue(QString::fromLatin1(kFooterValue), kMaxFooterBytes);
    // A failed query or a value that is not a string gives an empty footer.
    if (!value.ok() || value.type != platform::RegistryValueType::String)
        return {};
    // Cuts at the first zero, which drops the stored terminator. Data without a zero is decoded
    // whole as UTF-8.
    const qsizetype zero = value.data.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? value.data : value.data.left(zero));
}

QString ExpandFooter(const QString& codes, const QDateTime& now, const QString& address,
                     const QString& title) {
    const QLocale locale;
    QString text;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // A lone '&' at the very end is copied as it is, so "a&" gives "a&".
        if (codes[i] != QLatin1Char('&') || i + 1 == codes.size()) {
            text += codes[i];
            continue;
        }
        // ++i consumes the code letter, so an unknown code such as "&p" drops both characters.
        switch (codes[++i].unicode()) {
        case u'd':
            text += locale.toString(now.date(), QLocale::ShortFormat);
            break;
        case u'D':
            text += locale.toString(now.date(), QLocale::LongFormat);
            break;
        case u't':
            text += locale.toString(now.time(), QLocale::ShortFormat);
            break;
        case u'T':
            // A fixed format rather than the locale's, so &T is always 24-hour with seconds.
            text += now.time().toString(QStringLiteral("HH:mm:ss"));
            break;
        case u'u':
            text += address;
            break;
        case u'w':
            text += title;
            break;
        case u'&':
            text += QLatin1Char('&');
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace pagefooter
