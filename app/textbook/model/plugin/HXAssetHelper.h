#pragma once
// The asset helper of a textbook or of an author proof: the asset and its cover
// art; no sync keys, no annotations, no location.

#include "app/reader/registry/DXAssetHelper.h"
#include "app/textbook/model/HXBookDescription.h"

class HXAssetHelper : public OBObject, public DXAssetHelper {
public:
    // "initWithBookDescription:bookCoverDescription:" (the cover description is "HXBookCoverDescription")
    static Ref<HXAssetHelper> makeWithBookDescription_bookCoverDescription(Ref<HXBookDescription> book, Ref<OBObject> cover);
    // "initWithProofingHelper:" (an "HXProofingHelper")
    static Ref<HXAssetHelper> makeWithProofingHelper(Ref<OBObject> proof);

    Ref<OBObject> asset() override;
    uint64_t coverArtSources() override;
    Ref<OBObject> coverArtForSize_source_options(double, double, int32_t, int32_t) override;
    bool needsImport() override { return false; }
    bool canImport() override { return true; }
    bool coverArtSerializable() override { return true; }
    Ref<OBObject> genericCoverArtForSize(double, double) override { return {}; }
    Ref<OBObject> currentLocation() override { return {}; }
    void setCurrentLocation(OBObject*) override {}
    std::vector<std::string> syncKeys() override { return {}; }
    std::vector<std::string> liteSyncKeys() override { return {}; }
    std::vector<std::string> dirtySyncKeys() override { return {}; }
    OBValue metadataForKey(const std::string&) override { return {}; }
    OBValue valueForSyncKey_extendedInfoOnly(const std::string&, bool) override { return {}; }
    bool mergeValue_forSyncKey(const OBValue&, const std::string&) override { return false; }
    bool purgeCache() override { return false; }
    bool purgeAsset() override { return false; }
    uint64_t numberOfSectionsForAnnotations() override { return 0; }
    uint64_t numberOfAnnotationsInSection_withType(uint64_t, int32_t) override { return 0; }
    OBArray annotationsInSection_withType_sortedBy_ascending_range(uint64_t, int32_t, int32_t, bool, uint64_t,
                                                                   uint64_t) override {
        return {};
    }

    // Shared with the per-book helper: a string, URL or image the cover and proof objects answer by name.
    static std::string stringOf(OBObject* object, const char* selector);
    static Ref<OBObject> imageAtURLOf(OBObject* object, const char* selector);

    static void obRegister(OBRegistry&);

private:
    HXAssetHelper() = default;
    Ref<HXBookDescription> _bookDescription;
    Ref<OBObject> _coverDescription;
    Ref<OBObject> _proofingHelper;
};
