#pragma once
// A textbook's asset record: where the book lies, its identifier and its type,
// and what the library's entry says of it (author, title, store identifier…).

#include "app/reader/registry/DXAssetProtocol.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view HXAssetTextbookType = "application/folians";

class HXAsset : public OBObject, public DXAssetProtocol {
public:
    // "initWithURL:assetID:type:" and "initWithURL:assetID:" (the textbook type).
    static Ref<HXAsset> assetWithURL_assetID_type(Ref<OBURL> url, std::string assetID, std::string type);
    static Ref<HXAsset> assetWithURL_assetID(Ref<OBURL> url, std::string assetID);
    // The URL and identifier of any asset, with the textbook type; none for an object adopting no asset.
    static Ref<HXAsset> assetWithAsset(OBObject* asset);
    // Both present, the same type and the same identifier.
    static bool asset_isSameAsAsset(OBObject* a, OBObject* b);

    std::string assetType() override { return _assetType; }
    std::string assetID() override { return _assetID; }
    Ref<OBURL> url() override { return _url; }
    bool isEpub() const;

    // The library's answers; none (or NO) without an entry.
    std::string author() const;
    std::string title() const;
    std::string storeID() const;
    std::string genre() const;
    bool isSample() const;
    bool isManagedBook() const;
    // The store controller's "bookUrlForStoreId:" for the store identifier.
    Ref<OBURL> storeUrl() const;

    static void obRegister(OBRegistry&);

private:
    HXAsset(Ref<OBURL> url, std::string assetID, std::string type)
        : _url(std::move(url)), _assetID(std::move(assetID)), _assetType(std::move(type)) {}
    OBValue entry() const;

    Ref<OBURL> _url;
    std::string _assetID;
    std::string _assetType;
};
