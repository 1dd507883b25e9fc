/*
 * Keeps a textbook's URL, identifier and type, and answers questions about the book from them. The
 * three values are set at construction; author, title, genre, store identifier and the sample flag
 * are not stored but read from the library's entry for the URL, which entry() asks for again on
 * each call. storeUrl() goes one step further and hands the store identifier to the store's
 * controller, reached by selector name. obRegister() publishes the same methods to callers that
 * work by name.
 */
#include "HXAsset.h"

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(HXAsset);

// The other two factories end here, so a change to how a record is built belongs in this one.
Ref<HXAsset> HXAsset::assetWithURL_assetID_type(Ref<OBURL> url, std::string assetID, std::string type) {
    return adopt(new HXAsset(std::move(url), std::move(assetID), std::move(type)));
}

Ref<HXAsset> HXAsset::assetWithURL_assetID(Ref<OBURL> url, std::string assetID) {
    return assetWithURL_assetID_type(std::move(url), std::move(assetID), std::string(HXAssetTextbookType));
}

// The source's own type is dropped. A copy of an asset typed "application/pdf" is typed
// "application/folians", so asset_isSameAsAsset() answers false for that source and its copy.
Ref<HXAsset> HXAsset::assetWithAsset(OBObject* asset) {
    DXAssetProtocol* other = DXAssetProtocol::of(asset);
    return other ? assetWithURL_assetID(other->url(), other->assetID()) : nullptr;
}

// The URL takes no part, so a book found at another path is still the same asset. An object
// without the asset protocol matches nothing, not even itself.
bool HXAsset::asset_isSameAsAsset(OBObject* a, OBObject* b) {
    DXAssetProtocol *first = DXAssetProtocol::of(a), *second = DXAssetProtocol::of(b);
    return first && second && first->assetType() == second->assetType() && first->assetID() == second->assetID();
}

bool HXAsset::isEpub() const {
    std::string extension = _url ? _url->pathExtension() : std::string();
    // tolower needs a value in the unsigned char range, hence the lambda's parameter type;
    // "X.EPUB" gives "epub" and passes.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "epub";
}

OBValue HXAsset::entry() const { return HXBookDescription::libraryEntryForURL(_url.get()); }

std::string HXAsset::author() const { return VXLibraryPlist::authorFromPlistEntry(entry()); }
std::string HXAsset::title() const { return VXLibraryPlist::titleFromPlistEntry(entry()); }
std::string HXAsset::storeID() const { return VXLibraryPlist::storeIdFromPlistEntry(entry()); }
std::string HXAsset::genre() const { return VXLibraryPlist::genreFromPlistEntry(entry()); }

bool HXAsset::isSample() const {
    const OBValue found = entry();
    return !found.isNull() && VXLibraryPlist::isSampleFromPlistEntry(found).boolValue();
}

bool HXAsset::isManagedBook() const { return VXLibraryPlist::isManagedBookFromURL(_url.get()); }

// Returns null as soon as one link is absent: the identifier, the store manager, its controller or
// either selector. Each object is asked whether it answers a selector before that selector is
// sent.
Ref<OBURL> HXAsset::storeUrl() const {
    static const OBSel controllerSel = obSel("clientApplicationController"), urlSel = obSel("bookUrlForStoreId:");
    const std::string id = storeID();
    Ref<OBObject> store = DXAssetEngine::storeMgr();
    if (id.empty() || !store || !obRespondsToSelector(store.get(), controllerSel)) return nullptr;
    Ref<OBObject> controller = obSend<Ref<OBObject>>(store.get(), controllerSel);
    if (!controller || !obRespondsToSelector(controller.get(), urlSel)) return nullptr;
    return obSend<Ref<OBURL>>(controller.get(), urlSel, id);
}

void HXAsset::obRegister(OBRegistry& r) {
    using C = HXAsset;
    r.def<C, OBObject>("HXAsset")
        .factory(nullptr)
        .adopts("DXAsset")
        .classMethod("assetWithURL:assetID:type:", &C::assetWithURL_assetID_type)
        .classMethod("assetWithURL:assetID:", &C::assetWithURL_assetID)
        .classMethod("assetWithAsset:", &C::assetWithAsset)
        .classMethod("asset:isSameAsAsset:", &C::asset_isSameAsAsset)
        .exposed("assetType", &C::assetType)
        .exposed("assetID", &C::assetID)
        .exposed("url", &C::url)
        .exposed("isEpub", &C::isEpub)
        .exposed("author", &C::author)
        .exposed("title", &C::title)
        .exposed("storeID", &C::storeID)
        .exposed("genre", &C::genre)
        .exposed("isSample", &C::isSample)
        .exposed("isManagedBook", &C::isManagedBook)
        .exposed("storeUrl", &C::storeUrl);
}
