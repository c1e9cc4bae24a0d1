// libFuzzer entry for the INI writer on a hostile existing file: the rest of the input is the
// file as found, the first byte chooses the section, key and value written into it. Whatever
// the file held, a write that succeeds leaves a file from which the value reads back, every
// line it did not change byte for byte as it was, and writing the same value again changes
// nothing.

#include "platform/ProfileWriter.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct Entry {
    const char* section;
    const char* key;
    const char* value;
};

constexpr Entry kEntries[] = {
    {"PROXY", "SERVER", "proxy.example:8080"},
    {"proxy", "type", "2"},
    {" Proxy ", " User ", ""},
    {"\xc3\x9c"
     "BER",
     "N\xc3\xa4me", "\xe4\xb8\xad"},
};

QString filePath() {
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->filePath(QStringLiteral("UserData.ini"));
}

// Unbuffered: the bytes go straight between the file and the one array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    check(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    return file.readAll();
}

/// The lines as the writer splits them: at line feeds, one carriage return before each
/// dropped; what follows the last line feed is a line only when something but that is left.
QList<QByteArrayView> linesOf(const QByteArray& text) {
    QList<QByteArrayView> lines;
    lines.reserve(text.count('\n') + 1);
    for (qsizetype start = 0;;) {
        const qsizetype end = text.indexOf('\n', start);
        const QByteArrayView piece =
            QByteArrayView(text).sliced(start, (end < 0 ? text.size() : end) - start);
        lines.append(piece.endsWith('\r') ? piece.chopped(1) : piece);
        if (end < 0)
            break;
        start = end + 1;
    }
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isKeyLine(QByteArrayView bytes, const QString& key) {
    const QString line = QString::fromUtf8(bytes);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals >= 0 &&
           line.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}

/// The value a reader of the file finds: the first line "key=..." after the first section line
/// "[section]", both names compared without regard to case and blanks around them.
QString readBack(const QByteArray& text, const QString& section, const QString& key) {
    bool inSection = false;
    for (const QByteArrayView bytes : linesOf(text)) {
        const QString line = QString::fromUtf8(bytes);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (inSection)
                return QString();
            const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
            const QString name = end < 0 ? trimmed.mid(1) : trimmed.mid(1, end - 1);
            inSection = name.trimmed().compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals >= 0 &&
            line.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const Entry& entry = kEntries[data[0] % std::size(kEntries)];
    const QString section = QString::fromUtf8(entry.section);
    const QString key = QString::fromUtf8(entry.key);
    const QString value = QString::fromUtf8(entry.value);
    const QByteArray before(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = filePath();
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        file.write(before);
    }
    if (!platform::writeProfileString(section, key, value, path))
        return 0;
    const QByteArray after = readFile(path);
    check(after.endsWith("\r\n"));
    check(readBack(after, section, key) == value);
    // The old lines follow one another as they were, but that one line of the key may have
    // become the new line, and the new line (with its section line) may have come in between.
    const QList<QByteArrayView> old = linesOf(before);
    const QList<QByteArrayView> now = linesOf(after);
    const QByteArray written = (key.trimmed() + QLatin1Char('=') + value).toUtf8();
    const QByteArray sectionLine = ('[' + section.trimmed() + ']').toUtf8();
    qsizetype i = 0;
    qsizetype j = 0;
    int added = 0;
    int replaced = 0;
    while (i < old.size() || j < now.size()) {
        if (i < old.size() && j < now.size() && now[j] == old[i]) {
            ++i;
            ++j;
        } else if (i < old.size() && j < now.size() && now[j] == written &&
                   isKeyLine(old[i], key)) {
            ++i;
            ++j;
            ++replaced;
        } else {
            check(j < now.size() && (now[j] == written || now[j] == sectionLine));
            ++j;
            ++added;
        }
    }
    check(replaced <= 1 && added <= 2 && (replaced == 0 || added == 0));
    check(platform::writeProfileString(section, key, value, path));
    check(readFile(path) == after);
    return 0;
}
