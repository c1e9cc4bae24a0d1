// Which address may act for which user, and how long.
#include "SignIns.h"

#include <gtest/gtest.h>

using lumora::SignIns;

namespace {

// Lifetime in the same units as the time arguments below; each act renews it.
constexpr std::int64_t kLifetime = 100;
constexpr char kHome[] = "10.0.0.1";
constexpr char kOther[] = "10.0.0.2";

} // namespace

TEST(SignIns, acts_only_after_a_proof_and_a_sign_in_from_the_same_address) {
    // Arguments are limits on all sign-ins, sign-ins per address, and lifetime, as the eviction
    // test below relies on. A sign-in needs a prior proof for the same user and address.
    SignIns signIns({16, 4, kLifetime});
    EXPECT_FALSE(signIns.signIn(kHome, 7, 0));
    signIns.proved(kHome, 7, 0);
    EXPECT_FALSE(signIns.actsFor(kHome, 7, 1)); // proved, not signed in
    EXPECT_FALSE(signIns.signIn(kOther, 7, 1));
    EXPECT_TRUE(signIns.signIn(kHome, 7, 1));
    EXPECT_TRUE(signIns.actsFor(kHome, 7, 2));
    EXPECT_FALSE(signIns.actsFor(kHome, 8, 2));
    EXPECT_FALSE(signIns.actsFor(kOther, 7, 2));
    EXPECT_FALSE(signIns.signOff(kOther, 7, 2));
    EXPECT_TRUE(signIns.signOff(kHome, 7, 3));
    EXPECT_FALSE(signIns.actsFor(kHome, 7, 3));
    EXPECT_FALSE(signIns.signIn(kHome, 7, 3)); // signing off ended the proof as well
}

// A proof at 0 has expired at exactly 100. After the proof at 1000, the sign-in at 1099 renews to
// 1199, the act at 1198 to 1298 and the one at 1297 to 1397, so 1400 is past.
TEST(SignIns, lasts_the_online_period_renewed_by_every_act) {
    SignIns signIns({16, 4, kLifetime});
    signIns.proved(kHome, 7, 0);
    EXPECT_FALSE(signIns.signIn(kHome, 7, kLifetime));
    signIns.proved(kHome, 7, 1000);
    EXPECT_TRUE(signIns.signIn(kHome, 7, 1000 + kLifetime - 1));
    EXPECT_TRUE(signIns.actsFor(kHome, 7, 1000 + 2 * kLifetime - 2));
    EXPECT_TRUE(signIns.actsFor(kHome, 7, 1000 + 3 * kLifetime - 3));
    EXPECT_FALSE(signIns.actsFor(kHome, 7, 1000 + 4 * kLifetime));
}

// Per address 3, in all 6. Users 1-3 from kHome expire at 101-103, and user 1 is dropped for user
// 4. Acting renews user 2 to 110 and user 4 signs in at 10. kOther adds three more to 120, so the
// seventh entry evicts kHome user 3, still at 103.
TEST(SignIns, makes_room_with_what_expires_first_per_address_and_in_all) {
    SignIns signIns({6, 3, kLifetime});
    for (std::int64_t user = 1; user <= 3; ++user) {
        signIns.proved(kHome, user, user);
        ASSERT_TRUE(signIns.signIn(kHome, user, user));
    }
    signIns.proved(kHome, 4, 10); // the address's fourth: user 1 expires first and goes
    EXPECT_FALSE(signIns.actsFor(kHome, 1, 10));
    EXPECT_TRUE(signIns.actsFor(kHome, 2, 10));
    EXPECT_TRUE(signIns.signIn(kHome, 4, 10));

    for (std::int64_t user = 1; user <= 3; ++user) {
        signIns.proved(kOther, user, 20);
    }
    signIns.proved("10.0.0.3", 1, 30); // the seventh in all: the soonest to expire goes
    EXPECT_FALSE(signIns.actsFor(kHome, 3, 30));
    EXPECT_TRUE(signIns.signIn("10.0.0.3", 1, 30));
    EXPECT_TRUE(signIns.signIn(kOther, 1, 30));
}
