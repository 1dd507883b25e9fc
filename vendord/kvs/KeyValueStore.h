#pragma once
// The daemon's front of the store's key-value engine: entitled clients read,
// write and clear small values by domain and key (messages 94, 95, 96, 98,
// values as data), and the daemon's own code sets and reads property-list
// values. Every message is answered in turn on the store's serial queue while
// the daemon is kept alive. Two entries written at once in the daemon's
// pairing domain make the account store reload its accounts.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBDispatchQueue;
class OBRegistry;
class VSKeyValueStore;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view KeyValueStoreKeepAliveAssertion = "com.orivane.vendord.KeyValueStore";

class KeyValueStore : public OBObject {
public:
    // What one message may carry: a value's data, and keys or entries.
    static constexpr size_t maximumValueBytes = 1u << 20;
    static constexpr size_t maximumEntriesPerMessage = 4096;

    static KeyValueStore* defaultKeyValueStore();
    // A store over its own engine, for tests.
    static Ref<KeyValueStore> initWithKeyValueStore(Ref<VSKeyValueStore> engine);

    static void observeWyreServer(VSWyreServer* server);
    static void getValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);       // 94
    static void setValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);       // 95
    static void removeValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 96
    static void removeAllValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection); // 98

    void _getValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _setValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _removeValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _removeAllValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    // For the daemon's own code: property-list values, on the caller's thread.
    void setValue_forDomain_key(const OBValue& value, const std::string& domain, const std::string& key);
    OBValue valueForDomain_key(const std::string& domain, const std::string& key);

    static void obRegister(OBRegistry&);

private:
    using ReplyBlock = std::function<void(VSWyreMessage* reply)>;
    KeyValueStore() = default;
    void _handleMessage_connection_withReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, ReplyBlock block);
    bool _setValues_forDomain(const OBDictionary& values, const std::string& domain);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VSKeyValueStore> _keyValueStore;
};
