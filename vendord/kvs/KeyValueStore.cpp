#include "vendord/kvs/KeyValueStore.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/frame/Daemon.h"

OB_REGISTERS(KeyValueStore);

namespace {

constexpr char kClassName[] = "KeyValueStore";

bool isEntitled(const VSWyreChannel* connection) {
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementKeyValueStore);
}

void sendReply(VSWyreChannel* connection, VSWyreMessage* reply) {
    if (connection && reply) connection->sendMessage(reply);
}

void keepAlive(bool take) {
    Daemon* daemon = Daemon::daemon();
    std::string name(KeyValueStoreKeepAliveAssertion);
    take ? daemon->takeKeepAliveAssertion(name) : daemon->releaseKeepAliveAssertion(name);
}

// Waits for an engine call that answers on a global queue.
bool waitForEngine(const std::function<void(VSKeyValueStore::CompletionBlock)>& call) {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    auto result = std::make_shared<bool>(false);
    call([done, result](bool success) {
        *result = success;
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
    return *result;
}

}  // namespace

KeyValueStore* KeyValueStore::defaultKeyValueStore() {
    static KeyValueStore* const shared = initWithKeyValueStore(VSKeyValueStore::make()).leak();
    return shared;
}

Ref<KeyValueStore> KeyValueStore::initWithKeyValueStore(Ref<VSKeyValueStore> engine) {
    Ref<KeyValueStore> store = adopt(new KeyValueStore());
    store->_dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.KeyValueStore", OBDispatchQueueSerial);
    store->_keyValueStore = std::move(engine);
    return store;
}

// --- messages -----------------------------------------------------------------------------

void KeyValueStore::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("KeyValueStore");
    const std::pair<int64_t, const char*> handlers[] = {
        {94, "getValuesWithMessage:connection:"},
        {98, "removeAllValuesWithMessage:connection:"},
        {96, "removeValuesWithMessage:connection:"},
        {95, "setValuesWithMessage:connection:"},
    };
    for (const auto& [number, selector] : handlers) server->addObserver_selector_forMessage(cls, obSel(selector), number);
}

void KeyValueStore::getValuesWithMessage_connection(VSWyreMessage* m, VSWyreChannel* c) { defaultKeyValueStore()->_getValuesWithMessage_connection(m, c); }
void KeyValueStore::setValuesWithMessage_connection(VSWyreMessage* m, VSWyreChannel* c) { defaultKeyValueStore()->_setValuesWithMessage_connection(m, c); }
void KeyValueStore::removeValuesWithMessage_connection(VSWyreMessage* m, VSWyreChannel* c) {
    defaultKeyValueStore()->_removeValuesWithMessage_connection(m, c);
}
void KeyValueStore::removeAllValuesWithMessage_connection(VSWyreMessage* m, VSWyreChannel* c) {
    defaultKeyValueStore()->_removeAllValuesWithMessage_connection(m, c);
}

void KeyValueStore::_handleMessage_connection_withReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, ReplyBlock block) {
    keepAlive(true);
    Ref<VSWyreMessage> kept(message);
    Ref<VSWyreChannel> channel(connection);
    obDispatchAsync(_dispatchQueue.get(), [kept, channel, block = std::move(block)] {
        Ref<VSWyreMessage> reply = kept->createReply();
        if (reply && block) block(reply.get());
        sendReply(channel.get(), reply.get());
        keepAlive(false);
    });
}

void KeyValueStore::_getValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!isEntitled(connection)) {
        if (Ref<VSWyreMessage> reply = message->createReply()) sendReply(connection, reply.get());
        return;
    }
    OBValue domain = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBString");
    OBValue keys = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBArray");
    Ref<VSKeyValueStore> engine = _keyValueStore;
    _handleMessage_connection_withReplyBlock(message, connection, [engine, domain, keys](VSWyreMessage* reply) {
        OBDictionary values;
        if (domain.isString() && keys.isArray() && keys.array().size() <= maximumEntriesPerMessage) {
            engine->readUsingSessionBlock([&] {
                for (const auto& key : keys.array()) {
                    if (!key.isString()) continue;
                    if (std::optional<OBData> data = engine->copyDataForDomain_key(domain.string(), key.string())) values.set(key.string(), OBValue(*data));
                }
            });
        }
        VSWyreDictionarySetCFObject(reply, "0", OBValue(values));
    });
}

// Entries are data (stored) or null (removed); the first entry of another type, or the first write the
// engine refuses, ends the walk. A message past the bounds changes nothing.
bool KeyValueStore::_setValues_forDomain(const OBDictionary& values, const std::string& domain) {
    if (values.size() > maximumEntriesPerMessage) return false;
    for (const auto& [key, value] : values)
        if (value.isData() && value.data().size() > maximumValueBytes) return false;
    bool flag = false;
    _keyValueStore->modifyUsingTransactionBlock([&] {
        for (const auto& [key, value] : values) {
            if (value.isNull()) flag = _keyValueStore->setData_forDomain_key(std::nullopt, domain, key);
            else if (value.isData()) flag = _keyValueStore->setData_forDomain_key(value.data(), domain, key);
            if (!flag) break;
        }
        return flag;
    });
    return flag;
}

void KeyValueStore::_setValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    OBValue domain = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBString");
    OBValue values = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBDictionary");
    Ref<KeyValueStore> self(this);
    _handleMessage_connection_withReplyBlock(message, connection, [self, entitled, domain, values](VSWyreMessage* reply) {
        bool flag = entitled && domain.isString() && values.isDictionary() && self->_setValues_forDomain(values.dictionary(), domain.string());
        if (flag && values.dictionary().size() > 1 && domain.string() == kVSPairgateDomainMelodexStoreDaemon) {
            VSDebugLog(2, "%@: Reloading accounts after KVS change", kClassName);
            DaemonAccountStore::defaultStore()->reloadAccounts();
        }
        reply->setValue("0", flag);
    });
}

void KeyValueStore::_removeValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    OBValue domain = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBString");
    Ref<VSKeyValueStore> engine = _keyValueStore;
    _handleMessage_connection_withReplyBlock(message, connection, [engine, entitled, domain](VSWyreMessage* reply) {
        bool removed = entitled && domain.isString() && waitForEngine([&](VSKeyValueStore::CompletionBlock done) {
                           engine->removeAllValuesForDomain_completionBlock(domain.string(), std::move(done));
                       });
        reply->setValue("0", removed);
    });
}

void KeyValueStore::_removeAllValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    Ref<VSKeyValueStore> engine = _keyValueStore;
    _handleMessage_connection_withReplyBlock(message, connection, [engine, entitled](VSWyreMessage* reply) {
        bool removed = entitled && waitForEngine([&](VSKeyValueStore::CompletionBlock done) { engine->removeAllValuesWithCompletionBlock(std::move(done)); });
        reply->setValue("0", removed);
    });
}

// --- the daemon's own calls -----------------------------------------------------------------

void KeyValueStore::setValue_forDomain_key(const OBValue& value, const std::string& domain, const std::string& key) {
    _keyValueStore->setValue_forDomain_key(value, domain, key);
}

OBValue KeyValueStore::valueForDomain_key(const std::string& domain, const std::string& key) {
    Ref<OBDispatchSemaphore> delivered = OBDispatchSemaphore::make(0);
    auto value = std::make_shared<OBValue>();
    _keyValueStore->getValueForDomain_key_usingBlock(domain, key, [delivered, value](const OBValue& found) {
        *value = found;
        delivered->signal();
    });
    delivered->wait(OBDispatchTimeForever);
    return *value;
}

void KeyValueStore::obRegister(OBRegistry& r) {
    using C = KeyValueStore;
    r.def<C, OBObject>("KeyValueStore")
        .classMethod("defaultKeyValueStore", &C::defaultKeyValueStore)
        .classMethod("observeWyreServer:", &C::observeWyreServer)
        .classMethod("getValuesWithMessage:connection:", &C::getValuesWithMessage_connection)
        .classMethod("setValuesWithMessage:connection:", &C::setValuesWithMessage_connection)
        .classMethod("removeValuesWithMessage:connection:", &C::removeValuesWithMessage_connection)
        .classMethod("removeAllValuesWithMessage:connection:", &C::removeAllValuesWithMessage_connection)
        .exposed("setValue:forDomain:key:", &C::setValue_forDomain_key)
        .exposed("valueForDomain:key:", &C::valueForDomain_key);
}
