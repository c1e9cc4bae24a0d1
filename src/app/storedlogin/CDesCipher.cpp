#include "app/storedlogin/CDesCipher.h"

#include <nettle/des.h>

#include <cstring>

namespace {

// The fixed constants of the key derivation and of the counter mode. Logins stored with
// other values cannot be read back, so these never change. The counter start is chosen so
// that the header has no zero byte and that the keystream of the 23 bytes a stored password
// may have holds no printable ASCII byte: a password typed in printable ASCII never
// scrambles to a zero byte.
constexpr unsigned char kKeySeed[8] = {0x5B, 0xC3, 0x1E, 0x94, 0x7A, 0xE6, 0x28, 0xB1};
constexpr std::uint32_t kCounterStart[2] = {0xC07A5A0Fu, 0x40D6D8A0u};

// The counter steps of each block.
constexpr std::uint32_t kCounterStep0 = 23;
constexpr std::uint32_t kCounterStep1 = 71;

// Added to every key character before it is folded into the seed.
constexpr unsigned kKeyCharacterBias = 37;

static_assert(sizeof(des_ctx) == sizeof(CDesCipher::Schedule),
              "a nettle DES context is exactly one key schedule");

void storeLittleEndian(std::uint32_t word, unsigned char* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t loadLittleEndian(const unsigned char* in) {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | in[i];
    return word;
}

void counterBlock(std::uint32_t w0, std::uint32_t w1, unsigned char* block) {
    storeLittleEndian(w0, block);
    storeLittleEndian(w1, block + 4);
}

// The DES block function run with the given sixteen subkeys, in the given order.
void desBlock(const CDesCipher::Schedule& schedule, const unsigned char* in, unsigned char* out) {
    des_ctx context;
    std::memcpy(context.key, schedule.data(), sizeof context.key);
    des_encrypt(&context, DES_BLOCK_SIZE, out, in);
}

} // namespace

void CDesCipher::SetKey(const char* keyString) {
    std::memcpy(m_desKey.data(), kKeySeed, sizeof kKeySeed);
    for (std::size_t i = 0; keyString && keyString[i] != '\0'; ++i) {
        const unsigned c = static_cast<unsigned char>(keyString[i]);
        m_desKey[i % 8] ^= static_cast<unsigned char>((c + i / 8 + kKeyCharacterBias) & 0xFF);
    }

    des_ctx context;
    des_set_key(&context, m_desKey.data()); // parity bits are ignored, weak keys still set
    std::memcpy(m_encryptSchedule.data(), context.key, sizeof context.key);
    // Decryption is the same block function with the subkeys in reverse order; each subkey
    // is a pair of words, so the pairs swap places and each pair stays as it is.
    for (std::size_t round = 0; round < 16; ++round) {
        m_decryptSchedule[2 * round] = m_encryptSchedule[30 - 2 * round];
        m_decryptSchedule[2 * round + 1] = m_encryptSchedule[31 - 2 * round];
    }
    m_counterStart[0] = kCounterStart[0];
    m_counterStart[1] = kCounterStart[1];
}

void CDesCipher::keystreamXor(unsigned char* out, const unsigned char* data, int n) const {
    std::uint32_t w0 = m_counterStart[0];
    std::uint32_t w1 = m_counterStart[1];
    unsigned char keystream[DES_BLOCK_SIZE] = {};
    for (int i = 0; i < n; ++i) {
        if (i % DES_BLOCK_SIZE == 0) {
            w0 += kCounterStep0;
            w1 -= kCounterStep1;
            unsigned char counter[DES_BLOCK_SIZE];
            counterBlock(w0, w1, counter);
            desBlock(m_encryptSchedule, counter, keystream);
        }
        out[i] = data[i] ^ keystream[i % DES_BLOCK_SIZE];
    }
}

int CDesCipher::EncryptBytes(unsigned char* out, const unsigned char* data, int n) {
    unsigned char counter[DES_BLOCK_SIZE];
    counterBlock(m_counterStart[0], m_counterStart[1], counter);
    desBlock(m_encryptSchedule, counter, out);
    keystreamXor(out + kDesHeaderSize, data, n);
    return 0;
}

int CDesCipher::DecryptBytes(unsigned char* out, const unsigned char* data, int m) {
    if (m < kDesHeaderSize)
        return kDesInputTooShort;
    unsigned char counter[DES_BLOCK_SIZE];
    desBlock(m_decryptSchedule, data, counter);
    m_counterStart[0] = loadLittleEndian(counter);
    m_counterStart[1] = loadLittleEndian(counter + 4);
    keystreamXor(out, data + kDesHeaderSize, m - kDesHeaderSize);
    return 0;
}

QByteArray CDesCipher::EncryptString(const QByteArray& text) {
    QByteArray scrambled(text.size() + kDesHeaderSize, '\0');
    EncryptBytes(reinterpret_cast<unsigned char*>(scrambled.data()),
                 reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
    return scrambled;
}

QByteArray CDesCipher::DecryptString(const QByteArray& scrambled) {
    if (scrambled.size() < kDesHeaderSize)
        return QByteArray();
    QByteArray text(scrambled.size() - kDesHeaderSize, '\0');
    DecryptBytes(reinterpret_cast<unsigned char*>(text.data()),
                 reinterpret_cast<const unsigned char*>(scrambled.constData()),
                 int(scrambled.size()));
    return text;
}
