/*
 * Hashes and verifies passwords as libsodium Argon2id strings, creates random credential tokens,
 * and compares secrets. Hashing and verifying each take a slot from one process-wide counter, so
 * at most two Argon2 runs use memory at once and other callers block until a slot frees.
 * initialisePasswords must succeed before the libsodium calls here are used.
 */
#include "Passwords.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>

namespace lumora {

namespace {

// Interactive limits: 2 passes over 64 MiB, about 0.1 s on this machine. Argon2 is
// memory-hard, so at most two hashes run at once; more logins wait for a slot.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
constexpr int kMaxConcurrentHashes = 2;
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kMaxPasswordBytes = 1024;

// Acts as a counting semaphore: acquire blocks while kMaxConcurrentHashes hashes are running.
class HashSlots {
public:
    void acquire() {
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [this] { return m_busy < kMaxConcurrentHashes; });
        ++m_busy;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
        }
        // Notifies after unlocking, so the woken waiter can take the mutex at once.
        m_free.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    int m_busy = 0;
};

HashSlots& hashSlots() {
    static HashSlots slots;
    return slots;
}

// Releases the slot in its destructor, so every return path, early ones included, gives the slot
// back.
class SlotGuard {
public:
    SlotGuard() { hashSlots().acquire(); }
    ~SlotGuard() { hashSlots().release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
};

} // namespace

bool initialisePasswords() {
    return sodium_init() >= 0;
}

// Returns an empty string when the password is too long or hashing fails.
std::string hashPassword(std::string_view password) {
    if (password.size() > kMaxPasswordBytes) {
        return {};
    }
    char hash[crypto_pwhash_STRBYTES];
    // The slot is taken after the length check, so an oversized password never waits for a slot.
    SlotGuard slot;
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    return hash;
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    if (password.size() > kMaxPasswordBytes || hash.empty()) {
        return false;
    }
    SlotGuard slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newCredentialToken() {
    unsigned char bytes[kTokenBytes];
    randombytes_buf(bytes, sizeof bytes);
    // The buffer size counts the terminating null; 32 bytes encode to 43 characters.
    char text[sodium_base64_ENCODED_LEN(kTokenBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

bool sameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Two empty strings compare equal without calling sodium_memcmp.
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace lumora
