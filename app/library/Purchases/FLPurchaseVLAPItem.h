#pragma once
// One listing item of a purchase-history response: a few typed fields the
// parser fills directly and an open info dictionary holding every other value
// under its vocabulary key. The parser freezes each record before handing it
// out; a frozen record's info no longer changes and the record may be read
// from any thread.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBCoder;
class OBRegistry;

class FLPurchaseVLAPItem : public OBObject, public OBSecureCoding {
public:
    enum ItemFlags : uint32_t { itemHasVideo = 1u << 0 };

    static Ref<FLPurchaseVLAPItem> item();
    static Ref<FLPurchaseVLAPItem> itemWithItem(const FLPurchaseVLAPItem* other);
    // "copyWithZone:": the name and the info only; the copy is not frozen.
    Ref<FLPurchaseVLAPItem> copy() const;

    const std::optional<std::string>& name() const noexcept { return _name; }
    void setName(std::optional<std::string> name) { _name = std::move(name); }
    const std::optional<std::string>& songalbum() const noexcept { return _songalbum; }
    void setSongalbum(std::optional<std::string> v) { _songalbum = std::move(v); }
    const std::optional<std::string>& songartist() const noexcept { return _songartist; }
    void setSongartist(std::optional<std::string> v) { _songartist = std::move(v); }
    const std::optional<std::string>& songalbumartist() const noexcept { return _songalbumartist; }
    void setSongalbumartist(std::optional<std::string> v) { _songalbumartist = std::move(v); }

    // The field when set; else the info's "vlmp.longitemid", then kept in the field.
    uint64_t itemID() const;
    void setItemID(uint64_t itemID) { _itemID.store(itemID, std::memory_order_relaxed); }
    uint8_t downloadStatus() const noexcept { return _downloadStatus; }
    void setDownloadStatus(uint8_t v) { _downloadStatus = v; }
    uint32_t containerItemID() const noexcept { return _containerItemID; }
    void setContainerItemID(uint32_t v) { _containerItemID = v; }
    uint64_t songalbumid() const noexcept { return _songalbumid; }
    void setSongalbumid(uint64_t v) { _songalbumid = v; }

    // A true number when the video flag is set, else null; setting takes the value's truth.
    OBValue hasVideo() const { return (_itemFlags & itemHasVideo) ? OBValue(true) : OBValue(); }
    void setHasVideo(const OBValue& value);

    // The info while frozen, and while not: a dictionary or null. Other kinds are ignored.
    const OBValue& frozenInfo() const noexcept { return _frozenInfo; }
    void setFrozenInfo(const OBValue& info);
    const OBValue& mutableInfo() const noexcept { return _mutableInfo; }
    void setMutableInfo(const OBValue& info);
    // frozenInfo when frozen, else mutableInfo (possibly null).
    const OBValue& additionalInfo() const noexcept { return _isFrozen ? _frozenInfo : _mutableInfo; }

    void freeze();
    void thaw();

    // "vlap.songartist", "vlap.songalbumid" (decimal) and "vlap.songalbum" answer
    // the fields; any other key the info's value.
    OBValue objectForKey(std::string_view key) const;
    // Ignored while frozen; a null value removes the key.
    void setObject_forKey(const OBValue& value, std::string_view key);
    // Key-value setting: a key naming a field sets it, any other goes to the info
    // between the will-change and did-change notices for the key.
    void setValue_forKey(const OBValue& value, std::string_view key);
    void updateItemWithDictionary(const OBDictionary& dictionary);
    void updateItemWithItem(const FLPurchaseVLAPItem* other);

    int32_t mediaKind() const;
    OBValue expectedDate() const;
    OBDictionary dictionaryRepresentation() const;
    std::string description() const override;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    FLPurchaseVLAPItem() = default;
    static bool namesField(std::string_view key);
    void setUndefinedValue(const OBValue& value, std::string_view key);

    std::optional<std::string> _name;
    std::optional<std::string> _songalbum;
    std::optional<std::string> _songartist;
    std::optional<std::string> _songalbumartist;
    // Atomic: the fall-back to the info writes it on a read, and frozen records
    // are read from several threads at once.
    mutable std::atomic<uint64_t> _itemID{0};
    uint8_t _downloadStatus = 0;
    uint32_t _containerItemID = 0;
    uint64_t _songalbumid = 0;
    uint32_t _itemFlags = 0;
    bool _isFrozen = false;
    OBValue _frozenInfo;
    OBValue _mutableInfo;
};
