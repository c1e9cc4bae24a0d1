// libFuzzer entry for the update check's version texts. The first byte chooses: even, the rest
// is the version file's bytes and a program's version text after the first zero byte, compared
// both ways (taken as the check takes the file: up to a zero byte, as Latin-1); odd, the rest
// is a program file whose version stamp is looked for.

#include "extras/CUpdateChecker.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool isOrder(int result) {
    return result == -1 || result == 0 || result == 1;
}

void compareBothWays(const QString& latest, const QString& current) {
    const int forward = CUpdateChecker::CompareVersions(latest, current);
    const int backward = CUpdateChecker::CompareVersions(current, latest);
    if (isOrder(forward)) {
        check(backward == -forward);
        check(CUpdateChecker::CompareVersions(latest, latest) == 0);
    } else if (forward == CUpdateChecker::kLatestMalformed) {
        check(backward == CUpdateChecker::kCurrentMalformed ||
              backward == CUpdateChecker::kLatestMalformed);
    } else {
        check(forward == CUpdateChecker::kCurrentMalformed &&
              backward == CUpdateChecker::kLatestMalformed);
    }
}

QString programFilePath() {
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->filePath(QStringLiteral("program"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const qsizetype zero = bytes.indexOf('\0');
        const QString latest = QString::fromLatin1(zero < 0 ? bytes : bytes.first(zero));
        const QString current = zero < 0 ? QString() : QString::fromLatin1(bytes.sliced(zero + 1));
        compareBothWays(latest, current);
        return 0;
    }
    QFile file(programFilePath());
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
    file.write(bytes.data(), bytes.size());
    file.close();
    const QString version = CUpdateChecker::GetOwnFileVersion(file.fileName());
    // A stamp found is a version text the check can compare.
    check(version.isEmpty() || CUpdateChecker::CompareVersions(version, version) == 0);
    return 0;
}
