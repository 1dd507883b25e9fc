#pragma once
// A processor's view of one stored value: its key, the service's version and
// the value, a small XML property list that wraps the payload with a revision
// number, {"DataVersion": R, "<R>": payload}, so a device can tell a value
// written by a newer format than it reads. Subclasses give their own current
// and highest readable revisions through the class-side hooks.

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VXCloudSyncNode_DataVersionKey = "DataVersion";
inline constexpr std::string_view VXCloudSyncNodeWrapper_FirstRevision = "1";

class VXCloudSyncNode : public OBObject {
public:
    static Ref<VXCloudSyncNode> make() { return adopt(new VXCloudSyncNode()); }

    // Class side. A subclass overrides the two revision hooks below; these answer the base class's.
    static int64_t cloudDataCurrentRevision() { return 2; }
    static int64_t cloudDataMaxRevision() { return cloudDataCurrentRevision(); }
    static void setServerRevisionNewerThanClient(const std::string& key);
    static bool isServerRevisionNewerThanClient(const std::string& key);
    // prefix + asset id; the prefix alone for an id that is not a string or is "<null>"; none for a key
    // recorded as newer on the server.
    static std::optional<std::string> keyWithPrefix_assetID(const std::string& prefix, const OBValue& assetID);
    // None for an empty list.
    static std::optional<std::vector<std::string>> keysWithPrefix_assetIDs(const std::string& prefix, const OBArray& assetIDs);
    static std::string assetIDForKey_withPrefix(const std::string& key, const std::string& prefix);

    VXCloudSyncTransaction* transaction() const noexcept { return _transaction.get(); }
    void setTransaction(VXCloudSyncTransaction* transaction);
    const std::string& key() const noexcept { return _key; }
    void setKey(std::string key) { _key = std::move(key); }
    // The stored version, or none when the value's revision is above what this class reads.
    std::optional<std::string> version();
    void setVersion(std::optional<std::string> version) { _version = std::move(version); }
    const OBData& value() const noexcept { return _value; }
    void setValue(OBData value);
    bool mismatch() const noexcept { return _mismatch; }
    void setMismatch(bool mismatch) { _mismatch = mismatch; }
    const std::string& wrapperRevision() const noexcept { return _wrapperRevision; }
    void setWrapperRevision(std::string revision) { _wrapperRevision = std::move(revision); }
    virtual std::string name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    bool hasData() const noexcept { return !_value.empty(); }
    // The payload object, or null (none).
    OBValue objectValue();
    void setObjectValue(const OBValue& object);
    OBValue stringValue() { return kindOr(OBValue::Kind::String); }
    OBValue numberValue();
    OBValue dateValue() { return kindOr(OBValue::Kind::Date); }
    OBValue dataValue() { return kindOr(OBValue::Kind::Data); }
    OBValue arrayValue() { return kindOr(OBValue::Kind::Array); }
    OBValue dictionaryValue() { return kindOr(OBValue::Kind::Dictionary); }
    void setStringValue(const OBValue& v) { setObjectValue(v); }
    void setArrayValue(const OBValue& v) { setObjectValue(v); }
    void setDictionaryValue(const OBValue& v) { setObjectValue(v); }

    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    VXCloudSyncNode() = default;
    // The class's revisions, as its class-side operations answer them.
    virtual int64_t currentRevision() const { return cloudDataCurrentRevision(); }
    virtual int64_t maxRevision() const { return cloudDataMaxRevision(); }

private:
    // The parsed wrapper when it is a dictionary; null otherwise.
    const OBValue& payload();
    // The wrapper's revision, or none when it is above maxRevision (the key is then recorded).
    std::optional<int64_t> readableRevision();
    OBValue kindOr(OBValue::Kind kind);

    Ref<VXCloudSyncTransaction> _transaction;
    std::string _key;
    std::optional<std::string> _version;
    OBData _value;
    bool _mismatch = false;
    std::string _wrapperRevision;
    std::string _name;
    bool _parsed = false;
    OBValue _payload;
};
