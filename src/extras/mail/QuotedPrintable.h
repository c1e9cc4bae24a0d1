#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace mail {

/** @short The quoted-printable form of a text, cut into lines with soft line breaks.
 *
 * Printable ASCII but "=", and tab, CR, LF and blank are copied; every other byte becomes
 * "=XX", and so does a blank or tab that would end a line (receivers may strip it). A line
 * longer than 76 characters is cut after its last white space or escape within the first 75,
 * else after its 75th character, never inside an escape, and "=" ends the cut line.
 */
QByteArray EncodeQuotedPrintable(QByteArrayView text);

} // namespace mail
