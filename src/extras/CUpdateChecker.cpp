#include "extras/CUpdateChecker.h"

#include "session/ServiceCall.h"

#include <QByteArrayMatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <array>
#include <cstring>
#include <memory>

namespace {

// The version stamp: a head mark, the four 16-bit fields (most significant first, each
// little-endian) and a tail mark. The reader takes the marks from the stamp itself, so the
// marks occur in the program file only where the stamp is.
constexpr char kHeadMark[] = "<KestrixFileVersion>";
constexpr char kTailMark[] = "</KestrixFileVersion>";
constexpr size_t kHeadSize = sizeof(kHeadMark) - 1;
constexpr size_t kTailSize = sizeof(kTailMark) - 1;
constexpr size_t kFieldBytes = 8;
constexpr size_t kStampSize = kHeadSize + kFieldBytes + kTailSize;
constexpr unsigned kFields[4] = {KESTRIX_VERSION_FIELDS};

constexpr std::array<char, kStampSize> makeStamp() {
    std::array<char, kStampSize> stamp{};
    for (size_t i = 0; i < kHeadSize; ++i)
        stamp[i] = kHeadMark[i];
    for (size_t f = 0; f < 4; ++f) {
        stamp[kHeadSize + 2 * f] = static_cast<char>(kFields[f] & 0xff);
        stamp[kHeadSize + 2 * f + 1] = static_cast<char>((kFields[f] >> 8) & 0xff);
    }
    for (size_t i = 0; i < kTailSize; ++i)
        stamp[kHeadSize + kFieldBytes + i] = kTailMark[i];
    return stamp;
}

[[gnu::used]] const std::array<char, kStampSize> kVersionStamp = makeStamp();

// Files are searched in pieces of this size.
constexpr qint64 kReadChunk = 1024 * 1024;

// The system's proxy configuration for each request of this checker alone.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

quint32 fieldAt(const char* bytes, size_t field) {
    const auto byte = [&](size_t i) { return static_cast<quint32>(static_cast<uchar>(bytes[i])); };
    return byte(2 * field) | (byte(2 * field + 1) << 8);
}

QString formatVersion(const char* fields) {
    const quint32 ms = (fieldAt(fields, 0) << 16) | fieldAt(fields, 1);
    const quint32 ls = (fieldAt(fields, 2) << 16) | fieldAt(fields, 3);
    if (ls != 0)
        return QStringLiteral("%1.%2.%3.%4")
            .arg(ms >> 16)
            .arg(ms & 0xffff)
            .arg(ls >> 16)
            .arg(ls & 0xffff);
    if (ms != 0)
        return QStringLiteral("%1.%2").arg(ms >> 16).arg(ms & 0xffff);
    return {};
}

// A version text's fields, most significant first, as digit strings without leading zeros;
// nothing when it is not one to four dot-separated decimal pieces.
std::optional<std::array<QString, 4>> versionFields(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 4)
        return std::nullopt;
    std::array<QString, 4> fields;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        for (const QChar c : pieces[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        qsizetype first = 0;
        while (first < pieces[i].size() - 1 && pieces[i][first] == QLatin1Char('0'))
            ++first;
        fields[static_cast<size_t>(i)] = pieces[i].mid(first);
    }
    return fields;
}

// Decimal digit strings without leading zeros compare by length, then digit by digit.
int compareField(const QString& a, const QString& b) {
    const QString left = a.isEmpty() ? QStringLiteral("0") : a;
    const QString right = b.isEmpty() ? QStringLiteral("0") : b;
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    const int order = left.compare(right);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

CUpdateChecker::CUpdateChecker() = default;

CUpdateChecker::~CUpdateChecker() = default;

bool CUpdateChecker::CheckForUpdate(const QString& baseUrl) {
    const QUrl url(baseUrl + QLatin1String(kVersionFileName), QUrl::TolerantMode);
    const QString programFile = QCoreApplication::applicationFilePath();
    struct Found {
        QByteArray latest;
        QString current;
    };
    const std::optional<Found> found = ServiceCall::run([&]() -> std::optional<Found> {
        std::optional<QByteArray> text = ReadVersionFile(url);
        if (!text)
            return std::nullopt;
        return Found{std::move(*text), GetOwnFileVersion(programFile)};
    });
    if (!found)
        return false;
    m_currentVersion = found->current;
    if (m_currentVersion.isEmpty())
        return false;
    const qsizetype zero = found->latest.indexOf('\0');
    m_latestVersion = QString::fromLatin1(zero < 0 ? found->latest : found->latest.left(zero));
    return CompareVersions(m_latestVersion, m_currentVersion) == 1;
}

std::optional<QByteArray> CUpdateChecker::ReadVersionFile(const QUrl& url) {
    if (!url.isValid())
        return std::nullopt;
    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kAgentName));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTimeoutMs);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // No more than the buffer is ever held: a longer file is refused anyway.
    reply->setReadBufferSize(kVersionBufferSize);

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (reply->bytesAvailable() >= kVersionBufferSize)
            loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished() && reply->bytesAvailable() < kVersionBufferSize)
        loop.exec();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered = reply->isFinished() ? reply->error() == QNetworkReply::NoError
                                              : reply->bytesAvailable() > 0;
    const QByteArray bytes = reply->read(kVersionBufferSize);
    reply->abort();
    if (!answered || status < 200 || status > 299 || bytes.isEmpty() ||
        bytes.size() >= kVersionBufferSize)
        return std::nullopt;
    return bytes;
}

QString CUpdateChecker::GetOwnFileVersion(const QString& path) {
    // Unbuffered: every read goes into the one buffer below, none through a second one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArrayMatcher head(QByteArray(kVersionStamp.data(), kHeadSize));
    const QByteArrayView tail(kVersionStamp.data() + kHeadSize + kFieldBytes, kTailSize);
    // One buffer for the whole search, no larger than the file needs. Each piece is read in
    // after the end of the one before, so a stamp across two pieces is found.
    constexpr qsizetype kCarried = qsizetype(kStampSize) - 1;
    const auto piece = qsizetype(qBound<qint64>(kStampSize, file.size(), kReadChunk));
    QByteArray buffer(kCarried + piece, Qt::Uninitialized);
    qsizetype filled = 0;
    while (true) {
        const qint64 got = file.read(buffer.data() + filled, piece);
        if (got <= 0)
            return {};
        filled += qsizetype(got);
        const char* bytes = buffer.constData();
        for (qsizetype at = head.indexIn(bytes, filled); at >= 0;
             at = head.indexIn(bytes, filled, at + 1)) {
            if (at + qsizetype(kStampSize) > filled)
                break;
            const char* fields = bytes + at + kHeadSize;
            if (QByteArrayView(fields + kFieldBytes, kTailSize) == tail)
                return formatVersion(fields);
        }
        const qsizetype carried = qMin(kCarried, filled);
        std::memmove(buffer.data(), bytes + filled - carried, size_t(carried));
        filled = carried;
    }
}

int CUpdateChecker::CompareVersions(const QString& latest, const QString& current) {
    const std::optional<std::array<QString, 4>> latestFields = versionFields(latest);
    if (!latestFields)
        return kLatestMalformed;
    const std::optional<std::array<QString, 4>> currentFields = versionFields(current);
    if (!currentFields)
        return kCurrentMalformed;
    for (size_t i = 0; i < 4; ++i) {
        if (const int order = compareField((*latestFields)[i], (*currentFields)[i]))
            return order;
    }
    return 0;
}
