/*
 * Presents a textbook, or an author proof, to the library as one kind of asset helper. Each
 * factory fills its own fields and leaves the others null, and the methods choose their source by
 * what is present. The cover and proofing objects are held as plain objects and asked by selector
 * name through stringOf() and imageAtURLOf(), which turn a null object or an unanswered selector
 * into an empty result, so the callers need no checks of their own.
 */
#include "HXAssetHelper.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXBookInfoAssetPlugin.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(HXAssetHelper);

Ref<HXAssetHelper> HXAssetHelper::makeWithBookDescription_bookCoverDescription(Ref<HXBookDescription> book,
                                                                               Ref<OBObject> cover) {
    Ref<HXAssetHelper> helper = adopt(new HXAssetHelper());
    helper->_bookDescription = std::move(book);
    helper->_coverDescription = std::move(cover);
    return helper;
}

Ref<HXAssetHelper> HXAssetHelper::makeWithProofingHelper(Ref<OBObject> proof) {
    Ref<HXAssetHelper> helper = adopt(new HXAssetHelper());
    helper->_proofingHelper = std::move(proof);
    return helper;
}

// An empty result has three possible causes that callers can't tell apart: no object, no such
// selector, or an empty answer.
std::string HXAssetHelper::stringOf(OBObject* object, const char* selector) {
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) ? obSend<std::string>(object, sel) : std::string();
}

// The selector must return a URL, because the reply is read as one; the image is then loaded from
// that URL's path.
Ref<OBObject> HXAssetHelper::imageAtURLOf(OBObject* object, const char* selector) {
    const OBSel sel = obSel(selector);
    if (!object || !obRespondsToSelector(object, sel)) return {};
    Ref<OBURL> url = obSend<Ref<OBURL>>(object, sel);
    return url ? Ref<OBObject>(DXBookInfoAssetPlugin::coverImageWithContentsOfFile(url->path())) : nullptr;
}

// The book description comes first; the proofing object is asked only when there is none.
Ref<OBObject> HXAssetHelper::asset() {
    if (_bookDescription) return _bookDescription->asset();
    static const OBSel assetSel = obSel("asset");
    return _proofingHelper && obRespondsToSelector(_proofingHelper.get(), assetSel)
               ? obSend<Ref<OBObject>>(_proofingHelper.get(), assetSel)
               : nullptr;
}

// The answer is 0 or 1, never a count of both. A cover description whose href was refused answers
// "", so without a proof the result is 0.
uint64_t HXAssetHelper::coverArtSources() {
    if (!stringOf(_coverDescription.get(), "embeddedArtHref").empty()) return 1;
    return stringOf(_proofingHelper.get(), "coverImagePath").empty() ? 0 : 1;
}

// The size, source and options are ignored. A non-empty "coverImagePath" only settles which object
// is asked; the picture itself comes from that object's "embeddedArtURL".
Ref<OBObject> HXAssetHelper::coverArtForSize_source_options(double, double, int32_t, int32_t) {
    if (!stringOf(_proofingHelper.get(), "coverImagePath").empty())
        return imageAtURLOf(_proofingHelper.get(), "embeddedArtURL");
    return imageAtURLOf(_coverDescription.get(), "embeddedArtURL");
}

void HXAssetHelper::obRegister(OBRegistry& r) {
    using C = HXAssetHelper;
    r.def<C, OBObject>("HXAssetHelper")
        .factory(nullptr)
        .adopts("DXAssetHelper")
        .exposed("asset", &C::asset)
        .exposed("coverArtSources", &C::coverArtSources)
        .exposed("coverArtForSize:source:options:", &C::coverArtForSize_source_options)
        .exposed("needsImport", &C::needsImport)
        .exposed("canImport", &C::canImport)
        .exposed("coverArtSerializable", &C::coverArtSerializable)
        .exposed("genericCoverArtForSize:", &C::genericCoverArtForSize)
        .property("currentLocation", &C::currentLocation, &C::setCurrentLocation)
        .exposed("syncKeys", &C::syncKeys)
        .exposed("liteSyncKeys", &C::liteSyncKeys)
        .exposed("dirtySyncKeys", &C::dirtySyncKeys)
        .exposed("metadataForKey:", &C::metadataForKey)
        .exposed("valueForSyncKey:extendedInfoOnly:", &C::valueForSyncKey_extendedInfoOnly)
        .exposed("mergeValue:forSyncKey:", &C::mergeValue_forSyncKey)
        .exposed("purgeCache", &C::purgeCache)
        .exposed("purgeAsset", &C::purgeAsset)
        .exposed("numberOfSectionsForAnnotations", &C::numberOfSectionsForAnnotations)
        .exposed("numberOfAnnotationsInSection:withType:", &C::numberOfAnnotationsInSection_withType);
}
