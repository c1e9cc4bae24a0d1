/*
 * Checks how serviceAddress joins a base url and a path, and that it falls back to the
 * KESTRIX_SERVICE_URL environment value when no base is given.
 */
#include "platform/BuildConfig.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ServiceAddress, puts_exactly_one_slash_between_url_and_path) {
    const struct {
        const char* base;
        const char* path;
        const char* address;
    } cases[] = {
        {"http://127.0.0.1:8080", "/Lumora/Web/Services/LumoraServices.asmx",
         "http://127.0.0.1:8080/Lumora/Web/Services/LumoraServices.asmx"},
        {"http://127.0.0.1:8080/", "/Lumora/Web/Services/LumoraServices.asmx",
         "http://127.0.0.1:8080/Lumora/Web/Services/LumoraServices.asmx"},
        {"http://127.0.0.1:8080//", "/Kestrix/Help.htm", "http://127.0.0.1:8080/Kestrix/Help.htm"},
        {"http://127.0.0.1:8080", "Kestrix/Help.htm", "http://127.0.0.1:8080/Kestrix/Help.htm"},
        {"http://127.0.0.1:8080/", "//Lumora/Web/ShowPost.aspx?ForumID=3&PostID=9",
         "http://127.0.0.1:8080/Lumora/Web/ShowPost.aspx?ForumID=3&PostID=9"},
        {"http://127.0.0.1:8080", "/", "http://127.0.0.1:8080/"},
        {"http://127.0.0.1:8080/", "", "http://127.0.0.1:8080/"},
        {"http://host/prefix/", "/Lumora/Web/", "http://host/prefix/Lumora/Web/"},
    };
    // Slashes on both sides of the join collapse to one, so 8080// plus /Kestrix gives
    // 8080/Kestrix. A missing slash is added, an empty path still ends in one slash, and a prefix
    // inside the base is kept.
    for (const auto& c : cases)
        EXPECT_EQ(serviceAddress(QString::fromLatin1(c.path), QString::fromLatin1(c.base)),
                  QLatin1String(c.address))
            << c.base << " + " << c.path;
}

TEST(ServiceAddress, joins_the_build_or_environment_url_by_default) {
    // The variable's value and whether it existed are saved, so after the loop it can be put back
    // or removed.
    const QByteArray saved = qgetenv("KESTRIX_SERVICE_URL");
    const bool wasSet = qEnvironmentVariableIsSet("KESTRIX_SERVICE_URL");
    for (const char* url : {"http://127.0.0.1:9", "http://127.0.0.1:9/"}) {
        qputenv("KESTRIX_SERVICE_URL", url);
        EXPECT_EQ(serviceAddress(u"/Kestrix/Download.htm"),
                  QStringLiteral("http://127.0.0.1:9/Kestrix/Download.htm"))
            << url;
    }
    if (wasSet)
        qputenv("KESTRIX_SERVICE_URL", saved);
    else
        qunsetenv("KESTRIX_SERVICE_URL");
}

} // namespace
