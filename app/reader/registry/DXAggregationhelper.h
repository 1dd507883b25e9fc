#pragma once
// The helper of an aggregation: asks each member plug-in afresh for a helper
// of the book and takes the first answer. For the reader view controller a
// member declines with 1005 of "AssetEngineErrorDomain" and the next is tried.

#include "DXHelper.h"

#include "platform/core/OBURL.h"

#include <memory>

class DXAggregationMembers;

class DXAggregationhelper : public OBObject, public DXHelper {
public:
    // "initWithPlugins:forUrl:withOptions:"
    static Ref<DXAggregationhelper> makeWithPlugins_forUrl_withOptions(std::shared_ptr<DXAggregationMembers> plugins,
                                                                       Ref<OBURL> url, OBDictionary options);

    Ref<OBObject> helperCoverImage() override;
    void helperViewControllerWithOptions_completion(const OBDictionary& options,
                                                    DXViewControllerCompletion completion) override;
    OBValue helperMetadataForKey(const std::string& key) override;
    void helperDeletePersistentCache() override;
    void helperUpdateCachedURLTo(OBURL* url) override;
    void setMetadata_forKey(const OBValue& value, const std::string& key) override;
    bool acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
        OBObject* provider, const std::string& version, const std::string& assetID, OBURL* url) override;
    Ref<OBObject> annotationProvider() override;

    // "viewControllerFromPluginIndex:withCompletion:": the completion always runs
    // later on the main queue; 1006 when no member is left at the index.
    void viewControllerFromPluginIndex_withCompletion(int32_t index, DXViewControllerCompletion completion);

    static void obRegister(OBRegistry&);

private:
    DXAggregationhelper(std::shared_ptr<DXAggregationMembers> plugins, Ref<OBURL> url, OBDictionary options)
        : _plugins(std::move(plugins)), _url(std::move(url)), _options(std::move(options)) {}

    // Each member's helper for the book, in order, until the visitor answers true.
    void forEachMemberHelper(const std::function<bool(OBObject* helper, DXHelper& h)>& visit);
    Ref<OBObject> memberHelper(OBObject* plugin);

    const std::shared_ptr<DXAggregationMembers> _plugins;
    const Ref<OBURL> _url;
    const OBDictionary _options;
};
