/*
 * Exercises the keychain calls end to end against a temporary device root: add, copy, update and
 * delete, under changing lock states, with bad input, on disk and from two processes. Queries are
 * built from small dictionary helpers, and fetch asks for one item's value together with the
 * call's status. Adding needs the device unlocked for the default accessibility, so tests add
 * first and lock or restart afterwards. Those that change the lock state set it back to unlocked
 * at their end.
 */
#include "platform/system/keychain/Vaultry.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

namespace {

std::string key(std::string_view k) { return std::string(k); }

// Names no access group and no accessibility. As a query it therefore matches items of any group;
// as an added item it takes the stored defaults.
OBDictionary password(std::string service, std::string account) {
    return {{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
            {key(kVaultryAttrService), OBValue(std::move(service))},
            {key(kVaultryAttrAccount), OBValue(std::move(account))}};
}

// Takes the dictionary by value, so the caller's copy is untouched and one base query can be
// extended many times. A key already present gets the new value, which is how a test swaps the
// service or label of its base.
OBDictionary with(OBDictionary d, std::initializer_list<std::pair<const std::string, OBValue>> more) {
    for (const auto& [k, v] : more) d.set(k, v);
    return d;
}

// Item values have to be data, not strings, so secrets go in and are compared in this form.
OBValue text(std::string_view s) { return OBValue(OBData::fromString(s)); }

// The test framework makes a new fixture object for each test, so each one starts with its own
// device root. The root is a member, which means it exists before SetUp and outlives TearDown.
class Vaultry : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    // The switch is static and would otherwise carry over into later tests of the same process.
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }

    // The value is only meaningful when the status is success, so callers that expect a refusal
    // look at the status alone.
    static OBValue fetch(const OBDictionary& query, int* status) {
        OBValue result;
        *status = VaultryCopyMatching(with(query, {{key(kVaultryReturnData), OBValue(true)}}), &result);
        return result;
    }

    OBTemporaryDeviceRoot root;
};

// Every call on an item answers as its class says under each lock state; closed is -25308, never -25300.
TEST_F(Vaultry, EachClassOpensAndClosesWithTheLockState) {
    // Restarted means no unlock has happened since the restart; LockedAfterFirstUnlock means the
    // device was unlocked once and then locked. Only the AfterFirstUnlock classes tell these two
    // apart.
    enum State { Unlocked, LockedAfterFirstUnlock, Restarted };
    struct Case {
        std::string_view itemClass, accessible;
        State state;
        bool open;
    };
    // WhenUnlocked rows are open only while unlocked, and AfterFirstUnlock rows close only after a
    // restart. The ThisDeviceOnly rows expect the same answers as their plain counterparts.
    const Case cases[] = {
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleWhenUnlocked, Unlocked, true},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleWhenUnlocked, LockedAfterFirstUnlock, false},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleWhenUnlocked, Restarted, false},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleAfterFirstUnlock, Unlocked, true},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleAfterFirstUnlock, LockedAfterFirstUnlock, true},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleAfterFirstUnlock, Restarted, false},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly, LockedAfterFirstUnlock, true},
        {kVaultryClassGenericPassword, kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly, LockedAfterFirstUnlock, false},
        {kVaultryClassKey, kVaultryAttrAccessibleWhenUnlocked, Unlocked, true},
        {kVaultryClassKey, kVaultryAttrAccessibleWhenUnlocked, LockedAfterFirstUnlock, false},
        {kVaultryClassKey, kVaultryAttrAccessibleAfterFirstUnlock, LockedAfterFirstUnlock, true},
        {kVaultryClassKey, kVaultryAttrAccessibleAfterFirstUnlock, Restarted, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemClass) + " " + std::string(c.accessible) + " state " + std::to_string(c.state));
        // A name of its own for each case, because items of closed cases can't be deleted and stay
        // in the store for the rest of the loop.
        std::string name = "item" + std::to_string(n++);
        // Keys have no service column, so their label serves as the name; for passwords the label
        // isn't part of the identity and the service is used.
        std::string_view identity = c.itemClass == kVaultryClassKey ? kVaultryAttrLabel : kVaultryAttrService;
        OBDictionary query{{key(kVaultryClass), OBValue(c.itemClass)}, {key(identity), OBValue(name)}};
        // The suffix gives the second add a new identity. With the same name, an open case would
        // answer with a duplicate instead of success.
        auto item = [&](std::string suffix) {
            return with(query, {{key(identity), OBValue(name + suffix)},
                                {key(kVaultryAttrAccessible), OBValue(c.accessible)},
                                {key(kVaultryValueData), text("secret")}});
        };
        // The previous case may have left the device locked or restarted, and then this add would
        // be refused.
        ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
        ASSERT_EQ(VaultryAdd(with(item(""), {}), nullptr), kVaultryStatusSuccess);
        if (c.state == Restarted) {
            ASSERT_TRUE(PSLockState::simulateRestart());
        } else if (c.state == LockedAfterFirstUnlock) {
            ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
        }
        int expected = c.open ? kVaultryStatusSuccess : kVaultryStatusInteractionNotAllowed;
        int status = 0;
        OBValue value = fetch(query, &status);
        EXPECT_EQ(status, expected);
        if (c.open) {
            EXPECT_EQ(value, text("secret"));
        }
        // Adding is refused too while the class is closed, even though no item of that name exists
        // yet.
        EXPECT_EQ(VaultryAdd(item("-new"), nullptr), expected);
        EXPECT_EQ(VaultryUpdate(query, {{key(kVaultryValueData), text("changed")}}), expected);
        EXPECT_EQ(VaultryDelete(query), expected);
        // The second delete tells the two outcomes apart. In an open case the first one removed
        // the item, so it is now not found; in a closed case the item is still there and the
        // answer is still a refusal.
        EXPECT_EQ(VaultryDelete(query), c.open ? kVaultryStatusItemNotFound : kVaultryStatusInteractionNotAllowed);
    }
    // The last case ends restarted, with nothing unlocked since.
    PSLockState::set(PSDeviceLockStateUnlocked);
}

// The backup agent's item calls: limits, an empty service, duplicate-then-update by class, service, account.
TEST_F(Vaultry, LimitsAndDuplicateThenUpdate) {
    // Three items that differ only in account, each holding its own account name as the value, so
    // a result shows which item it came from.
    for (std::string account : {"a", "b", "c"})
        ASSERT_EQ(VaultryAdd(with(password("svc", account), {{key(kVaultryAttrAccessGroup), OBValue("g")},
                                                             {key(kVaultryValueData), text(account)}}),
                             nullptr),
                  kVaultryStatusSuccess);
    // A null limit stands for a query without the limit key, and array tells whether the result is
    // a list or a single dictionary.
    struct Case {
        OBValue limit;
        bool array;
        size_t count;
    };
    // The form follows the limit, not the number of matches: all and 2 give arrays of 3 and 2
    // entries, while one and no limit at all give a bare dictionary.
    const Case cases[] = {{OBValue(kVaultryMatchLimitAll), true, 3}, {OBValue(kVaultryMatchLimitOne), false, 1},
                          {OBValue(int64_t(2)), true, 2}, {OBValue(), false, 1}};
    for (const Case& c : cases) {
        OBDictionary query{{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                           {key(kVaultryAttrService), OBValue("svc")},
                           {key(kVaultryReturnData), OBValue(true)},
                           {key(kVaultryReturnAttributes), OBValue(true)}};
        if (!c.limit.isNull()) query.set(key(kVaultryMatchLimit), c.limit);
        OBValue result;
        ASSERT_EQ(VaultryCopyMatching(query, &result), kVaultryStatusSuccess);
        // Must stop the test on a mismatch, since the next line indexes the result as an array or
        // not according to the case.
        ASSERT_EQ(result.isArray(), c.array);
        const OBValue& first = c.array ? result[0] : result;
        EXPECT_EQ(c.array ? result.count() : 1u, c.count);
        EXPECT_EQ(first[kVaultryAttrAccount], OBValue("a"));
        EXPECT_EQ(first[kVaultryAttrAccessGroup], OBValue("g"));
        // The adds named no accessibility, so this is the default, turned back from its stored
        // number into a name.
        EXPECT_EQ(first[kVaultryAttrAccessible], OBValue(kVaultryAttrAccessibleWhenUnlocked));
        EXPECT_EQ(first[kVaultryValueData], text("a"));
    }
    OBValue none;
    EXPECT_EQ(VaultryCopyMatching(password("other", "a"), &none), kVaultryStatusItemNotFound);
    OBValue added;
    // An item can be added without a value, and asking for attributes makes the add hand back
    // those of the new item.
    ASSERT_EQ(VaultryAdd(with(password("other", "z"), {{key(kVaultryReturnAttributes), OBValue(true)}}), &added),
              kVaultryStatusSuccess);
    EXPECT_EQ(added[kVaultryClass], OBValue(kVaultryClassGenericPassword));
    EXPECT_EQ(added[kVaultryAttrAccount], OBValue("z"));

    OBDictionary again = with(password("svc", "b"), {{key(kVaultryAttrAccessGroup), OBValue("g")},
                                                     {key(kVaultryValueData), text("new")}});
    // Service, account and group together equal an item already stored. The different value
    // doesn't matter, as it is no part of the identity.
    ASSERT_EQ(VaultryAdd(again, nullptr), kVaultryStatusDuplicateItem);
    // The query leaves out the group and still finds the item, and a false return flag is
    // accepted. Value and accessibility change in one call; the accessibility is among the bytes a
    // value is sealed to, so the fetch below also shows that the new value opens under the new
    // class.
    ASSERT_EQ(VaultryUpdate(with(password("svc", "b"), {{key(kVaultryReturnData), OBValue(false)}}),
                            {{key(kVaultryValueData), text("new")},
                             {key(kVaultryAttrAccessible), OBValue(kVaultryAttrAccessibleAfterFirstUnlock)}}),
              kVaultryStatusSuccess);
    int status = 0;
    EXPECT_EQ(fetch(password("svc", "b"), &status), text("new"));
    // An update that would give two items one identity changes nothing.
    EXPECT_EQ(VaultryUpdate(password("svc", "c"), {{key(kVaultryAttrAccount), OBValue("a")}}),
              kVaultryStatusDuplicateItem);
    // Account "c" still answers with its own value, so the refused update left the row as it was.
    EXPECT_EQ(fetch(password("svc", "c"), &status), text("c"));
    EXPECT_EQ(VaultryDelete(with(password("svc", "a"), {})), kVaultryStatusSuccess);
    // Service alone matches both remaining items, "b" and "c", and one call removes them; the
    // check on "b" confirms it.
    EXPECT_EQ(VaultryDelete({{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                             {key(kVaultryAttrService), OBValue("svc")}}),
              kVaultryStatusSuccess);
    EXPECT_EQ(VaultryDelete(password("svc", "b")), kVaultryStatusItemNotFound);
}

// The store's account token: after first unlock, this device only; a restart closes it but keeps it.
TEST_F(Vaultry, AccountTokenSurvivesARestartClosed) {
    OBDictionary token = password("com.orivane.vendord.token", "reader@example.com");
    ASSERT_EQ(VaultryAdd(with(token, {{key(kVaultryAttrAccessible),
                                       OBValue(kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly)},
                                      {key(kVaultryValueData), text("tok-1")}}),
                         nullptr),
              kVaultryStatusSuccess);
    // Nothing is unlocked after this, so the item exists but its class is closed: the answer is a
    // refusal, not "not found".
    ASSERT_TRUE(PSLockState::simulateRestart());
    int status = 0;
    fetch(token, &status);
    EXPECT_EQ(status, kVaultryStatusInteractionNotAllowed);
    // One unlock opens the class, and the lock that follows doesn't close it again. Without the
    // unlock the fetch below would still be refused.
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_EQ(fetch(token, &status), text("tok-1"));
    PSLockState::set(PSDeviceLockStateUnlocked);
}

// The paired-messages daemon's salt: a key item of the text-input group, found by its application label.
TEST_F(Vaultry, DeviceSaltQueryOfTheTextInputGroup) {
    OBData salt = *OBData::randomDataWithLength(16);
    // The application label goes in as data here, while the query below names it as a string. They
    // match because a byte column converts text to its bytes.
    ASSERT_EQ(VaultryAdd({{key(kVaultryClass), OBValue(kVaultryClassKey)},
                          {key(kVaultryAttrApplicationLabel), OBValue(OBData::fromString("deviceSalt"))},
                          {key(kVaultryAttrAccessGroup), OBValue("com.orivane.TextInput")},
                          {key(kVaultryAttrAccessible), OBValue(kVaultryAttrAccessibleWhenUnlocked)},
                          {key(kVaultryValueData), OBValue(salt)}},
                         nullptr),
              kVaultryStatusSuccess);
    // Only the group varies between calls, so a differing answer can come only from the group or
    // the lock state.
    auto query = [](std::string group) {
        return OBDictionary{{key(kVaultryClass), OBValue(kVaultryClassKey)},
                            {key(kVaultryReturnData), OBValue(true)},
                            {key(kVaultryAttrAccessible), OBValue(kVaultryAttrAccessibleWhenUnlocked)},
                            {key(kVaultryAttrApplicationLabel), OBValue("deviceSalt")},
                            {key(kVaultryAttrAccessGroup), OBValue(std::move(group))}};
    };
    OBValue result;
    ASSERT_EQ(VaultryCopyMatching(query("com.orivane.TextInput"), &result), kVaultryStatusSuccess);
    EXPECT_EQ(result, OBValue(salt));
    // Class, label and accessibility all match, yet a different group is enough to find nothing.
    EXPECT_EQ(VaultryCopyMatching(query("com.orivane.other"), &result), kVaultryStatusItemNotFound);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_EQ(VaultryCopyMatching(query("com.orivane.TextInput"), &result), kVaultryStatusInteractionNotAllowed);
    PSLockState::set(PSDeviceLockStateUnlocked);
}

TEST_F(Vaultry, DictionariesItCannotTakeAreParameterErrors) {
    // Each entry is wrong in one way. The last two are about size: a service of 5000 characters
    // exceeds the 4096 allowed for an attribute, and the value is one byte longer than 1 MiB.
    const OBDictionary cases[] = {
        {{key(kVaultryAttrService), OBValue("s")}},                                       // no class
        {{key(kVaultryClass), OBValue("kVaultryClassCertificate")}},                      // unknown class
        with(password("s", "a"), {{key(kVaultryAttrAccessible), OBValue("sometimes")}}),  // unknown accessibility
        with(password("s", "a"), {{key(kVaultryAttrLabel), OBValue(int64_t(3))}}),        // not text
        with(password("s", "a"), {{"kVaultryAttrColour", OBValue("red")}}),               // unknown attribute
        with(password("s", "a"), {{key(kVaultryValueData), OBValue("not data")}}),
        with(password("s", "a"), {{key(kVaultryAttrService), OBValue(std::string(5000, 's'))}}),
        with(password("s", "a"), {{key(kVaultryValueData), OBValue(OBData(std::vector<uint8_t>((1 << 20) + 1)))}}),
    };
    for (const OBDictionary& d : cases) EXPECT_EQ(VaultryAdd(d, nullptr), kVaultryStatusParameter);
    OBValue result;
    // A limit of zero is refused as a parameter, not answered with an empty result.
    EXPECT_EQ(VaultryCopyMatching(with(password("s", "a"), {{key(kVaultryMatchLimit), OBValue(int64_t(0))}}), &result),
              kVaultryStatusParameter);
}

// Attribute values are bound, never written into SQL text.
TEST_F(Vaultry, QuotesInAttributesAreJustText) {
    // Pasted between quotes in a statement, this text would end the string early and add a
    // condition that is true for each row. As a bound value it is one odd service name.
    std::string odd = "x' OR '1'='1";
    ASSERT_EQ(VaultryAdd(with(password(odd, "a"), {{key(kVaultryValueData), text("odd")}}), nullptr),
              kVaultryStatusSuccess);
    ASSERT_EQ(VaultryAdd(with(password("plain", "a"), {{key(kVaultryValueData), text("plain")}}), nullptr),
              kVaultryStatusSuccess);
    int status = 0;
    EXPECT_EQ(fetch(password(odd, "a"), &status), text("odd"));
    // No service is called just "x". If the quote had cut the odd name short, this delete would
    // have hit an item.
    EXPECT_EQ(VaultryDelete(password("x", "a")), kVaultryStatusItemNotFound);
    EXPECT_EQ(fetch(password("plain", "a"), &status), text("plain"));
}

// On disk: the store in WAL mode, 0600 in a 0700 folder; values sealed and bound to their row.
TEST_F(Vaultry, StoreOnDiskHoldsSealedValuesBoundToTheirItems) {
    ASSERT_EQ(VaultryAdd(with(password("one", "a"), {{key(kVaultryValueData), text("first-secret")}}), nullptr), 0);
    ASSERT_EQ(VaultryAdd(with(password("two", "a"), {{key(kVaultryValueData), text("other-secret")}}), nullptr), 0);
    std::string db = OBDeviceRoot::hostPath("/var/Keychains/keychain-2.db");
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The log file beside the database shows that WAL mode is on. It holds copies of written
    // pages, so its mode matters as much as that of the database.
    ASSERT_EQ(::stat((db + "-wal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(OBDeviceRoot::hostPath("/var/Keychains").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(OBDeviceRoot::hostPath("/var/keybags/keychain-device.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    // The keychain may hold its own connection to the same database; this one waits up to ten
    // seconds for a lock instead of failing at once.
    sqlite3_busy_timeout(raw, 10000);
    sqlite3_stmt* s = nullptr;
    // Both values contain "secret", so a count of 0 means neither is stored as plain text in its
    // row.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM genp WHERE instr(data, 'secret') > 0", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    // An unfinalized statement would keep sqlite3_close from closing the connection.
    sqlite3_finalize(s);
    // A sealed value moved to another item does not open there.
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE genp SET data = (SELECT data FROM genp WHERE svce = 'two') WHERE svce = 'one'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    int status = 0;
    fetch(password("one", "a"), &status);
    // The row is found, but its data was sealed with service "two" among the associated bytes and
    // is now opened with "one". That is a decode error, distinct from a missing item or a closed
    // class.
    EXPECT_EQ(status, kVaultryStatusDecode);
}

// Two programs' first use at once make one device key, and neither loses an item.
TEST_F(Vaultry, TwoProcessesAddingAtOnceLoseNothing) {
    std::string helper = std::string(VYN_HELPERS_DIR) + "/vaultry-adder";
    {
        // Both helpers exist before either is waited for, so their runs can overlap on a store
        // that neither finds ready.
        OBTestProcess first({helper, "stress", "first", "1000"});
        OBTestProcess second({helper, "stress", "second", "1000"});
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    OBValue all;
    // Without the limit for all matches, the call would return a single item and the count would
    // say nothing.
    ASSERT_EQ(VaultryCopyMatching({{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                                   {key(kVaultryAttrService), OBValue("stress")},
                                   {key(kVaultryMatchLimit), OBValue(kVaultryMatchLimitAll)},
                                   {key(kVaultryReturnData), OBValue(true)}},
                                  &all),
              kVaultryStatusSuccess);
    // Two programs with 1000 items each; a lower count would mean that an add was lost.
    ASSERT_EQ(all.count(), 2000u);
    int status = 0;
    // Reading a value back shows that it opens in this process too, with the key the helpers left
    // behind.
    EXPECT_EQ(fetch(password("stress", "second-999"), &status), text("999"));
}

}  // namespace
