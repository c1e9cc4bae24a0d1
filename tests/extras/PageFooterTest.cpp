/*
 * Checks the page footer helpers: storing the date code in the per-user registry under a temporary
 * config home, and expanding footer codes for a fixed moment, address and title.
 */
#include "extras/PageFooter.h"
#include "platform/Registry.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PageFooter, date_code_is_stored_with_its_terminating_zero) {
    QTemporaryDir home;
    // A temporary config home starts with an empty registry, so no footer is stored yet.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(pagefooter::StoredFooter(), QString());
    ASSERT_TRUE(pagefooter::SetDateFooter());
    const auto key = platform::RegistryKey::open(
        platform::RegistryRoot::CurrentUser,
        QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup"));
    ASSERT_TRUE(key.has_value());
    // Reading up to 16 bytes shows the stored string is 3 bytes, the two code characters plus a
    // terminating zero, while StoredFooter returns it without the zero.
    const platform::RegistryQuery footer = key->queryValue(QStringLiteral("footer"), 16);
    ASSERT_TRUE(footer.ok());
    EXPECT_EQ(footer.type, platform::RegistryValueType::String);
    EXPECT_EQ(footer.data, QByteArray("&d\0", 3));
    EXPECT_EQ(pagefooter::StoredFooter(), QStringLiteral("&d"));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(PageFooter, codes_expand_to_date_time_address_and_title) {
    const QDateTime now(QDate(2006, 3, 7), QTime(14, 5, 9));
    const QString shortDate = QLocale().toString(now.date(), QLocale::ShortFormat);
    const QString longDate = QLocale().toString(now.date(), QLocale::LongFormat);
    // Page-number codes expand to nothing, && gives one ampersand, a lone trailing & stays as it
    // is, and an empty code string gives a null string.
    const std::pair<const char*, QString> cases[] = {
        {"&d", shortDate},
        {"&D", longDate},
        {"&T", QStringLiteral("14:05:09")},
        {"Page &p of &P&b&w", QStringLiteral("Page  of Thread")},
        {"&u", QStringLiteral("http://h/x")},
        {"a && b &", QStringLiteral("a & b &")},
        {"", QString()},
    };
    for (const auto& [codes, text] : cases)
        EXPECT_EQ(pagefooter::ExpandFooter(QString::fromLatin1(codes), now,
                                           QStringLiteral("http://h/x"), QStringLiteral("Thread")),
                  text)
            << codes;
}

} // namespace
