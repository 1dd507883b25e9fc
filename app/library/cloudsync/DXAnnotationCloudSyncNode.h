#pragma once
// A stored record of a book's annotations: its global annotation (the reader's
// place) under "R-06132010-2-" + asset id, its user annotations under
// "M-06132010-2-" + asset id. Written at the annotation model's version 2,
// read up to its current version.

#include "app/library/cloudsync/VXCloudSyncNode.h"

inline constexpr std::string_view DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix = "R-06132010-2-";
inline constexpr std::string_view DXAnnotationCloudSyndNode_UserAnnotationsPrefix = "M-06132010-2-";
inline constexpr std::string_view DXAnnotationCloudSyncNodeName_Annotations = "DXAnnotationCloudSyncNodeName_Annotations";

class DXAnnotationCloudSyncNode : public VXCloudSyncNode {
public:
    static Ref<DXAnnotationCloudSyncNode> make() { return adopt(new DXAnnotationCloudSyncNode()); }

    static int64_t cloudDataCurrentRevision();
    static int64_t cloudDataMaxRevision();
    static std::optional<std::string> globalAnnotationsKeyForAssetID(const std::string& assetID);
    static std::optional<std::string> userAnnotationsKeyForAssetID(const std::string& assetID);

    bool isGlobalAnnotationsNode() const { return key().starts_with(DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix); }
    bool isUserAnnotationsNode() const { return key().starts_with(DXAnnotationCloudSyndNode_UserAnnotationsPrefix); }
    bool isAnnotationsNode() const { return isGlobalAnnotationsNode() || isUserAnnotationsNode(); }
    // The key without its prefix; "" for a key of neither prefix.
    std::string assetID() const;
    std::string name() const override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationCloudSyncNode() = default;
    int64_t currentRevision() const override { return cloudDataCurrentRevision(); }
    int64_t maxRevision() const override { return cloudDataMaxRevision(); }
};
