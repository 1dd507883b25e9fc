/*
 * Reads, saves and removes pairing values through a connection handle that is opened by connect()
 * and closed by disconnect() or the destructor. All of these take one process-wide lock, so calls
 * from different instances never overlap in the service. The lock isn't recursive, so no method
 * may call another locking one while holding it, and an instance must not be destroyed under it
 * either.
 */
#include "arkivo/engine/RKPairgate.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSPairingValueStore.h"

#include <mutex>

namespace {
// Every call of the process into the service runs under this one lock, whichever accessor makes it.
std::mutex& serviceLock() {
    // Allocated once and never freed, so the lock still exists when objects with static lifetime
    // are destroyed at exit and disconnect.
    static std::mutex* lock = new std::mutex;
    return *lock;
}
}  // namespace

Ref<RKPairgate> RKPairgate::connect() {
    std::lock_guard lock(serviceLock());
    int status = 0;
    PSPairgateConnection* connection = pairgate_connect(&status);
    if (!connection) {
        RK_LOG_ERROR("RKPairgate", "+[RKPairgate connect]", "Pairing service values cannot be read: %d", status);
        return nullptr;
    }
    Ref<RKPairgate> pairgate = adopt(new RKPairgate);
    pairgate->_connection = connection;
    return pairgate;
}

RKPairgate::~RKPairgate() { disconnect(); }

OBValue RKPairgate::objectForDomain_andKey(const std::string& domain, const std::string& key) const {
    std::lock_guard lock(serviceLock());
    if (!_connection) return OBValue();
    // An empty key is turned into no key at all, so the service is asked about the domain without
    // one.
    return pairgate_copy_value(_connection, domain, key.empty() ? std::nullopt : std::optional<std::string_view>(key));
}

bool RKPairgate::setObject_forDomain_andKey_withError(const OBValue& value, const std::string& domain,
                                                      const std::string& key, Ref<OBError>* outError) {
    std::lock_guard lock(serviceLock());
    // Once disconnected this does nothing: it returns true and leaves outError as it was.
    if (!_connection) return true;
    int status = pairgate_save_value(_connection, domain, key, value);
    if (status == 0) return true;
    RK_LOG_ERROR("RKPairgate", "-[RKPairgate setObject:forDomain:andKey:withError:]",
                 "Failed to save object to pairgate with domain '%@', key '%@': %d", domain, key, status);
    // The status code goes to the log alone; the caller's error carries a fixed code and message.
    if (outError) *outError = RKError::errorWithCode(1, "Failed to save object to pairgate");
    return false;
}

bool RKPairgate::removeObjectWithDomain_andKey_withError(const std::string& domain, const std::string& key,
                                                         Ref<OBError>* outError) {
    std::lock_guard lock(serviceLock());
    // Domains that map to a preference suite are handled in user defaults. This comes before the
    // connection check, so such a key is removed even after disconnect().
    if (auto preferences = PSPairingValueStore::preferenceDomainForDomain(domain)) {
        OBUserDefaults::makeWithSuiteName(*preferences)->removeObjectForKey(key);
        return true;
    }
    if (!_connection) return true;
    int status = pairgate_remove_value(_connection, domain, key);
    if (status == 0) return true;
    RK_LOG_ERROR("RKPairgate", "-[RKPairgate removeObjectWithDomain:andKey:withError:]",
                 "Failed to remove object from pairgate with domain '%@', key '%@': %d", domain, key, status);
    if (outError) *outError = RKError::errorWithCode(1, "Failed to remove object from pairgate");
    return false;
}

void RKPairgate::disconnect() {
    std::lock_guard lock(serviceLock());
    if (_connection) pairgate_disconnect(_connection);
    // Clearing the handle lets disconnect() be called again, so an explicit call followed by the
    // destructor closes the connection once.
    _connection = nullptr;
}

OB_REGISTERS(RKPairgate);

void RKPairgate::obRegister(OBRegistry& r) {
    r.def<RKPairgate, OBObject>("RKPairgate")
        .factory(nullptr)
        .exposed("disconnect", &RKPairgate::disconnect);
}
