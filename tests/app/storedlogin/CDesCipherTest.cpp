/*
 * Pins down the cipher that scrambles stored passwords: a DES key derived from a fixed string, a
 * header that is the DES encryption of a two-word counter start, and a body XORed with
 * DES-encrypted counter blocks. nettle serves as the reference. nettleEncrypt runs plain DES from
 * a key, scheduleEncrypt runs it from a cipher's own subkey schedule, and counterBlock builds the
 * counter input. Each test takes a fresh cipher from keyedCipher, because DecryptString replaces
 * the counter start with the one read from a header.
 */
#include "app/storedlogin/CDesCipher.h"

#include <gtest/gtest.h>

#include <nettle/des.h>

#include <cstring>

namespace {

QByteArray fromHex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The key stored logins are scrambled with, written out so that a changed key fails here.
constexpr char kScrambleKey[] = "Quimp4821Fa~R*x";

// Defaults to the fixed scramble key, so keyedCipher() matches what the stored-login tests expect
// to find.
CDesCipher keyedCipher(const char* key = kScrambleKey) {
    CDesCipher cipher;
    cipher.SetKey(key);
    return cipher;
}

/// The block function run straight through nettle with a given key, as a reference.
QByteArray nettleEncrypt(const unsigned char* key, const QByteArray& block) {
    des_ctx context;
    des_set_key(&context, key);
    QByteArray out(DES_BLOCK_SIZE, '\0');
    des_encrypt(&context, DES_BLOCK_SIZE, reinterpret_cast<uint8_t*>(out.data()),
                reinterpret_cast<const uint8_t*>(block.constData()));
    return out;
}

// Copies the cipher's 32-word schedule straight into nettle's context and skips des_set_key. It
// only works while the schedule's layout matches nettle's des_ctx key array word for word.
QByteArray scheduleEncrypt(const CDesCipher::Schedule& schedule, const QByteArray& block) {
    des_ctx context;
    std::memcpy(context.key, schedule.data(), sizeof context.key);
    QByteArray out(DES_BLOCK_SIZE, '\0');
    des_encrypt(&context, DES_BLOCK_SIZE, reinterpret_cast<uint8_t*>(out.data()),
                reinterpret_cast<const uint8_t*>(block.constData()));
    return out;
}

// Lays the two words out low byte first, w0 then w1, so 0x01020304 becomes 04 03 02 01.
QByteArray counterBlock(quint32 w0, quint32 w1) {
    QByteArray block;
    for (quint32 word : {w0, w1})
        for (int i = 0; i < 4; ++i)
            block.append(char(word >> (8 * i)));
    return block;
}

TEST(CDesCipher, des_block_is_the_standard_one_byte_zero_most_significant) {
    // The classic worked example of FIPS 46: key 133457799BBCDFF1.
    const QByteArray key = fromHex("133457799BBCDFF1");
    EXPECT_EQ(nettleEncrypt(reinterpret_cast<const unsigned char*>(key.constData()),
                            fromHex("0123456789ABCDEF")),
              fromHex("85E813540F0AB405"));
}

TEST(CDesCipher, derives_the_key_by_folding_the_string_into_the_seed) {
    const CDesCipher seedOnly = keyedCipher("");
    for (const char* key : {kScrambleKey, "A", "seventeen-chars!!"}) {
        std::array<unsigned char, 8> expected = seedOnly.desKey();
        // Byte i of the string goes into key byte i % 8, raised by i / 8 + 37 first. For "A", key
        // byte 0 is XORed with 0x41 + 37 = 0x66. The seventeenth character of the longest key
        // wraps back to byte 0 with 39 added.
        for (std::size_t i = 0; key[i] != '\0'; ++i)
            expected[i % 8] ^= static_cast<unsigned char>(
                (static_cast<unsigned char>(key[i]) + i / 8 + 37) & 0xFF);
        EXPECT_EQ(keyedCipher(key).desKey(), expected) << key;
    }
}

TEST(CDesCipher, derived_key_is_not_weak_and_schedules_mirror_each_other) {
    const CDesCipher cipher = keyedCipher();
    des_ctx context;
    // nettle's des_set_key returns 1 only for a key that is not weak, so this checks the derived
    // key.
    EXPECT_EQ(des_set_key(&context, cipher.desKey().data()), 1);
    // Decryption round r uses the two subkey words of encryption round 15 − r, which is why the
    // decryption schedule undoes the encryption one below.
    for (int round = 0; round < 16; ++round) {
        EXPECT_EQ(cipher.decryptionSchedule()[2 * round],
                  cipher.encryptionSchedule()[30 - 2 * round]);
        EXPECT_EQ(cipher.decryptionSchedule()[2 * round + 1],
                  cipher.encryptionSchedule()[31 - 2 * round]);
    }
    const QByteArray plain = fromHex("0011223344556677");
    const QByteArray encrypted = scheduleEncrypt(cipher.encryptionSchedule(), plain);
    EXPECT_EQ(encrypted, nettleEncrypt(cipher.desKey().data(), plain));
    EXPECT_EQ(scheduleEncrypt(cipher.decryptionSchedule(), encrypted), plain);
}

TEST(CDesCipher, scrambles_to_the_fixed_vectors_of_this_program) {
    struct Case {
        const char* password;
        const char* scrambled;
    };
    const Case cases[] = {
        {"", "EB499A6CABDD0464"},
        {"demo2005", "EB499A6CABDD0464A761B0A13DD9A5BF"},
        {"abcdefghi", "EB499A6CABDD0464A266BEAA6A8FF2E287"},
        {"Kestrix-Login-Password!",
         "EB499A6CABDD04648861AEBA7D80EDA7A27667C68FBAE56A76A389A8DD99AD"},
    };
    for (const Case& c : cases) {
        // Every vector starts with the same 8 header bytes and then has exactly as many bytes as
        // the password, so a 9-character password scrambles to 17 bytes.
        EXPECT_EQ(keyedCipher().EncryptString(c.password), fromHex(c.scrambled)) << c.password;
        EXPECT_EQ(keyedCipher().DecryptString(fromHex(c.scrambled)), QByteArray(c.password));
    }
}

TEST(CDesCipher, header_is_the_encrypted_counter_start_and_the_same_for_every_password) {
    const CDesCipher cipher = keyedCipher();
    const QByteArray header = nettleEncrypt(
        cipher.desKey().data(), counterBlock(cipher.counterStart(0), cipher.counterStart(1)));
    // The header depends only on the key and the counter start, never on the password.
    for (const char* password : {"", "x", "demo2005", "another password"})
        EXPECT_EQ(keyedCipher().EncryptString(password).left(kDesHeaderSize), header);
    EXPECT_FALSE(header.contains('\0')); // else no stored password could be read back
}

TEST(CDesCipher, nine_bytes_use_two_counter_blocks) {
    CDesCipher cipher = keyedCipher();
    const QByteArray plain("ABCDEFGHI");
    const QByteArray scrambled = cipher.EncryptString(plain);
    ASSERT_EQ(scrambled.size(), 17);
    const quint32 w0 = cipher.counterStart(0);
    const quint32 w1 = cipher.counterStart(1);
    // Body block n, counting from 1, encrypts the counter start moved n times by +23 on the first
    // word and −71 on the second. Nine bytes therefore need blocks 1 and 2, and the unsigned
    // arithmetic wraps.
    const QByteArray block0 = nettleEncrypt(cipher.desKey().data(), counterBlock(w0 + 23, w1 - 71));
    const QByteArray block1 =
        nettleEncrypt(cipher.desKey().data(), counterBlock(w0 + 46, w1 - 142));
    for (int i = 0; i < 9; ++i) {
        // Byte i is XORed with byte i % 8 of keystream block i / 8.
        const char keystream = i < 8 ? block0[i] : block1[i - 8];
        EXPECT_EQ(char(scrambled[8 + i] ^ keystream), plain[i]) << i;
    }
}

TEST(CDesCipher, equal_inputs_and_common_prefixes_scramble_alike) {
    EXPECT_EQ(keyedCipher().EncryptString("secret"), keyedCipher().EncryptString("secret"));
    const QByteArray a = keyedCipher().EncryptString("prefix-one");
    const QByteArray b = keyedCipher().EncryptString("prefix-two");
    // The header plus the seven bytes of "prefix-" match, since byte i of the body depends only on
    // byte i of the password.
    EXPECT_EQ(a.left(8 + 7), b.left(8 + 7));
    EXPECT_NE(a, b);
}

TEST(CDesCipher, empty_password_is_the_header_alone) {
    const QByteArray scrambled = keyedCipher().EncryptString(QByteArray());
    EXPECT_EQ(scrambled.size(), kDesHeaderSize);
    EXPECT_TRUE(keyedCipher().DecryptString(scrambled).isEmpty());
}

TEST(CDesCipher, refuses_to_unscramble_fewer_than_eight_bytes) {
    const QByteArray scrambled = keyedCipher().EncryptString("demo2005");
    for (int m = 0; m < kDesHeaderSize; ++m) {
        unsigned char out[16];
        // The 0xA5 fill shows whether DecryptBytes touched the output before refusing.
        std::memset(out, 0xA5, sizeof out);
        EXPECT_EQ(keyedCipher().DecryptBytes(
                      out, reinterpret_cast<const unsigned char*>(scrambled.constData()), m),
                  kDesInputTooShort);
        EXPECT_EQ(kDesInputTooShort, -201);
        for (unsigned char byte : out)
            EXPECT_EQ(byte, 0xA5); // nothing written
        EXPECT_TRUE(keyedCipher().DecryptString(scrambled.left(m)).isEmpty());
    }
}

TEST(CDesCipher, unscrambling_takes_the_counter_start_from_the_header) {
    // A header made with another counter start is honoured: the header carries the counter.
    CDesCipher reference = keyedCipher();
    const quint32 w0 = 0x01020304, w1 = 0xFFFFFF00;
    const QByteArray header = nettleEncrypt(reference.desKey().data(), counterBlock(w0, w1));
    const QByteArray keystream =
        nettleEncrypt(reference.desKey().data(), counterBlock(w0 + 23, w1 - 71));
    QByteArray body("pass");
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(body[i] ^ keystream[i]);
    CDesCipher cipher = keyedCipher();
    // DecryptString recovers the counter start by decrypting the header and keeps it. Afterwards
    // counterStart reports the header's words rather than the cipher's own.
    EXPECT_EQ(cipher.DecryptString(header + body), QByteArray("pass"));
    EXPECT_EQ(cipher.counterStart(0), w0);
    EXPECT_EQ(cipher.counterStart(1), w1);
}

TEST(CDesCipher, printable_passwords_never_scramble_to_a_zero_byte) {
    // The keystream over the bytes a stored password may have holds no printable character.
    const QByteArray keystream = keyedCipher().EncryptString(QByteArray(23, '\0')).mid(8);
    for (char byte : keystream)
        EXPECT_FALSE(byte >= 0x20 && byte <= 0x7E) << int(byte);
}

} // namespace
