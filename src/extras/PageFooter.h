#pragma once

#include <QDateTime>
#include <QString>

/** @short The page footer of printed threads, kept as the browser's page-setup value.
 *
 * Print and Preview set the footer to the date code before they print; the printed pages
 * then carry what the stored value says. The value stays set after the program ends.
 */
namespace pagefooter {

/// The page-setup key under the current user's root, the value's name and the code stored.
inline constexpr char kPageSetupKey[] = "Software\\Microsoft\\Internet Explorer\\PageSetup";
inline constexpr char kFooterValue[] = "footer";
inline constexpr char kDateCode[] = "&d";

/// Opens or creates the page-setup key and sets the footer to the date code (a string value
/// with its terminating zero). False when the key cannot be opened or created.
bool SetDateFooter();

/// The stored footer codes; empty when there are none.
QString StoredFooter();

/// The text of a footer: &d the short date, &D the long date, &t the time, &T the time in
/// 24-hour form, &u the page's address, &w its title, && an ampersand; other characters as
/// they are; codes that need page numbers (&p, &P) or alignment (&b) give nothing.
QString ExpandFooter(const QString& codes, const QDateTime& now, const QString& address,
                     const QString& title);

} // namespace pagefooter
