#pragma once
// The per-book helper the textbook plug-in hands out for a book URL (or for an
// author proof): cover, metadata, cache and the reader's view controller. The
// book's descriptions are fetched from the plug-in on first use and kept.

#include "app/reader/registry/DXHelper.h"
#include "app/textbook/model/HXBookDescription.h"

#include <mutex>

class HXDXHelper : public OBObject, public DXHelper {
public:
    // "initWithURL:withOptions:"
    static Ref<HXDXHelper> makeWithURL_withOptions(Ref<OBURL> url, OBDictionary options);
    // "initWithProofingHelper:": no URL, no options.
    static Ref<HXDXHelper> makeWithProofingHelper(Ref<OBObject> proof);

    // The stored URL, else the proof's asset URL (then kept).
    Ref<OBURL> url();
    const OBDictionary& options() const noexcept { return _options; }
    const Ref<OBObject>& proofingHelper() const noexcept { return _proofingHelper; }
    Ref<HXBookDescription> bookDescription();
    Ref<OBObject> bookCoverDescription();

    Ref<OBObject> helperCoverImage() override;
    OBValue helperMetadataForKey(const std::string& key) override;
    void helperDeletePersistentCache() override;
    void helperUpdateCachedURLTo(OBURL*) override {}
    Ref<OBObject> helperViewControllerWithOptions_error(const OBDictionary& options, Ref<OBError>* error);
    void helperViewControllerWithOptions_completion(const OBDictionary& options, DXViewControllerCompletion completion) override;
    Ref<OBObject> helperViewController();
    bool acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
        OBObject* provider, const std::string& version, const std::string& assetID, OBURL* url) override;
    // Hands the mismatch to the annotation serialisation manager ("HXAnnotationSerializationManager");
    // always NO.
    bool acknowledgeAnnotationProvider_willMergeAnnotationsWithAssetVersionMismatch_assetID_assetURL(
        OBObject* provider, const std::string& version, const std::string& assetID, OBURL* url);

    static void obRegister(OBRegistry&);

private:
    HXDXHelper() = default;
    std::string libraryString(const std::string& key);

    std::mutex _lock;
    Ref<OBURL> _url;
    OBDictionary _options;
    Ref<OBObject> _proofingHelper;
    Ref<HXBookDescription> _bookDescription;
    Ref<OBObject> _coverDescription;
};
