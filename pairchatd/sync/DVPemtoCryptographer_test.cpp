#include "DVPemtoCryptographer.h"

#include "pairchatd/sync/DVPairchatTestSupport.h"
#include "platform/core/OBAssertion.h"
#include "platform/system/PSLockState.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryConstants.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using namespace pairchattest;

namespace {

std::optional<OBData> readSalt(DVPemtoCryptographer* cryptographer) {
    std::optional<OBData> salt;
    obDispatchSync(cryptographer->dispatchQueue(), [&] { salt = cryptographer->deviceSalt(); });
    return salt;
}

class DVPemtoCryptographerTest : public ::testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    Ref<DVPemtoCryptographer> cryptographer = DVPemtoCryptographer::make();
};

}  // namespace

TEST_F(DVPemtoCryptographerTest, TheSaltIsQueriedUntilFoundAndThenKept) {
    const OBData salt = OBData::fromString("0123456789abcdef");
    addSalt(OBData::fromString("another group's"), "com.orivane.other");  // pairchatd asks the text-input group alone
    struct Step {
        const char* name;
        std::function<void()> before;
        std::optional<OBData> answer;
    };
    const Step steps[] = {
        {"no item", [] {}, std::nullopt},
        {"no item again: asked again", [] {}, std::nullopt},
        {"locked with the item: not readable", [&] {
             addSalt(salt);
             PSLockState::set(PSDeviceLockStateLocked);
         },
         std::nullopt},
        {"unlocked: found", [] { PSLockState::set(PSDeviceLockStateUnlocked); }, salt},
        {"item gone: the kept salt, no second query", [] { removeSalt(); }, salt},
    };
    for (const Step& step : steps) {
        step.before();
        EXPECT_EQ(readSalt(cryptographer.get()), step.answer) << step.name;
    }
}

TEST_F(DVPemtoCryptographerTest, TheSaltIsReadOnlyOnItsQueue) {
    addSalt(OBData::fromString("salt"));
    OBAssertionCapture capture;
    EXPECT_FALSE(cryptographer->deviceSalt());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].method, "-[DVPemtoCryptographer deviceSalt]");
    // And the digest is refused on its own queue, where a synchronous call would never return.
    std::optional<std::string> digest = "unset";
    obDispatchSync(cryptographer->dispatchQueue(), [&] { digest = cryptographer->stringDigestForName("Ann"); });
    EXPECT_EQ(digest, std::nullopt);
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_EQ(capture.reports()[1].method, "-[DVPemtoCryptographer stringDigestForName:]");
}

// SHA-1 of the name's bytes then the salt's, each byte "%x": "ab" + "c" is SHA-1("abc"), whose byte 0x06 is one digit.
TEST_F(DVPemtoCryptographerTest, TheDigestIsTheUnpaddedHexOfSha1OverNameAndSalt) {
    EXPECT_FALSE(cryptographer->stringDigestForName("ab"));  // no salt yet
    addSalt(OBData::fromString("c"));
    EXPECT_EQ(cryptographer->stringDigestForName("ab"), "a9993e36476816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(cryptographer->stringDigestForName(""), std::nullopt);
    const struct {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {{{5}, "5"}, {{171}, "ab"}, {{0}, "0"}, {{16, 15}, "10f"}};
    for (const auto& c : cases) EXPECT_EQ(DVPemtoCryptographer::digestText(OBData(c.bytes)), c.text);
}

TEST_F(DVPemtoCryptographerTest, TheSameNameIsAnsweredFromTheCacheWithoutTheSalt) {
    // No salt item at all: only the cache can answer.
    obDispatchSync(cryptographer->dispatchQueue(), [&] {
        cryptographer->setCachedRecipientName("Ann");
        cryptographer->setCachedRecipientDigest("cafe");
    });
    EXPECT_EQ(cryptographer->stringDigestForName("Ann"), "cafe");
    EXPECT_EQ(cryptographer->stringDigestForName("Bob"), std::nullopt);
    addSalt(OBData::fromString("c"));
    std::optional<std::string> bob = cryptographer->stringDigestForName("Bob");
    ASSERT_TRUE(bob);
    removeSalt();
    EXPECT_EQ(cryptographer->stringDigestForName("Bob"), bob);
    obDispatchSync(cryptographer->dispatchQueue(), [&] { EXPECT_EQ(cryptographer->cachedRecipientName(), "Bob"); });
}
