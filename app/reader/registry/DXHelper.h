#pragma once
// The helper of one book: its cover, metadata, cache and reader view
// controller. In the runtime the protocol is "DXHelper"; an adopter registers
// the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBError;
class OBURL;

// The reader view controller (a "DXAssetViewController"), or none and an error.
using DXViewControllerCompletion = std::function<void(Ref<OBObject> viewController, Ref<OBError> error)>;

class DXHelper {
public:
    virtual ~DXHelper() = default;

    virtual Ref<OBObject> helperCoverImage() = 0;
    virtual void helperViewControllerWithOptions_completion(const OBDictionary& options,
                                                            DXViewControllerCompletion completion) = 0;
    virtual OBValue helperMetadataForKey(const std::string& key) = 0;  // null when none
    virtual void helperDeletePersistentCache() = 0;
    virtual void helperUpdateCachedURLTo(OBURL* url) = 0;

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual void setMetadata_forKey(const OBValue&, const std::string&) {}  // "setMetadata:forKey:"
    virtual std::string assetType() { return {}; }                          // "assetType"
    // "acknowledgeAnnotationProvider:willMergeAnnotationsWithAssertVersionMismatch:assetID:assetURL:"
    virtual bool acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
        OBObject*, const std::string&, const std::string&, OBURL*) {
        return true;
    }
    virtual Ref<OBObject> helperMinifiedController() { return {}; }  // "helperMinifiedController"
    virtual Ref<OBObject> annotationProvider() { return {}; }        // "annotationProvider"

    static DXHelper* of(OBObject* object) { return dynamic_cast<DXHelper*>(object); }
};

inline constexpr const char* kDXHelperAcknowledgeMergeSelector =
    "acknowledgeAnnotationProvider:willMergeAnnotationsWithAssertVersionMismatch:assetID:assetURL:";
