/*
 * Keeps one purchase record as a few typed fields plus an info dictionary for everything else.
 * Keyed writes enter at setValue_forKey(), which sends listed field names through the runtime to
 * their setters and other keys into the mutable info; merging, copying and decoding replay their
 * dictionaries through that same path. freeze() moves the info to its frozen slot, after which
 * dictionary updates are dropped, and thaw() moves it back. obRegister() gives the runtime the
 * selectors that this keyed access depends on.
 */
#include "app/library/Purchases/FLPurchaseVLAPItem.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"

#include <array>

OB_REGISTERS(FLPurchaseVLAPItem);

namespace {

// An absent string becomes a null value, so keyed readers and the coder can tell it from an empty
// one.
OBValue optionalString(const std::optional<std::string>& s) { return s ? OBValue(*s) : OBValue(); }

// A field set by key takes a string as written and a number's description.
std::optional<std::string> stringFromValue(const OBValue& v) {
    if (v.isString()) return v.string();
    if (v.isNumber()) return v.stringValue();
    // Null and other kinds give no string, so writing null to a string field by key hands its
    // setter an empty optional.
    return std::nullopt;
}

// Numeric fields set by key take numbers, and strings as the server writes ids.
uint64_t unsignedFromValue(const OBValue& v) {
    if (v.isString()) return obUnsignedLongLongValue(v.string());
    return v.unsignedLongLongValue();
}

// The answer is a reference, so the info has to outlive it; mediaKind() and description() hold the
// info in a local first.
const OBValue& infoValue(const OBValue& info, std::string_view key) { return info[key]; }

// As the logs print a missing value.
std::string describe(const OBValue& v) { return v.isNull() ? "(null)" : v.description(); }

}  // namespace

Ref<FLPurchaseVLAPItem> FLPurchaseVLAPItem::item() { return adopt(new FLPurchaseVLAPItem()); }

Ref<FLPurchaseVLAPItem> FLPurchaseVLAPItem::itemWithItem(const FLPurchaseVLAPItem* other) {
    Ref<FLPurchaseVLAPItem> made = item();
    // A null other is ignored by the update, which leaves a fresh item and not a null result.
    made->updateItemWithItem(other);
    return made;
}

Ref<FLPurchaseVLAPItem> FLPurchaseVLAPItem::copy() const {
    // Made through the runtime class, so a subclass copies as itself; a plain item stands in when
    // that yields no record of this type.
    Ref<FLPurchaseVLAPItem> made = obCast<FLPurchaseVLAPItem>(obClass()->makeInstance());
    if (!made) made = item();
    made->_name = _name;
    const OBValue& info = additionalInfo();
    // The info is replayed as keyed writes and not shared, and the frozen state is not carried
    // over, so the copy of a frozen record can be changed.
    if (info.isDictionary()) made->updateItemWithDictionary(info.dictionary());
    return made;
}

uint64_t FLPurchaseVLAPItem::itemID() const {
    // Zero means that the id is not settled yet. Relaxed order is enough because the number is all
    // that is passed between threads; no other data is published with it. A record whose info has
    // no id keeps zero and looks again on the next call.
    uint64_t id = _itemID.load(std::memory_order_relaxed);
    if (id != 0) return id;
    id = infoValue(additionalInfo(), "vlmp.longitemid").unsignedLongLongValue();
    // Every reader computes the same value from the same info, so racing
    // readers of a shared record store the same number.
    if (id != 0) _itemID.store(id, std::memory_order_relaxed);
    return id;
}

void FLPurchaseVLAPItem::setHasVideo(const OBValue& value) {
    if (value.boolValue())
        _itemFlags |= itemHasVideo;
    else
        _itemFlags &= ~uint32_t(itemHasVideo);
}

// A value that is neither null nor a dictionary is ignored and the old info stays. The other
// methods count on the info being one of these two.
void FLPurchaseVLAPItem::setFrozenInfo(const OBValue& info) {
    if (info.isNull() || info.isDictionary()) _frozenInfo = info;
}

void FLPurchaseVLAPItem::setMutableInfo(const OBValue& info) {
    if (info.isNull() || info.isDictionary()) _mutableInfo = info;
}

void FLPurchaseVLAPItem::freeze() {
    // A second call must stop here: the mutable info is null by then, so going on would replace
    // the frozen info with an empty dictionary.
    if (_isFrozen) return;
    _isFrozen = true;
    // A record that never got any info still ends up with a dictionary, so the frozen info is not
    // null.
    _frozenInfo = _mutableInfo.isDictionary() ? _mutableInfo : OBValue(OBDictionary());
    _mutableInfo = OBValue();
    // Settle the item id now, while one thread holds the record, so readers of
    // the frozen record never need to write it.
    itemID();
}

void FLPurchaseVLAPItem::thaw() {
    if (!_isFrozen) return;
    _isFrozen = false;
    _mutableInfo = _frozenInfo;  // copied on its first change
    _frozenInfo = OBValue();
}

OBValue FLPurchaseVLAPItem::objectForKey(std::string_view key) const {
    if (key == "vlap.songartist") return optionalString(_songartist);
    // The album id is answered as decimal text, so 42 gives "42", while dictionaryRepresentation()
    // puts out the number.
    if (key == "vlap.songalbumid") return OBValue(obStringWithFormat("%llu", _songalbumid));
    if (key == "vlap.songalbum") return optionalString(_songalbum);
    return infoValue(additionalInfo(), key);
}

void FLPurchaseVLAPItem::setObject_forKey(const OBValue& value, std::string_view key) {
    if (_isFrozen) return;
    // Null erases the key and is not stored. When there is no dictionary yet there is nothing to
    // erase, and none is made for it.
    if (value.isNull()) {
        if (_mutableInfo.isDictionary()) _mutableInfo.mutableDictionary().erase(key);
        return;
    }
    _mutableInfo.mutableDictionary().set(std::string(key), value);
}

bool FLPurchaseVLAPItem::namesField(std::string_view key) {
    // Each name has a matching setter selector in obRegister(). A new field needs an entry in both
    // places, since a name missing here is written into the info. The match is exact: "songalbum"
    // reaches the field, but "vlap.songalbum" is an info key.
    static constexpr std::array<std::string_view, 11> fields = {
        "name",        "songalbum",      "songartist",      "songalbumartist", "itemID",    "downloadStatus",
        "containerItemID", "songalbumid", "hasVideo", "frozenInfo", "mutableInfo"};
    for (auto f : fields)
        if (f == key) return true;
    return false;
}

void FLPurchaseVLAPItem::setValue_forKey(const OBValue& value, std::string_view key) {
    // Fields go through the runtime, so a replaced setter and observers see them.
    if (namesField(key))
        obSetValueForKey(this, value, key);
    else
        setUndefinedValue(value, key);
}

void FLPurchaseVLAPItem::setUndefinedValue(const OBValue& value, std::string_view key) {
    // The two notices have to enclose the write, so that observers of an info key hear of the
    // change as they do for a field.
    obWillChangeValueForKey(this, key);
    setObject_forKey(value, key);
    obDidChangeValueForKey(this, key);
}

void FLPurchaseVLAPItem::updateItemWithDictionary(const OBDictionary& dictionary) {
    if (_isFrozen) return;
    // Entries may land in different places: from {name, mediaKind}, the name goes to its setter
    // and mediaKind into the info.
    for (const auto& [key, value] : dictionary) setValue_forKey(value, key);
}

// Merges and does not replace: a name is taken only when the other record has one, and info keys
// that the other lacks stay as they are.
void FLPurchaseVLAPItem::updateItemWithItem(const FLPurchaseVLAPItem* other) {
    if (_isFrozen || !other) return;
    if (other->_name) _name = other->_name;
    const OBValue& info = other->additionalInfo();
    if (info.isDictionary()) updateItemWithDictionary(info.dictionary());
}

int32_t FLPurchaseVLAPItem::mediaKind() const {
    const OBValue& info = additionalInfo();
    const OBValue& kind = infoValue(info, "mediaKind");
    // The short key wins whenever it is present, even with the value 0; the long one is read only
    // in its absence.
    if (!kind.isNull()) return kind.intValue();
    return infoValue(info, "com.orivane.melodex.mediakind").intValue();
}

OBValue FLPurchaseVLAPItem::expectedDate() const {
    return infoValue(additionalInfo(), "com.orivane.melodex.preorder-expected-date");
}

OBDictionary FLPurchaseVLAPItem::dictionaryRepresentation() const {
    const OBValue& info = additionalInfo();
    // Works on its own copy of the info, so the record is not changed. Fields are written over it
    // afterwards and win over equal keys, while an absent string field leaves whatever the info
    // holds under its key.
    OBDictionary out = info.isDictionary() ? info.dictionary() : OBDictionary();
    if (_name) out.set("name", *_name);
    if (_songalbum) out.set("vlap.songalbum", *_songalbum);
    if (_songartist) out.set("vlap.songartist", *_songartist);
    if (_songalbumartist) out.set("vlap.songalbumartist", *_songalbumartist);
    out.set("vlmp.itemid", OBValue(itemID()));
    out.set("vlap.songalbumid", OBValue(_songalbumid));
    // Put out as a signed 32-bit number, so an id above 2147483647 turns negative: 4294967295
    // becomes -1.
    out.set("vlmp.containeritemid", OBValue(int32_t(_containerItemID)));
    if (_itemFlags & itemHasVideo)
        out.set("hasVideo", true);
    else
        out.erase("hasVideo");
    return out;
}

std::string FLPurchaseVLAPItem::description() const {
    const OBValue& info = additionalInfo();
    const OBValue& mac = infoValue(info, "macAddress");
    // A record with a macAddress is described as a playback device, with its volume and lock
    // state; all others get the purchase line below.
    if (!mac.isNull()) {
        const OBValue& volume = infoValue(info, "volume");
        // This piece and "isPlaying, " bring their own trailing separator, so the text stays well
        // formed when either is left out.
        std::string selected =
            infoValue(info, "selected").boolValue() ? obStringWithFormat("selected v:%f ", volume.doubleValue()) : "";
        return obStringWithFormat("<%s: %p> %@: %@, %@%@supportsVolume:%d, locked:%d, macAddress:%@",
                                  obClassNameOf(this).c_str(), static_cast<const void*>(this),
                                  infoValue(info, "supportsVideo").isNull() ? "Castway" : "Castway Video",
                                  describe(optionalString(_name)), infoValue(info, "isPlaying").boolValue() ? "isPlaying, " : "",
                                  selected, int(volume.boolValue()), int(infoValue(info, "hasPassword").boolValue()),
                                  describe(mac));
    }
    return obStringWithFormat("%@ %@, %llu, %@, %@, containerItemID = %u, isPreorder = %u, isHidden = %@",
                              OBObject::description(), describe(optionalString(_name)), itemID(),
                              describe(optionalString(_songalbum)), describe(optionalString(_songartist)),
                              _containerItemID, unsigned(!expectedDate().isNull()),
                              describe(infoValue(info, "vlmp.itemhidden")));
}

// Writes just the name and the info. initWithCoder() reads the same two keys, so a change to
// either key has to be made in both methods.
void FLPurchaseVLAPItem::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(optionalString(_name), "name");
    coder->encodeObject_forKey(additionalInfo(), "additionalInfo");
}

bool FLPurchaseVLAPItem::initWithCoder(OBCoder* coder) {
    // Info values are property-list kinds, plus the records that remote-control listings nest.
    static const std::vector<std::string> infoClasses = {"OBDictionary", "OBArray",  "OBString", "OBNumber",
                                                         "OBData",       "OBDate",   "FLPurchaseVLAPItem"};
    OBValue name = coder->decodeObjectOfClasses_forKey(std::vector<std::string>{"OBString"}, "name");
    if (name.isString()) _name = name.string();
    OBValue info = coder->decodeObjectOfClasses_forKey(infoClasses, "additionalInfo");
    // Decoded entries take the keyed path too, so an entry named like a field reaches that field's
    // setter. A missing name or info is simply skipped; only an error on the coder makes the
    // result false.
    if (info.isDictionary()) updateItemWithDictionary(info.dictionary());
    return !coder->error();
}

namespace {

using Item = FLPurchaseVLAPItem;
// The cast is unchecked, so the functions below may be registered for this class and its
// subclasses only.
Item* self(OBObject* o) { return static_cast<Item*>(o); }

OBValue kvc_getName(OBObject* o, OBSel) { return optionalString(self(o)->name()); }
void kvc_setName(OBObject* o, OBSel, const OBValue& v) { self(o)->setName(stringFromValue(v)); }
OBValue kvc_getAlbum(OBObject* o, OBSel) { return optionalString(self(o)->songalbum()); }
void kvc_setAlbum(OBObject* o, OBSel, const OBValue& v) { self(o)->setSongalbum(stringFromValue(v)); }
OBValue kvc_getArtist(OBObject* o, OBSel) { return optionalString(self(o)->songartist()); }
void kvc_setArtist(OBObject* o, OBSel, const OBValue& v) { self(o)->setSongartist(stringFromValue(v)); }
OBValue kvc_getAlbumArtist(OBObject* o, OBSel) { return optionalString(self(o)->songalbumartist()); }
void kvc_setAlbumArtist(OBObject* o, OBSel, const OBValue& v) { self(o)->setSongalbumartist(stringFromValue(v)); }
void kvc_setItemID(OBObject* o, OBSel, const OBValue& v) { self(o)->setItemID(unsignedFromValue(v)); }
// Only the low byte is kept, so 257 arrives as 1.
void kvc_setDownloadStatus(OBObject* o, OBSel, const OBValue& v) { self(o)->setDownloadStatus(uint8_t(unsignedFromValue(v))); }
void kvc_setContainerItemID(OBObject* o, OBSel, const OBValue& v) {
    // Keeps the low 32 bits of the parsed number.
    self(o)->setContainerItemID(uint32_t(unsignedFromValue(v)));
}
void kvc_setAlbumID(OBObject* o, OBSel, const OBValue& v) { self(o)->setSongalbumid(unsignedFromValue(v)); }
OBValue kvc_getFrozenInfo(OBObject* o, OBSel) { return self(o)->frozenInfo(); }
OBValue kvc_getMutableInfo(OBObject* o, OBSel) { return self(o)->mutableInfo(); }
OBValue kvc_getAdditionalInfo(OBObject* o, OBSel) { return self(o)->additionalInfo(); }
// Registered twice below, for objectForKey: and for valueForUndefinedKey:, so a key that the
// runtime does not know is looked up just like an explicit info key.
OBValue kvc_objectForKeyByName(OBObject* o, OBSel, const std::string& key) { return self(o)->objectForKey(key); }

}  // namespace

void FLPurchaseVLAPItem::obRegister(OBRegistry& r) {
    // Setters that need a conversion are registered through the kvc_ functions, which turn a
    // generic value into the field's type; members that already take or return a fitting type are
    // exposed directly.
    r.def<FLPurchaseVLAPItem, OBObject>("FLPurchaseVLAPItem")
        .adopts("OBSecureCoding")
        .classMethod("item", &FLPurchaseVLAPItem::item)
        .classMethod("itemWithItem:", &FLPurchaseVLAPItem::itemWithItem)
        .classMethod("supportsSecureCoding", &OBSecureCoding::supportsSecureCoding)
        .exposed("copy", &FLPurchaseVLAPItem::copy)
        .exposed("encodeWithCoder:", &FLPurchaseVLAPItem::encodeWithCoder)
        .exposed("initWithCoder:", &FLPurchaseVLAPItem::initWithCoder)
        .function("name", &kvc_getName)
        .function("setName:", &kvc_setName)
        .function("songalbum", &kvc_getAlbum)
        .function("setSongalbum:", &kvc_setAlbum)
        .function("songartist", &kvc_getArtist)
        .function("setSongartist:", &kvc_setArtist)
        .function("songalbumartist", &kvc_getAlbumArtist)
        .function("setSongalbumartist:", &kvc_setAlbumArtist)
        .exposed("itemID", &FLPurchaseVLAPItem::itemID)
        .function("setItemID:", &kvc_setItemID)
        .exposed("downloadStatus", &FLPurchaseVLAPItem::downloadStatus)
        .function("setDownloadStatus:", &kvc_setDownloadStatus)
        .exposed("containerItemID", &FLPurchaseVLAPItem::containerItemID)
        .function("setContainerItemID:", &kvc_setContainerItemID)
        .exposed("songalbumid", &FLPurchaseVLAPItem::songalbumid)
        .function("setSongalbumid:", &kvc_setAlbumID)
        .property("hasVideo", &FLPurchaseVLAPItem::hasVideo, &FLPurchaseVLAPItem::setHasVideo)
        .function("frozenInfo", &kvc_getFrozenInfo)
        .exposed("setFrozenInfo:", &FLPurchaseVLAPItem::setFrozenInfo)
        .function("mutableInfo", &kvc_getMutableInfo)
        .exposed("setMutableInfo:", &FLPurchaseVLAPItem::setMutableInfo)
        .function("additionalInfo", &kvc_getAdditionalInfo)
        .exposed("mediaKind", &FLPurchaseVLAPItem::mediaKind)
        .exposed("expectedDate", &FLPurchaseVLAPItem::expectedDate)
        .function("objectForKey:", &kvc_objectForKeyByName)
        .exposed("dictionaryRepresentation", &FLPurchaseVLAPItem::dictionaryRepresentation)
        .function("valueForUndefinedKey:", &kvc_objectForKeyByName)
        .function("setValue:forUndefinedKey:", +[](OBObject* o, OBSel, const OBValue& v, const std::string& key) {
            // Calls setUndefinedValue() and not setValue_forKey(), which hands listed field names
            // back to the runtime and could so end up here again without end.
            static_cast<FLPurchaseVLAPItem*>(o)->setUndefinedValue(v, key);
        })
        .factory([] { return Ref<OBObject>(FLPurchaseVLAPItem::item()); });
}
