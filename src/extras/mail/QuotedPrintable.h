#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace mail {

/** @short The quoted-printable form of a text, cut into lines with soft line breaks.
 *
 * Printable ASCII but "=", and tab, CR, LF and blank are copied; every other byte becomes
 * "=XX". A piece of encoded text that reaches 78 characters before its line end is cut after
 * its last white space or escape, else after its 77th character, never inside an escape.
 */
QByteArray EncodeQuotedPrintable(QByteArrayView text);

} // namespace mail
