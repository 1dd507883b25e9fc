/*
 * Builds in-memory plug-ins and merge helpers whose answers a test sets through public fields and
 * whose calls it counts. A test makes a TPlugin, fills in its fields and lets the code under test
 * ask it for a helper. The generic helper gets the plug-in as its delegate, so cover, metadata and
 * view controller requests come back to the same object. The merge helper holds the plug-in too,
 * and reads its answer and bumps its counter there. The counters are atomic but the other fields
 * have no lock, so set those before other threads use the plug-in.
 */
#pragma once
// Fake reader plug-ins for the registry's tests: each claims the extensions,
// schemes and asset type it is given and hands out the real generic helper
// (or, when asked, a helper of its own that answers the merge question).

#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "DXHelper.h"
#include "DXInstanceDelegate.h"
#include "DXPlugin.h"
#include "DXPluginDelegateInstance.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace registrytest {

// How a fake plug-in answers for the reader view controller.
struct Answer {
    // The two settings are independent. The defaults give a controller and a null error; false
    // with code 1005 gives a null controller and an error 1005; true with a nonzero code gives
    // both at once.
    bool viewController = true;
    int64_t code = 0;  // 0: no error
    std::string domain = std::string(AssetEngineErrorDomain);
};

// Plays two parts: the plug-in that is asked for a helper, and the delegate that helper calls
// back.
class TPlugin : public OBObject, public DXPlugin, public DXInstanceDelegate {
public:
    std::string type;
    std::vector<std::string> extensions, schemes;
    Answer answer;
    Ref<OBObject> cover;
    std::map<std::string, OBValue> metadata;
    // Has three states: unset gives the generic helper, while false still gives a TMergeHelper,
    // one that answers no.
    std::optional<bool> mergeAnswer;  // set: hands out its own helper answering the merge question
    // Wins over mergeAnswer, because helperForURL_withOptions tests it first.
    bool givesNoHelper = false;       // a plug-in that cannot open the URL at all
    std::atomic<int> viewControllerAsks{0}, prewarms{0}, mergeAsks{0};
    // A plain object is enough, since a test can compare it by identity. The leading :: is needed
    // because the static make below hides the free function inside this class.
    Ref<OBObject> viewController = ::make<OBObject>();
    std::string name;

    static Ref<TPlugin> make(std::string name, std::string type, std::vector<std::string> extensions,
                             std::vector<std::string> schemes = {}) {
        // The initializer of a local static runs once, even with several threads calling, so the
        // class is registered before the first instance exists and not again after that.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPlugin, OBObject>("TRegistryPlugin")
                .factory(nullptr)
                .adopts("DXPlugin")
                .adopts("DXInstanceDelegate")
                .exposed("prewarmSharedResources", &TPlugin::prewarmSharedResources)
                .exposed("helper:setMetadata:forKey:forURL:", &TPlugin::helper_setMetadata_forKey_forURL);
            return true;
        }();
        (void)once;
        Ref<TPlugin> p = adopt(new TPlugin());
        p->name = std::move(name);
        p->type = std::move(type);
        p->extensions = std::move(extensions);
        p->schemes = std::move(schemes);
        return p;
    }

    std::string associatedAssetType() override { return type; }
    std::vector<std::string> supportedFileExtensions() override { return extensions; }
    std::vector<std::string> supportedUrlSchemes() override { return schemes; }
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary&) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return {}; }
    Ref<OBObject> sharedAnnotationProvider() override { return {}; }
    void setSharedAnnotationProvider(Ref<OBObject>) override {}
    void prewarmSharedResources() override { ++prewarms; }

    Ref<OBObject> helper_coverImageForURL(OBObject*, OBURL*) override { return cover; }
    OBValue helper_metadataForKey_forURL(OBObject*, const std::string& key, OBURL*) override {
        // find rather than operator[], so that asking for an unknown key answers an empty value
        // and does not add an entry.
        auto it = metadata.find(key);
        return it == metadata.end() ? OBValue() : it->second;
    }
    void helper_deletePersistentCacheForURL(OBObject*, OBURL*) override {}
    void helper_updateCachedURLFrom_to(OBObject*, OBURL*, OBURL*) override {}
    void helper_setMetadata_forKey_forURL(OBObject*, const OBValue& value, const std::string& key, OBURL*) override {
        metadata[key] = value;
    }
    // Answers from a worker thread, as a reader that loads its book would.
    void helper_viewControllerWithOptions_completion(OBObject*, const OBDictionary&,
                                                     DXViewControllerCompletion completion) override {
        // Counted on the calling thread, so the count is already up when this returns, though the
        // completion may not have run yet.
        ++viewControllerAsks;
        Ref<OBObject> vc = answer.viewController ? viewController : nullptr;
        Ref<OBError> error = answer.code ? OBError::make(answer.domain, answer.code, OBDictionary()) : nullptr;
        // The controller and error were picked above and are captured by value, so a test may
        // change answer afterwards without affecting a completion still in flight.
        obDispatchAsync(obDispatchGetGlobalQueue(), [completion, vc, error] { completion(vc, error); });
    }

private:
    // Private, so that make, which registers the class first, is the way to get an instance.
    TPlugin() = default;
};

// A helper of its own, for the merge question the generic helper does not answer.
class TMergeHelper : public OBObject, public DXHelper {
public:
    // Keeps the plug-in alive as long as the helper. The plug-in stores no reference back, so
    // there is no cycle.
    Ref<TPlugin> plugin;
    static Ref<TMergeHelper> make(Ref<TPlugin> plugin) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TMergeHelper, OBObject>("TRegistryMergeHelper")
                .factory(nullptr)
                .adopts("DXHelper")
                .exposed(kDXHelperAcknowledgeMergeSelector,
                         &TMergeHelper::
                             acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL);
            return true;
        }();
        (void)once;
        Ref<TMergeHelper> h = adopt(new TMergeHelper());
        h->plugin = std::move(plugin);
        return h;
    }
    Ref<OBObject> helperCoverImage() override { return {}; }
    void helperViewControllerWithOptions_completion(const OBDictionary&, DXViewControllerCompletion) override {}
    OBValue helperMetadataForKey(const std::string&) override { return {}; }
    void helperDeletePersistentCache() override {}
    void helperUpdateCachedURLTo(OBURL*) override {}
    bool acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
        OBObject*, const std::string&, const std::string&, OBURL*) override {
        ++plugin->mergeAsks;
        // Read without a check: helperForURL_withOptions makes this helper only when mergeAnswer
        // is set, and it must stay set while the helper is in use.
        return *plugin->mergeAnswer;
    }

private:
    TMergeHelper() = default;
};

// Defined down here because it needs the complete TMergeHelper. A new helper is made for each call
// that gets one.
inline Ref<OBObject> TPlugin::helperForURL_withOptions(OBURL* url, const OBDictionary&) {
    if (givesNoHelper) return {};
    if (mergeAnswer) return TMergeHelper::make(Ref<TPlugin>(this));
    return DXPluginDelegateInstance::makeWithDelegate_forURL(Ref<OBObject>(this), Ref<OBURL>(url));
}

}  // namespace registrytest
