#include "platform/ProfileWriter.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QList>

namespace platform {

namespace {

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool sameName(QStringView a, QStringView b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The name of a section line ("[NAME]"), or a null view for any other line.
QStringView sectionName(QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
    return end < 0 ? trimmed.sliced(1) : trimmed.sliced(1, end - 1);
}

bool isKeyLine(QStringView line, const QString& key) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals >= 0 && sameName(line.first(equals), key);
}

} // namespace

bool writeProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& fileName) {
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) ||
        key.trimmed().isEmpty() || fileName.isEmpty())
        return false;
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));

    QList<QString> lines;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProfileBytes)
            return false;
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            lines.append(line.toString());
        }
        // The last line end leaves one empty piece behind.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }

    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    qsizetype sectionLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView name = sectionName(lines[i]);
        if (!name.isNull() && sameName(name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine < 0) {
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(entry);
    } else {
        // The section runs to the next section line; a new key follows its last non-blank line.
        qsizetype lastContent = sectionLine;
        bool replaced = false;
        for (qsizetype i = sectionLine + 1; i < lines.size(); ++i) {
            if (!sectionName(lines[i]).isNull())
                break;
            if (isKeyLine(lines[i], key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                lastContent = i;
        }
        if (!replaced)
            lines.insert(lastContent + 1, entry);
    }

    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return writeFileAtomically(path, bytes);
}

} // namespace platform
