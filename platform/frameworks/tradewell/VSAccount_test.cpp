#include "platform/frameworks/tradewell/VSAccount.h"

#include <gtest/gtest.h>

#include <functional>

TEST(VSAccount, IdentifiersAreNumbersOrTheirDigits) {
    const std::pair<OBValue, int64_t> cases[] = {{OBValue(42), 42}, {OBValue("42"), 42}, {OBValue("4x"), 0}, {OBValue(), 0}};
    for (const auto& [value, identifier] : cases) EXPECT_EQ(VSAccountGetUniqueIdentifierFromValue(value), identifier);
}

namespace {
Ref<VSAccount> fullAccount() {
    auto account = VSAccount::make();
    account->setUniqueIdentifier(1234567890);
    account->setAccountName("reader@example.com");
    account->setAlternateDSID("alt-1");
    account->setStoreFrontIdentifier("143441-1,29");
    account->setAccountScope(1);
    account->setCreditsString("$5.00");
    account->setDemoAccount(true);
    account->setFreeDownloadsPasswordSetting(2);
    account->setPaidPurchasesPasswordSetting(1);
    account->setSecureToken("secret-token");
    account->setAuthenticated(true);
    account->setActive(true);
    account->setActiveLockerAccount(true);
    return account;
}
}  // namespace

TEST(VSAccount, ThePairingRepresentationCarriesTheAccountButNeverItsTokenOrDesignations) {
    auto account = fullAccount();
    OBDictionary representation = account->copyPairgateRepresentation();
    EXPECT_EQ(representation["DSPersonID"], OBValue(int64_t(1234567890)));
    EXPECT_EQ(representation["AccountID"], OBValue("reader@example.com"));
    for (const auto& [key, value] : representation) {
        EXPECT_NE(value, OBValue("secret-token")) << key;
        EXPECT_NE(key.view().find_first_of("0123456789"), 0u);
    }
    auto copy = VSAccount::make();
    copy->setPairgateDictionary(representation);
    EXPECT_TRUE(copy->isEqual(account.get()));
    EXPECT_EQ(copy->alternateDSID(), "alt-1");
    EXPECT_EQ(copy->storeFrontIdentifier(), "143441-1,29");
    EXPECT_EQ(copy->creditsString(), "$5.00");
    EXPECT_TRUE(copy->isDemoAccount());
    EXPECT_EQ(copy->freeDownloadsPasswordSetting(), 2);
    EXPECT_EQ(copy->paidPurchasesPasswordSetting(), 1);
    EXPECT_TRUE(copy->secureToken().empty());
    EXPECT_FALSE(copy->isActive() || copy->isActiveLockerAccount() || copy->isAuthenticated());
    EXPECT_EQ(account->description().find("secret-token"), std::string::npos);

    // Values of the wrong class are skipped.
    copy->setPairgateDictionary({{"DSPersonID", "9"}, {"AccountID", 5}});
    EXPECT_EQ(copy->uniqueIdentifier(), 1234567890);
    EXPECT_EQ(copy->accountName(), "reader@example.com");
}

TEST(VSAccount, TheWyreEncodingCarriesEveryValue) {
    auto account = fullAccount();
    auto decoded = VSAccount::initWithWyreEncoding(account->copyWyreEncoding());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->copyWyreEncoding(), account->copyWyreEncoding());
    EXPECT_TRUE(decoded->isActiveLockerAccount());
    EXPECT_EQ(decoded->accountScope(), 1);
    EXPECT_EQ(decoded->secureToken(), "secret-token");
}

TEST(VSAccount, AccountsAreEqualBySameDSIDAndScope) {
    auto a = VSAccount::make(), b = VSAccount::make();
    a->setUniqueIdentifier(1);
    b->setUniqueIdentifier(1);
    b->setAccountName("other");
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    b->setAccountScope(1);
    EXPECT_FALSE(a->isEqual(b.get()));
}

TEST(VSAccount, MergingTakesWhatTheOtherHasAndTellsWhetherAnythingChanged) {
    auto kept = fullAccount();
    kept->setActive(false);
    struct Case {
        const char* what;
        std::function<void(VSAccount&)> other;
        bool changed;
        std::function<bool(const VSAccount&)> holds;
    };
    const Case cases[] = {
        {"nothing new", [](VSAccount&) {}, false, [](const VSAccount& a) { return a.accountName() == "reader@example.com"; }},
        {"same values", [](VSAccount& o) { o.setAccountName("reader@example.com"); }, false,
         [](const VSAccount&) { return true; }},
        {"new token", [](VSAccount& o) { o.setSecureToken("fresh"); }, true,
         [](const VSAccount& a) { return a.secureToken() == "fresh"; }},
        {"new name", [](VSAccount& o) { o.setAccountName("new@example.com"); }, true,
         [](const VSAccount& a) { return a.accountName() == "new@example.com"; }},
        {"credits", [](VSAccount& o) { o.setCreditsString("$1.00"); }, true,
         [](const VSAccount& a) { return a.creditsString() == "$1.00"; }},
        {"designations stay", [](VSAccount& o) { o.setActive(true); }, false,
         [](const VSAccount& a) { return !a.isActive(); }},
    };
    for (const auto& c : cases) {
        auto account = fullAccount();
        account->setActive(false);
        account->setDemoAccount(false);
        auto other = VSAccount::make();
        other->setUniqueIdentifier(account->uniqueIdentifier());
        c.other(*other);
        EXPECT_EQ(account->mergeValuesFromAccount(other.get()), c.changed) << c.what;
        EXPECT_TRUE(c.holds(*account)) << c.what;
        EXPECT_TRUE(account->isAuthenticated()) << c.what;
    }
    kept->resetTransientData();
    EXPECT_TRUE(kept->secureToken().empty());
    EXPECT_FALSE(kept->isAuthenticated());
}

TEST(VSAccount, TheBiometricTokenIsHandedOverOnceAndNeverTravels) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(7);
    EXPECT_FALSE(account->popBiometricToken());
    account->setBiometricToken(OBData::fromString("countersigned"));
    EXPECT_FALSE(VSAccount::initWithWyreEncoding(account->copyWyreEncoding())->popBiometricToken());
    EXPECT_EQ(account->popBiometricToken(), OBData::fromString("countersigned"));
    EXPECT_FALSE(account->popBiometricToken()) << "taken once";
    account->setBiometricToken(OBData::fromString("again"));
    account->resetTransientData();
    EXPECT_FALSE(account->popBiometricToken());
}
