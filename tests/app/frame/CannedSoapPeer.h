#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

/** @short A loopback HTTP peer on its own thread that answers SOAP calls from a script and
 *  counts them by operation.
 *
 * The client's calls block the test's thread, so the peer cannot live on its event loop.
 * Every wait is bounded; the destructor stops the thread.
 */
class CannedSoapPeer {
public:
    /// Gives the body of the SOAP response for an operation, or an empty text for a fault
    /// (status 500).
    using Script = std::function<std::string(const std::string& operation)>;

    explicit CannedSoapPeer(Script script);
    ~CannedSoapPeer();
    CannedSoapPeer(const CannedSoapPeer&) = delete;
    CannedSoapPeer& operator=(const CannedSoapPeer&) = delete;

    bool listening() const { return m_listener >= 0; }
    QString url() const;
    int count(const std::string& operation) const;

    /// A response envelope for an operation with the given inner elements.
    static std::string envelope(const std::string& operation, const std::string& results);

private:
    void run();
    void serve(int connection);

    Script m_script;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_counts;
    std::thread m_thread;
};
