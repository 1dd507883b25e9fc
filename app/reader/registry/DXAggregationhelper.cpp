/*
 * Fans each request for one book out over a list of member plug-ins and reduces their answers to
 * one. The synchronous calls share one loop, whose visitor decides when to stop: at the first
 * answer, at the first refusal, or not at all for changes that go to each member. The view
 * controller search can't use that loop because members answer through a completion, so it carries
 * an index from one member to the next. No helper is stored; the object keeps just the member
 * list, the URL and the options.
 */
#include "DXAggregationhelper.h"

#include "DXAggregationPlugin.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "DXPlugin.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(DXAggregationhelper);

namespace {

// An empty completion is dropped here, so callers needn't test it. The block captures copies,
// which keep the controller and error alive until it runs.
void completeOnMain(const DXViewControllerCompletion& completion, Ref<OBObject> viewController, Ref<OBError> error) {
    if (!completion) return;
    obDispatchAsync(obDispatchGetMainQueue(), [completion, viewController, error] { completion(viewController, error); });
}

// Domain and code must both match. A null error is no decline, so a member that gives neither
// controller nor error ends the search.
bool isDecline(const Ref<OBError>& error) {
    return error && error->domain() == AssetEngineErrorDomain && error->code() == kAssetEngineErrorNotThisPlugin;
}

}  // namespace

Ref<DXAggregationhelper> DXAggregationhelper::makeWithPlugins_forUrl_withOptions(
    std::shared_ptr<DXAggregationMembers> plugins, Ref<OBURL> url, OBDictionary options) {
    return adopt(new DXAggregationhelper(std::move(plugins), std::move(url), std::move(options)));
}

Ref<OBObject> DXAggregationhelper::memberHelper(OBObject* plugin) {
    DXPlugin* p = DXPlugin::of(plugin);
    return p ? p->helperForURL_withOptions(_url.get(), _options) : Ref<OBObject>();
}

// The loop runs over a snapshot, and the local reference holds the helper while it is visited.
// Plug-ins that give no usable helper are skipped without a call to the visitor.
void DXAggregationhelper::forEachMemberHelper(const std::function<bool(OBObject*, DXHelper&)>& visit) {
    for (const Ref<OBObject>& plugin : _plugins->snapshot()) {
        Ref<OBObject> helper = memberHelper(plugin.get());
        DXHelper* h = DXHelper::of(helper.get());
        if (h && visit(helper.get(), *h)) return;
    }
}

Ref<OBObject> DXAggregationhelper::helperCoverImage() {
    Ref<OBObject> image;
    // The assignment inside the return both stores the image and stops the loop once it is
    // non-null.
    forEachMemberHelper([&](OBObject*, DXHelper& h) { return bool(image = h.helperCoverImage()); });
    return image;
}

OBValue DXAggregationhelper::helperMetadataForKey(const std::string& key) {
    OBValue value;
    forEachMemberHelper([&](OBObject*, DXHelper& h) {
        value = h.helperMetadataForKey(key);
        return !value.isNull();
    });
    return value;
}

void DXAggregationhelper::setMetadata_forKey(const OBValue& value, const std::string& key) {
    static const OBSel sel = obSel("setMetadata:forKey:");
    forEachMemberHelper([&](OBObject* helper, DXHelper& h) {
        if (obRespondsToSelector(helper, sel)) h.setMetadata_forKey(value, key);
        // False keeps the loop going, so each member that responds gets the value.
        return false;
    });
}

void DXAggregationhelper::helperDeletePersistentCache() {
    forEachMemberHelper([](OBObject*, DXHelper& h) {
        h.helperDeletePersistentCache();
        return false;
    });
}

void DXAggregationhelper::helperUpdateCachedURLTo(OBURL* url) {
    forEachMemberHelper([url](OBObject*, DXHelper& h) {
        h.helperUpdateCachedURLTo(url);
        return false;
    });
}

Ref<OBObject> DXAggregationhelper::annotationProvider() {
    static const OBSel sel = obSel("annotationProvider");
    Ref<OBObject> provider;
    forEachMemberHelper([&](OBObject* helper, DXHelper& h) {
        if (obRespondsToSelector(helper, sel)) provider = h.annotationProvider();
        return bool(provider);
    });
    return provider;
}

bool DXAggregationhelper::acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
    OBObject* provider, const std::string& version, const std::string& assetID, OBURL* url) {
    static const OBSel sel = obSel(kDXHelperAcknowledgeMergeSelector);
    // True stands when no member responds. With answers true, false, true the second ends the
    // loop, the third member isn't asked and the result is false.
    bool merge = true;
    forEachMemberHelper([&](OBObject* helper, DXHelper& h) {
        if (!obRespondsToSelector(helper, sel)) return false;
        merge = h.acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
            provider, version, assetID, url);
        return !merge;
    });
    return merge;
}

void DXAggregationhelper::helperViewControllerWithOptions_completion(const OBDictionary&,
                                                                     DXViewControllerCompletion completion) {
    // The member is asked with the options the helper was made with.
    viewControllerFromPluginIndex_withCompletion(0, std::move(completion));
}

void DXAggregationhelper::viewControllerFromPluginIndex_withCompletion(int32_t index,
                                                                       DXViewControllerCompletion completion) {
    const std::vector<Ref<OBObject>> plugins = _plugins->snapshot();
    const size_t count = plugins.size();
    // A member that gives no helper is passed over, as every other call of the aggregation does.
    Ref<OBObject> helper;
    DXHelper* h = nullptr;
    // The increment also runs after the member that gave a helper. From 0, if member 0 gives none
    // and member 1 does, the loop ends with index 2 and the decrement below restores 1.
    for (; index >= 0 && size_t(index) < count && !h; ++index) {
        helper = memberHelper(plugins[size_t(index)].get());
        h = DXHelper::of(helper.get());
    }
    --index;  // the member asked
    if (!h) {
        // Reached for a negative index, one past the end, or when no member from the index on
        // gives a helper.
        completeOnMain(completion, nullptr,
                       OBError::make(std::string(AssetEngineErrorDomain), kAssetEngineErrorNoPluginLeft, OBDictionary()));
        return;
    }
    // The pending block keeps this helper and the completion alive while the member works.
    Ref<DXAggregationhelper> self(this);
    h->helperViewControllerWithOptions_completion(
        _options, [self, helper, index, count, completion](Ref<OBObject> viewController, Ref<OBError> error) {
            // A controller outranks an error delivered with it, so the caller never gets both.
            if (viewController) error = nullptr;
            // Only a decline with a further index moves on; other errors end the search. With two
            // members, a decline at index 1 fails 2 < 2, so that member's own error reaches the
            // caller.
            if (!viewController && isDecline(error) && size_t(index) + 1 < count) {
                self->viewControllerFromPluginIndex_withCompletion(index + 1, completion);
                return;
            }
            completeOnMain(completion, viewController, error);
        });
}

// The three messages that member helpers are tested for are exposed under the same names, so an
// aggregation can itself be asked for them.
void DXAggregationhelper::obRegister(OBRegistry& r) {
    r.def<DXAggregationhelper, OBObject>("DXAggregationhelper")
        .factory(nullptr)
        .adopts("DXHelper")
        .exposed("setMetadata:forKey:", &DXAggregationhelper::setMetadata_forKey)
        .exposed("annotationProvider", &DXAggregationhelper::annotationProvider)
        .exposed(kDXHelperAcknowledgeMergeSelector,
                 &DXAggregationhelper::
                     acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL)
        .exposed("viewControllerFromPluginIndex:withCompletion:",
                 &DXAggregationhelper::viewControllerFromPluginIndex_withCompletion);
}
