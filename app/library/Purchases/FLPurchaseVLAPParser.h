#pragma once
// Turns a whole purchase-history response (one tagged entry: a code naming
// the response kind, a length, the body) into values: dictionaries keyed by the
// vocabulary's key strings, arrays, item records and numbers. A parse failure
// is never an error: the caller sees a missing result or missing keys. No byte
// outside the entry being handled is read, and the body is parsed in place.
//
// The parser holds no state and may be used from any thread at once.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class FLPurchaseVLAPItem;
class OBRegistry;

// Where a typed value goes: a dictionary being built, or an item record.
class FLVLAPTarget {
public:
    FLVLAPTarget(OBDictionary& dictionary) : _dictionary(&dictionary) {}  // NOLINT: either target stands in
    FLVLAPTarget(FLPurchaseVLAPItem* item) : _item(item) {}               // NOLINT

    // Sets the object for the key (an item: into its info); null removes it.
    void setObject(std::string_view key, OBValue value) const;
    // Key-value setting: the same on a dictionary; on an item a key that names
    // one of its fields sets the field.
    void setValue(std::string_view key, OBValue value) const;

private:
    OBDictionary* _dictionary = nullptr;
    FLPurchaseVLAPItem* _item = nullptr;
};

class FLPurchaseVLAPParser : public OBObject {
public:
    static FLPurchaseVLAPParser* sharedInstance();

    // The parsed response, or null when the data is shorter than a header or
    // its declared length runs past the bytes; bytes after the body are ignored.
    static OBValue decodeData(const OBData& data);
    static OBValue decodeData(const uint8_t* bytes, size_t length);
    // Blanks removed, pairs of hexadecimal digits as bytes (an odd last digit is dropped).
    static OBValue decodeHexString(std::string_view text);

    OBValue processResponseCode_bytes_count(uint32_t code, const uint8_t* bytes, size_t count) const;

    // One per body kind, each over a container's value.
    OBDictionary parseServerInfo_count(const uint8_t* bytes, size_t count) const;
    OBValue parseLogin_count(const uint8_t* bytes, size_t count) const;  // a number, or null
    OBValue parseError_count(const uint8_t* bytes, size_t count) const;  // a dictionary, or null
    OBDictionary parseListingHeader_count(const uint8_t* bytes, size_t count) const;
    OBArray parseListingCollection_count_capacity(const uint8_t* bytes, size_t count, size_t capacity) const;
    Ref<FLPurchaseVLAPItem> parseListingItem_count(const uint8_t* bytes, size_t count) const;
    OBArray parseDeletedIDsList_count(const uint8_t* bytes, size_t count) const;
    OBArray parseBrowseResults_count(const uint8_t* bytes, size_t count) const;
    // Key/value pairs ('mdky', 'mdvl') set on the target.
    void parseDict_size_intoDict(const uint8_t* bytes, size_t size, FLVLAPTarget target) const;
    OBArray processFlavors_size(const uint8_t* bytes, size_t size) const;
    OBDictionary processFlavor_size(const uint8_t* bytes, size_t size) const;
    // An embedded property list, or null.
    OBValue processXMLContent_count(const uint8_t* bytes, size_t count) const;
    OBArray parseMACAddressListing_count(const uint8_t* bytes, size_t count) const;
    OBArray parseContentCodes_count(const uint8_t* bytes, size_t count) const;
    // The remote-control responses.
    OBArray parseGetSpeakersResponse_count(const uint8_t* bytes, size_t count) const;
    OBDictionary parseControlPromptResponse_count(const uint8_t* bytes, size_t count) const;
    OBDictionary parseControlPromptCollection_count(const uint8_t* bytes, size_t count) const;
    OBDictionary parsePropertyResponse_count(const uint8_t* bytes, size_t count) const;

    // Called for every code a walk does not know; the walk goes on.
    void unknownCode_bytes_size(uint32_t code, const uint8_t* bytes, size_t size) const;

    // Value helpers.
    static std::optional<std::string> parseUTF8String_length(const uint8_t* bytes, size_t length);
    static std::optional<std::string> parseUnicodeCharacter_count(const uint8_t* bytes, size_t count);
    static uint64_t SwapInt64BigToHost_size(const uint8_t* bytes, size_t size);

    // The typed setters: each stores only a value its width can carry.
    static void setBool_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setSInt8_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setUInt8_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setSInt16_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setUInt16_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setDate_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setUInt32_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setFloat32_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setUInt64_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);
    static void setString_size_inDict_forKey(const uint8_t* bytes, size_t size, FLVLAPTarget target, std::string_view key);

    static void obRegister(OBRegistry&);

private:
    FLPurchaseVLAPParser() = default;
    void parseItemEntry(FLPurchaseVLAPItem* item, uint32_t code, const uint8_t* value, size_t length,
                        uint16_t& valueType) const;
};

// The keys this system chose for entries the vocabulary names only by role.
inline constexpr std::string_view FLVLAPRemoteControlProtocolVersionKey = "remoteControlProtocolVersion";     // 'capr'
inline constexpr std::string_view FLVLAPMediaControlProtocolVersionKey = "mediaControlProtocolVersion";       // 'cmpr'
inline constexpr std::string_view FLVLAPRemoteControlExtensionsKey = "remoteControlExtensions";               // 'ceSX'
inline constexpr std::string_view FLVLAPSupportsNetworkSourcesUpdatesKey = "supportsNetworkSourcesUpdates";   // 'cmsb'
inline constexpr std::string_view FLVLAPNetworkSourcesRevisionKey = "networkSourcesRevision";                 // 'cmbr'
