/*
 * Exercises RegistryKey and deleteRegistryKey against hive files kept under the temporary XDG
 * folders that TempXdgDirs sets up for each test. Keys are created or opened under a root, values
 * are written with setValue and read back with queryValue, and the tests look at the files through
 * registryDirectory and hivePath. They fix exact byte and type round trips, names that match
 * without case, path normalisation and one file per root. They also fix whole-file replacement on
 * each write, size limits, and how damaged hives are refused or moved aside.
 */
#include "platform/Registry.h"
#include "platform/Directories.h"

#include "TempXdgDirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace platform;

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Orvanta Duzi\\");

// Builds a byte array from ints, keeping zero bytes that a string literal would cut short; each
// int is narrowed to char.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

class RegistryTest : public ::testing::Test {
protected:
    // Gives each test its own temporary folders, and registryDirectory follows them, as the
    // hive-file test checks.
    TempXdgDirs m_dirs;
};

TEST_F(RegistryTest, keeps_value_bytes_and_types_exactly) {
    struct Case {
        const char* name;
        RegistryValueType type;
        QByteArray data;
    };
    // Covers an empty value, zeros inside and at the end, all 256 byte values, and a String whose
    // three bytes include a trailing zero. Together they show that no value is cut at a zero or
    // changed.
    const Case cases[] = {
        {"Empty", RegistryValueType::Binary, QByteArray()},
        {"ZeroOnly", RegistryValueType::Binary, bytes({0})},
        {"InnerZeros", RegistryValueType::Binary, bytes({0x41, 0, 0xFF, 0, 0x80, 0})},
        {"AllBytes", RegistryValueType::Binary,
         [] {
             QByteArray all;
             for (int i = 0; i < 256; ++i)
                 all.append(char(i));
             return all;
         }()},
        {"footer", RegistryValueType::String, QByteArray("&d", 3)},
    };
    std::optional<RegistryKey> key = RegistryKey::create(RegistryRoot::LocalMachine, kKey);
    ASSERT_TRUE(key);
    for (const Case& c : cases)
        ASSERT_TRUE(key->setValue(QLatin1String(c.name), c.type, c.data)) << c.name;

    // The read goes through a second handle opened after the writes, not the one that wrote.
    const std::optional<RegistryKey> reopened = RegistryKey::open(RegistryRoot::LocalMachine, kKey);
    ASSERT_TRUE(reopened);
    for (const Case& c : cases) {
        // 1000 is the buffer size, and every case fits in it; the largest is 256 bytes.
        const RegistryQuery query = reopened->queryValue(QLatin1String(c.name), 1000);
        ASSERT_TRUE(query.ok()) << c.name;
        EXPECT_EQ(query.data, c.data) << c.name;
        EXPECT_EQ(query.length, c.data.size()) << c.name;
        EXPECT_EQ(query.type, c.type) << c.name;
    }
}

TEST_F(RegistryTest, query_reports_real_length_when_buffer_is_too_small) {
    std::optional<RegistryKey> key = RegistryKey::create(RegistryRoot::LocalMachine, kKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(
        key->setValue(QStringLiteral("Fits"), RegistryValueType::Binary, QByteArray(100, 'a')));
    ASSERT_TRUE(
        key->setValue(QStringLiteral("Long"), RegistryValueType::Binary, QByteArray(101, 'a')));

    // With a 100-byte buffer, the 100-byte value fits exactly. The 101-byte value answers MoreData
    // with its real length, 101, and no data.
    const RegistryQuery fits = key->queryValue(QStringLiteral("Fits"), 100);
    EXPECT_EQ(fits.status, RegistryStatus::Ok);
    EXPECT_EQ(fits.length, 100);
    const RegistryQuery tooLong = key->queryValue(QStringLiteral("Long"), 100);
    EXPECT_EQ(tooLong.status, RegistryStatus::MoreData);
    EXPECT_EQ(tooLong.length, 101);
    EXPECT_TRUE(tooLong.data.isEmpty());
    EXPECT_EQ(key->queryValue(QStringLiteral("Missing"), 100).status, RegistryStatus::NotFound);
}

TEST_F(RegistryTest, open_fails_for_missing_key_and_create_makes_parents) {
    // Nothing exists yet in the fresh folder, so open fails.
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, kKey));
    // create makes A and A\B on the way to C. Opening ignores case and leading, trailing and
    // doubled backslashes. A key under LocalMachine cannot be seen under CurrentUser.
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::LocalMachine, QStringLiteral("A\\B\\C")));
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("A")));
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("a\\b\\")));
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("\\A\\\\B\\C\\")));
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, QStringLiteral("A")));
}

TEST_F(RegistryTest, names_compare_without_case) {
    std::optional<RegistryKey> key = RegistryKey::create(RegistryRoot::CurrentUser, kKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(QStringLiteral("UserName"), RegistryValueType::Binary, "one"));
    // The name differs from the earlier one only in case. A query through a third casing returns
    // this later value.
    ASSERT_TRUE(key->setValue(QStringLiteral("USERNAME"), RegistryValueType::Binary, "two"));
    const std::optional<RegistryKey> other =
        RegistryKey::open(RegistryRoot::CurrentUser, QStringLiteral("software\\ORVANTA DUZI"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->queryValue(QStringLiteral("username"), 100).data, QByteArray("two"));
}

TEST_F(RegistryTest, keeps_one_hive_file_per_root_key) {
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::LocalMachine, QStringLiteral("X")));
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, QStringLiteral("Y")));
    const QDir folder(registryDirectory());
    // Each root has its own file, named after the root.
    EXPECT_EQ(
        folder.entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKEY_LOCAL_MACHINE")}));
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("Y")));
    EXPECT_EQ(folder.path(), m_dirs.path(QStringLiteral("config/kestrix/registry")));
}

TEST_F(RegistryTest, deletes_values_and_keys_with_their_sub_keys) {
    std::optional<RegistryKey> key =
        RegistryKey::create(RegistryRoot::LocalMachine, QStringLiteral("A\\B"));
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(QStringLiteral("V"), RegistryValueType::Binary, "x"));
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::LocalMachine, QStringLiteral("AB")));
    // Value names match without case, and deleting a value that is already gone fails. Deleting A
    // removes A\B but leaves AB, so the match covers whole path parts and not a prefix. The handle
    // to the deleted key then refuses writes.
    EXPECT_TRUE(key->deleteValue(QStringLiteral("v")));
    EXPECT_FALSE(key->deleteValue(QStringLiteral("v")));
    EXPECT_TRUE(deleteRegistryKey(RegistryRoot::LocalMachine, QStringLiteral("A")));
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("A\\B")));
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("AB")));
    EXPECT_FALSE(key->setValue(QStringLiteral("V"), RegistryValueType::Binary, "x"));
}

TEST_F(RegistryTest, fails_clearly_when_the_folder_cannot_be_written) {
    // Once the registry folder cannot be written, both create and open fail instead of answering a
    // key.
    ASSERT_TRUE(TempXdgDirs::blockFolder(registryDirectory()));
    EXPECT_FALSE(RegistryKey::create(RegistryRoot::LocalMachine, kKey));
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, kKey));
}

TEST_F(RegistryTest, replaces_the_hive_whole_never_in_place) {
    std::optional<RegistryKey> key = RegistryKey::create(RegistryRoot::LocalMachine, kKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(QStringLiteral("Kept"), RegistryValueType::Binary, "old"));
    QFile before(hivePath(RegistryRoot::LocalMachine));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray oldContent = before.readAll();
    // before stays open on the old file. After the next write, reading it from offset 0 still
    // gives the old bytes, so the new hive is a separate file renamed over the old one.
    before.seek(0);

    ASSERT_TRUE(
        key->setValue(QStringLiteral("Kept"), RegistryValueType::Binary, QByteArray(4096, 'n')));
    // A reader of the old file still sees the old hive whole: the new one was renamed over it.
    EXPECT_EQ(before.readAll(), oldContent);
    // Hidden files are counted too: a single entry means no temporary file is left behind.
    EXPECT_EQ(QDir(registryDirectory()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(RegistryTest, reads_large_hives_whole_and_refuses_oversized_ones) {
    std::optional<RegistryKey> key = RegistryKey::create(RegistryRoot::LocalMachine, kKey);
    ASSERT_TRUE(key);
    // The sizes fall on both sides of 64 KiB, plus one above 300000 bytes. The buffer equals the
    // size, and the last byte differs from the rest, so a cut or padded read would not match.
    for (const qsizetype size : {qsizetype(65535), qsizetype(65536), qsizetype(300001)}) {
        QByteArray value(size, 'v');
        value[size - 1] = 'e';
        ASSERT_TRUE(key->setValue(QStringLiteral("Big"), RegistryValueType::Binary, value));
        const RegistryQuery query = key->queryValue(QStringLiteral("Big"), size);
        EXPECT_EQ(query.status, RegistryStatus::Ok) << size;
        EXPECT_EQ(query.data, value) << size;
    }

    // Bytes after a hive, a few or more than the 8 MiB a hive may have, leave it no hive.
    for (const qsizetype extra : {qsizetype(1), qsizetype(8 * 1024 * 1024)}) {
        QFile file(hivePath(RegistryRoot::LocalMachine));
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Appends zero bytes after a valid hive. open must then fail for a single extra byte just
        // as it does for 8 MiB more.
        file.write(QByteArray(extra, '\0'));
        file.close();
        EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, kKey)) << extra;
    }
}

TEST_F(RegistryTest, refuses_a_hive_whose_lengths_claim_more_than_it_holds) {
    ASSERT_TRUE(QDir().mkpath(registryDirectory()));
    // One key "K" (as UTF-16) with one value "V" of four bytes; each case damages one length.
    const QByteArray key = bytes({0, 0, 0, 2, 0, 'K'});
    const QByteArray name = bytes({0, 0, 0, 2, 0, 'V'});
    const QByteArray type = bytes({0, 0, 0, 3});
    const QByteArray data = bytes({0, 0, 0, 4}) + "data";
    const QByteArray one = bytes({0, 0, 0, 1});
    const QByteArray huge = bytes({0x7f, 0xff, 0xff, 0xfe});
    // Case 0 is intact. Case 1 claims a key name of 0x7FFFFFFE bytes and case 2 the same for the
    // value name. Case 3 claims five data bytes where only four follow.
    const QByteArray hives[] = {
        key + one + name + type + data,
        huge + bytes({0, 'K'}) + one + name + type + data,
        key + one + huge + bytes({0, 'V'}) + type + data,
        key + one + name + type + bytes({0, 0, 0, 5}) + "data",
    };
    for (size_t i = 0; i < std::size(hives); ++i) {
        QFile file(hivePath(RegistryRoot::LocalMachine));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Every hive starts with the KXHIVE01 tag and the four bytes 'one'. Truncate removes the
        // previous case's bytes.
        file.write("KXHIVE01" + one + hives[i]);
        file.close();
        const std::optional<RegistryKey> opened =
            RegistryKey::open(RegistryRoot::LocalMachine, QStringLiteral("K"));
        // Only the intact hive opens, and its value reads back as the four bytes 'data' through a
        // four-byte buffer.
        EXPECT_EQ(opened.has_value(), i == 0) << i;
        if (opened) {
            EXPECT_EQ(opened->queryValue(QStringLiteral("V"), 4).data, "data");
        }
    }
}

TEST_F(RegistryTest, moves_a_damaged_hive_aside_instead_of_overwriting_it) {
    ASSERT_TRUE(QDir().mkpath(registryDirectory()));
    const QString hive = hivePath(RegistryRoot::LocalMachine);
    QFile damaged(hive);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("KXHIVE01\xff\xff\xff\xff garbage");
    damaged.close();

    // Opening the root fails on the damaged file. create then succeeds, and one copy whose name
    // starts HKEY_LOCAL_MACHINE.corrupt- is left next to the new hive.
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, QString()));
    EXPECT_EQ(RegistryKey::create(RegistryRoot::LocalMachine, kKey).has_value(), true);
    const QStringList aside =
        QDir(registryDirectory()).entryList({QStringLiteral("HKEY_LOCAL_MACHINE.corrupt-*")});
    EXPECT_EQ(aside.size(), 1);
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, kKey));
}

} // namespace
