/*
 * Reads and writes the wrapper that a value is stored in: a property list dictionary with a
 * revision number and, under that number as text, the object itself. New data is parsed on the
 * first read and the result kept until the data changes. The readers first check the revision
 * against the highest one the class can read. A key whose revision is higher is noted in a set
 * shared by the whole process, and from then on the key builders leave it out.
 */
#include "app/library/cloudsync/VXCloudSyncNode.h"

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <charconv>
#include <mutex>
#include <set>

OB_REGISTERS(VXCloudSyncNode);

namespace {

// Keys whose stored value carries a wrapper revision this app cannot read; shared by every node class
// and kept for the process, so such values are neither fetched nor overwritten again.
struct NewerOnServer {
    std::mutex lock;
    std::set<std::string, std::less<>> keys;
};

NewerOnServer& newerOnServer() {
    // Created on first use and deliberately not destroyed, so it stays usable while the process
    // exits.
    static NewerOnServer* shared = new NewerOnServer();
    return *shared;
}

// The integer value of a number or of decimal text; 0 otherwise.
int64_t integerValue(const OBValue& v) {
    if (v.isNumber()) return v.longLongValue();
    if (!v.isString()) return 0;
    int64_t out = 0;
    // Reads leading digits only: "12a" gives 12. Empty text, other text or a number too large for
    // 64 bits leaves the 0.
    std::from_chars(v.string().data(), v.string().data() + v.string().size(), out);
    return out;
}

}  // namespace

void VXCloudSyncNode::setServerRevisionNewerThanClient(const std::string& key) {
    std::lock_guard g(newerOnServer().lock);
    newerOnServer().keys.insert(key);
}

bool VXCloudSyncNode::isServerRevisionNewerThanClient(const std::string& key) {
    std::lock_guard g(newerOnServer().lock);
    return newerOnServer().keys.count(key) != 0;
}

std::optional<std::string> VXCloudSyncNode::keyWithPrefix_assetID(const std::string& prefix, const OBValue& assetID) {
    std::string key = prefix;
    // An identifier that is not a string, or is the text "<null>", adds nothing, so the key is the
    // bare prefix.
    if (assetID.isString() && assetID.string() != "<null>") key += assetID.string();
    if (isServerRevisionNewerThanClient(key)) return std::nullopt;
    return key;
}

std::optional<std::vector<std::string>> VXCloudSyncNode::keysWithPrefix_assetIDs(const std::string& prefix, const OBArray& assetIDs) {
    // No identifiers gives none, whereas identifiers whose keys are all marked as newer give an
    // empty list.
    if (assetIDs.empty()) return std::nullopt;
    std::vector<std::string> keys;
    for (const OBValue& assetID : assetIDs)
        if (auto key = keyWithPrefix_assetID(prefix, assetID)) keys.push_back(std::move(*key));
    return keys;
}

std::string VXCloudSyncNode::assetIDForKey_withPrefix(const std::string& key, const std::string& prefix) {
    // Only the lengths are compared, so the key must be one that starts with the prefix. A key
    // equal to the prefix gives empty text.
    return key.size() > prefix.size() ? key.substr(prefix.size()) : std::string();
}

void VXCloudSyncNode::setTransaction(VXCloudSyncTransaction* transaction) { _transaction = transaction; }

void VXCloudSyncNode::setValue(OBData value) {
    _value = std::move(value);
    // Without this reset, payload() would go on returning the old data's dictionary.
    _parsed = false;
    _payload = OBValue();
}

const OBValue& VXCloudSyncNode::payload() {
    if (!_parsed) {
        // Set before parsing, so data that cannot be parsed is tried once and then stays null.
        _parsed = true;
        OBValue parsed = _value.empty() ? OBValue() : OBPropertyListSerialization::propertyListWithData_options_format_error(_value, 0, nullptr, nullptr);
        _payload = parsed.isDictionary() ? std::move(parsed) : OBValue();
    }
    return _payload;
}

std::optional<int64_t> VXCloudSyncNode::readableRevision() {
    int64_t revision = integerValue(payload()[VXCloudSyncNode_DataVersionKey]);
    // A revision equal to the maximum is still readable. Beyond it the key is marked as a side
    // effect, so merely reading a node can take its key out of later requests.
    if (revision > maxRevision()) {
        setServerRevisionNewerThanClient(_key);
        return std::nullopt;
    }
    return revision;
}

std::optional<std::string> VXCloudSyncNode::version() {
    // Data that is no dictionary has no revision to object to, so the version is returned as it
    // stands.
    if (payload().isDictionary() && !readableRevision()) return std::nullopt;
    return _version;
}

OBValue VXCloudSyncNode::objectValue() {
    if (!payload().isDictionary() || !readableRevision()) return OBValue();
    const OBValue& revision = payload()[VXCloudSyncNode_DataVersionKey];
    // With revision 2 the object is found under "2". A revision stored as text is used exactly as
    // written, so "02" looks under "02".
    if (revision.isNumber()) return payload()[std::to_string(revision.longLongValue())];
    if (revision.isString()) return payload()[revision.string()];
    return OBValue();
}

OBValue VXCloudSyncNode::kindOr(OBValue::Kind kind) {
    OBValue v = objectValue();
    return v.kind() == kind ? v : OBValue();
}

OBValue VXCloudSyncNode::numberValue() {
    OBValue v = objectValue();
    return v.isNumber() ? v : OBValue();
}

void VXCloudSyncNode::setObjectValue(const OBValue& object) {
    int64_t revision = currentRevision();
    // A wrapper revision that is unset, zero or not a number leaves the current revision in force.
    if (int64_t asked = integerValue(OBValue(_wrapperRevision)); asked != 0) revision = asked;
    OBDictionary wrapper{{std::string(VXCloudSyncNode_DataVersionKey), OBValue(revision)}};
    // A null object writes the revision alone, which reads back as null.
    if (!object.isNull()) wrapper.set(std::to_string(revision), object);
    // If the wrapper cannot be serialized, the value becomes empty data. Going through setValue
    // also drops the parsed form of the old value.
    setValue(OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(std::move(wrapper)), OBPropertyListXMLFormat_v1_0, 0, nullptr)
                 .value_or(OBData()));
}

std::string VXCloudSyncNode::description() const {
    // Gives the size of the value, not its contents.
    return obStringWithFormat("<%@: %p> {_key:%@; _version:%@; _value:[%d bytes]}", obClassNameOf(this), (const void*)this, _key,
                              _version.value_or("(null)"), int(_value.length()));
}

void VXCloudSyncNode::obRegister(OBRegistry& r) {
    using C = VXCloudSyncNode;
    r.def<C, OBObject>("VXCloudSyncNode")
        .factory([] { return Ref<OBObject>(VXCloudSyncNode::make()); })
        .ivar("_key", &C::_key)
        .ivar("_mismatch", &C::_mismatch)
        .exposed("hasData", &C::hasData)
        .exposed("name", &C::name);
}
