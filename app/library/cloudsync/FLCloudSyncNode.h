#pragma once
// The library's own records beside the annotations: the user's collections
// ("C-10142010-3-") and the purchase status ("J-10112012-1-").

#include "app/library/cloudsync/DXAnnotationCloudSyncNode.h"

inline constexpr std::string_view FLCloudSyncNode_CollectionsPrefix = "C-10142010-3-";
inline constexpr std::string_view FLCloudSyncNode_TolanoPrefix = "J-10112012-1-";
inline constexpr std::string_view FLCloudSyncNodeName_Collections = "FLCloudSyncNodeName_Collections";
inline constexpr std::string_view FLCloudSyncNodeName_TolanoStatus = "FLCloudSyncNodeName_TolanoStatus";

class FLCloudSyncNode : public DXAnnotationCloudSyncNode {
public:
    static Ref<FLCloudSyncNode> make() { return adopt(new FLCloudSyncNode()); }

    // The prefixes alone; none once recorded as newer on the server.
    static std::optional<std::string> collectionsKey();
    static std::optional<std::string> tolanoStatusKey();
    bool isCollectionsNode() const { return key().starts_with(FLCloudSyncNode_CollectionsPrefix); }
    bool isTolanoStatusNode() const { return key().starts_with(FLCloudSyncNode_TolanoPrefix); }
    std::string name() const override;

    static void obRegister(OBRegistry&);

private:
    FLCloudSyncNode() = default;
};
