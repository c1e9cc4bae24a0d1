/*
 * Turns the network dialog's form into profile-file writes through platform::writeProfileString.
 * The setup type and the proxy type are written before any proxy field is checked.
 */
#include "extras/NetSettings.h"

#include "extras/ExtrasTexts.h"
#include "platform/ProfileWriter.h"

namespace {

// Sections and keys of the settings file.
constexpr char kSetupSection[] = "SETUP_OPTION";
constexpr char kSetupTypeKey[] = "SETUP_TYPE";
constexpr char kProxyTypeSection[] = "PROXY_TYPE";
constexpr char kProxyTypeKey[] = "PROXY_TYPE";
constexpr char kProxySection[] = "PROXY_OPTION";
constexpr char kServerKey[] = "PROXY_SERVER";
constexpr char kPortKey[] = "PROXY_PORT";
constexpr char kUserNameKey[] = "PROXY_USERNAME";
constexpr char kPasswordKey[] = "PROXY_PASSWORD";
constexpr char kRegionKey[] = "PROXY_REGION";
constexpr char kSystemSetup[] = "0";
constexpr char kProxySetup[] = "1";

// Converts the Latin-1 section and key names to QString. Whether the write succeeds is not
// examined.
void write(const char* section, const char* key, const QString& value, const QString& fileName) {
    platform::writeProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value,
                                 fileName);
}

} // namespace

std::optional<const char*> SaveNetSettings(const NetSettingsForm& form, const QString& fileName) {
    using namespace extrastext;
    if (!form.useProxy) {
        write(kSetupSection, kSetupTypeKey, QString::fromLatin1(kSystemSetup), fileName);
        return std::nullopt;
    }
    write(kSetupSection, kSetupTypeKey, QString::fromLatin1(kProxySetup), fileName);
    write(kProxyTypeSection, kProxyTypeKey, QString::number(form.proxyType), fileName);
    // kProxyNone or -1 (typed text that names no type) ends after the type is written. For
    // example, -1 stores "-1" as PROXY_TYPE and returns no message.
    if (form.proxyType <= kProxyNone)
        return std::nullopt;

    struct ProxyField {
        const char* key;
        // Each value is a reference into form, so the array copies no strings and is valid only
        // while form is.
        const QString& value;
        const char* blank;
    };
    const ProxyField fields[] = {
        {kServerKey, form.server, kProxyServerBlank},
        {kPortKey, form.port, kProxyPortBlank},
        {kUserNameKey, form.userName, kProxyUserBlank},
        {kPasswordKey, form.password, kProxyPasswordBlank},
        {kRegionKey, form.region, kProxyRegionBlank},
    };
    // Every field is checked before any is written. A filled server with an empty port therefore
    // writes no proxy field at all and returns kProxyPortBlank.
    for (const ProxyField& field : fields) {
        if (field.value.isEmpty())
            return field.blank;
    }
    for (const ProxyField& field : fields)
        write(kProxySection, field.key, field.value, fileName);
    return std::nullopt;
}
