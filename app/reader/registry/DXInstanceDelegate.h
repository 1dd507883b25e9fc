#pragma once
// What a plug-in answers so that the generic helper can forward each helper
// call to it, with the helper and the book's URL. In the runtime the protocol
// is "DXInstanceDelegate"; an adopter registers the optional messages it answers.

#include "DXHelper.h"

class DXInstanceDelegate {
public:
    virtual ~DXInstanceDelegate() = default;

    virtual Ref<OBObject> helper_coverImageForURL(OBObject* helper, OBURL* url) = 0;
    virtual OBValue helper_metadataForKey_forURL(OBObject* helper, const std::string& key, OBURL* url) = 0;
    virtual void helper_deletePersistentCacheForURL(OBObject* helper, OBURL* url) = 0;
    virtual void helper_updateCachedURLFrom_to(OBObject* helper, OBURL* from, OBURL* to) = 0;
    virtual void helper_viewControllerWithOptions_completion(OBObject* helper, const OBDictionary& options,
                                                             DXViewControllerCompletion completion) = 0;

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual void helper_setMetadata_forKey_forURL(OBObject*, const OBValue&, const std::string&, OBURL*) {}
    virtual Ref<OBObject> helper_annotationProviderForURL(OBObject*, OBURL*) { return {}; }
    virtual Ref<OBObject> helper_viewControllerForURL_error(OBObject*, OBURL*, Ref<OBError>*) { return {}; }

    static DXInstanceDelegate* of(OBObject* object) { return dynamic_cast<DXInstanceDelegate*>(object); }
};
