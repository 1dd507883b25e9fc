#pragma once
// Stands for every plug-in that claimed one extension or scheme: its helper
// asks the members in the order they were added.

#include "DXPlugin.h"

#include <memory>
#include <mutex>
#include <vector>

// The member list an aggregation and its helpers share, so a helper sees
// members added after it was made.
class DXAggregationMembers {
public:
    void add(Ref<OBObject> plugin);
    std::vector<Ref<OBObject>> snapshot() const;
    void clear();

private:
    mutable std::mutex _lock;
    std::vector<Ref<OBObject>> _plugins;
};

class DXAggregationPlugin : public OBObject, public DXPlugin {
public:
    static Ref<DXAggregationPlugin> makeWithFileExtension(std::string extension);  // "initWithFileExtension:"
    static Ref<DXAggregationPlugin> makeWithUrlScheme(std::string scheme);         // "initWithUrlScheme:"
    ~DXAggregationPlugin() override;

    void addPlugin(OBObject* plugin);  // "addPlugin:"
    std::vector<Ref<OBObject>> plugins() const { return _members->snapshot(); }
    const std::string& extension() const { return _extension; }
    const std::string& scheme() const { return _scheme; }

    std::string associatedAssetType() override { return {}; }
    std::vector<std::string> supportedFileExtensions() override;
    std::vector<std::string> supportedUrlSchemes() override;
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return {}; }
    // Kept here only; the members keep their own.
    Ref<OBObject> sharedAnnotationProvider() override;
    void setSharedAnnotationProvider(Ref<OBObject> provider) override;

    static void obRegister(OBRegistry&);

private:
    DXAggregationPlugin(std::string extension, std::string scheme)
        : _extension(std::move(extension)), _scheme(std::move(scheme)) {}

    const std::string _extension;
    const std::string _scheme;
    const std::shared_ptr<DXAggregationMembers> _members = std::make_shared<DXAggregationMembers>();
    mutable std::mutex _lock;
    Ref<OBObject> _sharedAnnotationProvider;
};
