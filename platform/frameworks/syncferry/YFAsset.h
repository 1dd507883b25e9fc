#pragma once
// One transfer from the desktop, as the desktop reports it.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;

class YFAsset : public OBObject {
public:
    // From the wire's dictionary; null when it lacks an identifier or a data class.
    static Ref<YFAsset> makeWithDictionary(const OBDictionary& d);

    const std::string& identifier() const noexcept { return _identifier; }
    const std::string& prettyName() const noexcept { return _prettyName; }
    const std::string& dataclass() const noexcept { return _dataclass; }
    const std::string& assetType() const noexcept { return _assetType; }
    float downloadProgress() const noexcept { return _downloadProgress; }
    uint64_t totalBytes() const noexcept { return _totalBytes; }
    Ref<OBURL> icon() const;
    // The store information: {"storeItemIdentifier": number}, empty without one.
    OBDictionary storeInfo() const;

    static void obRegister(OBRegistry&);

private:
    YFAsset() = default;
    std::string _identifier, _prettyName, _dataclass, _assetType, _iconPath;
    float _downloadProgress = 0;
    uint64_t _totalBytes = 0;
    std::optional<int64_t> _storeItemIdentifier;
};
