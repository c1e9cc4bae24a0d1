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

    // Lines are kept as bytes: one in another encoding than UTF-8 (written by hand or by
    // another program) is read only to find names, and goes back to the file as it came. They
    // are views into what was read, and into the new lines below.
    QByteArray content;
    QList<QByteArrayView> lines;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            file.size() > kMaxProfileBytes)
            return false;
        content = file.readAll();
        file.close();
        lines.reserve(content.count('\n') + 1);
        for (qsizetype start = 0;;) {
            const qsizetype end = content.indexOf('\n', start);
            QByteArrayView line =
                QByteArrayView(content).sliced(start, (end < 0 ? content.size() : end) - start);
            if (line.endsWith('\r'))
                line.chop(1);
            lines.append(line);
            if (end < 0)
                break;
            start = end + 1;
        }
        // The last line end leaves one empty piece behind.
        if (lines.last().isEmpty())
            lines.removeLast();
    }

    const QByteArray entry = (key.trimmed() + QLatin1Char('=') + value).toUtf8();
    const QByteArray newSection =
        (QLatin1Char('[') + section.trimmed() + QLatin1Char(']')).toUtf8();
    qsizetype sectionLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const QStringView name = sectionName(line);
        if (!name.isNull() && sameName(name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine < 0) {
        lines.append(newSection);
        lines.append(entry);
    } else {
        // The section runs to the next section line; a new key follows its last non-blank line.
        qsizetype lastContent = sectionLine;
        bool replaced = false;
        for (qsizetype i = sectionLine + 1; i < lines.size(); ++i) {
            const QString line = QString::fromUtf8(lines[i]);
            if (!sectionName(line).isNull())
                break;
            if (isKeyLine(line, key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!line.trimmed().isEmpty())
                lastContent = i;
        }
        if (!replaced)
            lines.insert(lastContent + 1, entry);
    }

    QByteArray bytes;
    bytes.reserve(content.size() + entry.size() + newSection.size() + 2 * lines.size());
    for (const QByteArrayView line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes);
}

} // namespace platform
