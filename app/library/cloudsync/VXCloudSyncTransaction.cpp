/*
 * Holds the state of one sync transaction behind a mutex, so that it can be read and changed from
 * several threads. Getters return copies or counted references taken under the lock, which stay
 * usable after it is released. The key list is the exception: it is const and is read without the
 * lock. The processor is kept as a plain object and turned into its interface on demand.
 */
#include "app/library/cloudsync/VXCloudSyncTransaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBSel.h"

OB_REGISTERS(VXCloudSyncTransaction);

Ref<VXCloudSyncTransaction> VXCloudSyncTransaction::initWithType_domain_URL_keys(int32_t type, std::string domain, Ref<OBURL> URL,
                                                                                 VXCloudSyncKeys keys) {
    return adopt(new VXCloudSyncTransaction(type, std::move(domain), std::move(URL), std::move(keys)));
}

std::string VXCloudSyncTransaction::domain() const {
    std::lock_guard g(_lock);
    return _domain;
}

void VXCloudSyncTransaction::setDomain(std::string domain) {
    std::lock_guard g(_lock);
    _domain = std::move(domain);
}

Ref<OBURL> VXCloudSyncTransaction::URL() const {
    std::lock_guard g(_lock);
    return _URL;
}

void VXCloudSyncTransaction::setURL(Ref<OBURL> URL) {
    std::lock_guard g(_lock);
    _URL = std::move(URL);
}

int32_t VXCloudSyncTransaction::type() const {
    std::lock_guard g(_lock);
    return _type;
}

void VXCloudSyncTransaction::setType(int32_t type) {
    std::lock_guard g(_lock);
    _type = type;
}

Ref<OBObject> VXCloudSyncTransaction::processor() const {
    std::lock_guard g(_lock);
    return _processor;
}

void VXCloudSyncTransaction::setProcessor(OBObject* processor) {
    std::lock_guard g(_lock);
    _processor = processor;
}

VXCloudSyncTransactionProcessing* VXCloudSyncTransaction::processing() const {
    // Null when no processor is set or it doesn't implement the interface. The returned pointer
    // holds no reference, so it is good only while something else, such as this transaction, keeps
    // the processor.
    return dynamic_cast<VXCloudSyncTransactionProcessing*>(processor().get());
}

bool VXCloudSyncTransaction::processorRespondsTo(std::string_view selector) const {
    Ref<OBObject> p = processor();
    // The interface has default bodies for the optional messages, so a successful cast says
    // nothing about them; the runtime registration decides.
    return p && processing() && obRespondsToSelector(p.get(), obSel(selector));
}

int32_t VXCloudSyncTransaction::countAuthenticationRefusal() {
    std::lock_guard g(_lock);
    // Incrementing and reading under one lock gives concurrent callers different counts. The first
    // call answers 1.
    return ++_authenticationRefusals;
}

int32_t VXCloudSyncTransaction::authenticationRefusals() const {
    std::lock_guard g(_lock);
    return _authenticationRefusals;
}

int32_t VXCloudSyncTransaction::countMismatchResend() {
    std::lock_guard g(_lock);
    return ++_mismatchResends;
}

OBDictionary VXCloudSyncTransaction::userInfo() const {
    std::lock_guard g(_lock);
    return _userInfo;
}

void VXCloudSyncTransaction::setUserInfoValue_forKey(OBValue value, const std::string& key) {
    std::lock_guard g(_lock);
    // Setting null removes the key instead of storing a null entry.
    if (value.isNull()) {
        _userInfo.erase(key);
    } else {
        _userInfo.set(key, std::move(value));
    }
}

OBValue VXCloudSyncTransaction::userInfoValueForKey(const std::string& key) const {
    std::lock_guard g(_lock);
    return _userInfo[key];
}

std::string VXCloudSyncTransaction::description() const {
    // Uses the locking getter, so this method must not hold _lock itself: std::mutex is not
    // recursive.
    int32_t t = type();
    const char* name = t == VXCloudSyncTransactionTypeGet ? "GET" : t == VXCloudSyncTransactionTypeSet ? "SET" : "Unknown";
    std::string suffix;
    // A single key follows the type directly, so a GET of "notes" ends in "type:GETnotes>", while
    // two keys give "type:GET keyCount:2>". A missing or empty key list adds nothing.
    if (_keys && _keys->size() == 1) suffix = _keys->front();
    if (_keys && _keys->size() > 1) suffix = obStringWithFormat(" keyCount:%lu", (unsigned long)_keys->size());
    return obStringWithFormat("<%@:%p type:%@%@>", obClassNameOf(this), (const void*)this, std::string(name), suffix);
}

void VXCloudSyncTransaction::obRegister(OBRegistry& r) {
    using C = VXCloudSyncTransaction;
    r.def<C, OBObject>("VXCloudSyncTransaction")
        .factory(nullptr)
        .exposed("domain", &C::domain)
        .exposed("type", &C::type)
        .exposed("userInfoValueForKey:", &C::userInfoValueForKey);
}
