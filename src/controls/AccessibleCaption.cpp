/*
 * Derives an accessible name from a UTF-8 caption by dropping one trailing colon.
 */
#include "AccessibleCaption.h"

QString accessibleNameOf(const char* caption) {
    QString name = QString::fromUtf8(caption);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}
