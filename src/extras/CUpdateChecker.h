#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QUrl;

/** @short The start-up check for a newer released version.
 *
 * Reads the version file in the service's web folder (system proxy settings, a bounded wait,
 * off the GUI thread) and compares it with the version stamped into the program file. Every
 * failure is silent: it only means "no newer version".
 */
class CUpdateChecker {
public:
    /// The user agent of the request, and the file read from the web folder.
    static constexpr char kAgentName[] = "AutoUpdateAgent";
    static constexpr char kVersionFileName[] = "versioncheck.txt";
    /// The server's text must fit in this many bytes with a terminating zero; a longer one is
    /// refused.
    static constexpr qsizetype kVersionBufferSize = 16;
    /// Longest wait for the version file, all of it.
    static constexpr int kTimeoutMs = 10000;
    /// CompareVersions results for a malformed latest or current text.
    static constexpr int kLatestMalformed = -21;
    static constexpr int kCurrentMalformed = -22;

    CUpdateChecker();
    virtual ~CUpdateChecker();
    CUpdateChecker(const CUpdateChecker&) = delete;
    CUpdateChecker& operator=(const CUpdateChecker&) = delete;

    /// True only when the server names a newer version than the program file's own. The base
    /// URL is the web folder and ends in "/"; the file name is appended unchanged.
    bool CheckForUpdate(const QString& baseUrl);

    /// The program file's version text; empty until a check read the server's file.
    const QString& currentVersion() const { return m_currentVersion; }
    /// The server's version text; empty unless the check got as far as comparing.
    const QString& latestVersion() const { return m_latestVersion; }

    /// The version stamped into a program file: "a.b.c.d", or "a.b" when the last two fields
    /// are 0; empty when the file has no stamp or cannot be read.
    static QString GetOwnFileVersion(const QString& path);

    /// 1 when latest is newer than current, -1 when older, 0 when equal; kLatestMalformed or
    /// kCurrentMalformed when a text is not one to four dot-separated decimal fields.
    static int CompareVersions(const QString& latest, const QString& current);

private:
    /// The bytes of the version file (at least one, fewer than kVersionBufferSize), or
    /// nothing. Runs on the calling thread with an event loop of its own.
    static std::optional<QByteArray> ReadVersionFile(const QUrl& url);

    QString m_currentVersion;
    QString m_latestVersion;
};
