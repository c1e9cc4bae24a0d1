#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

/// The key string every caller hands to CDesCipher::SetKey.
inline constexpr char kStoredLoginKey[] = "Quimp4821Fa~R*x";

/// DecryptBytes' answer for input shorter than the 8-byte header.
inline constexpr int kDesInputTooShort = -201;

/// Bytes the scrambled form adds in front of the data.
inline constexpr int kDesHeaderSize = 8;

/** @short Scrambles short texts with DES in a counter mode under a key derived from a string.
 *
 * A plain object for one operation: create it on the stack, call SetKey, scramble or
 * unscramble, throw it away. The key and the counter start are fixed, so equal inputs give
 * equal outputs and every scrambled form starts with the same 8-byte header (the encrypted
 * counter start). The DES block function itself comes from nettle; the key derivation, the
 * order of the two schedules and the counter mode are ours.
 */
class CDesCipher {
public:
    using Schedule = std::array<std::uint32_t, 32>;

    CDesCipher() = default;

    /// Derives the DES key from the zero-terminated string, builds both schedules and sets
    /// the counter start to its fixed value. Must come before anything else.
    void SetKey(const char* keyString);

    /// Scrambles n bytes into out, which receives n + 8 bytes. Returns 0.
    int EncryptBytes(unsigned char* out, const unsigned char* data, int n);

    /// Unscrambles m bytes into out, which receives m - 8 bytes; takes the counter start from
    /// the header. Returns kDesInputTooShort, writing nothing, when m is below 8; else 0.
    int DecryptBytes(unsigned char* out, const unsigned char* data, int m);

    /// Scrambled bytes of the text: length + 8 bytes, zero bytes included.
    QByteArray EncryptString(const QByteArray& text);

    /// The text of a scrambled form: length - 8 bytes; empty when the input is shorter than 8.
    QByteArray DecryptString(const QByteArray& scrambled);

    /// The 8 bytes of the DES key that SetKey derived (for checks of the derivation).
    const std::array<unsigned char, 8>& desKey() const { return m_desKey; }
    const Schedule& encryptionSchedule() const { return m_encryptSchedule; }
    const Schedule& decryptionSchedule() const { return m_decryptSchedule; }
    std::uint32_t counterStart(int word) const { return m_counterStart[word & 1]; }

private:
    void keystreamXor(unsigned char* out, const unsigned char* data, int n) const;

    Schedule m_encryptSchedule{};
    Schedule m_decryptSchedule{};
    std::uint32_t m_counterStart[2] = {0, 0};
    std::array<unsigned char, 8> m_desKey{};
};
