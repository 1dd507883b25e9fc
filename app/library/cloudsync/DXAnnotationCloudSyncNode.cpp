/*
 * Converts between asset ids and record keys by adding or cutting a prefix, and that same prefix
 * decides which kind of annotations a node holds. The revision limits are parsed from the
 * annotation model's version strings.
 */
#include "app/library/cloudsync/DXAnnotationCloudSyncNode.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <charconv>

OB_REGISTERS(DXAnnotationCloudSyncNode);

namespace {

// Reads the leading decimal digits and stops at the first other character. If there are none,
// from_chars leaves `out` alone and the result is 0.
int64_t revisionOf(std::string_view version) {
    int64_t out = 0;
    std::from_chars(version.data(), version.data() + version.size(), out);
    return out;
}

}  // namespace

int64_t DXAnnotationCloudSyncNode::cloudDataCurrentRevision() {
    // Parsed on the first call and kept for later ones.
    static const int64_t revision = revisionOf(kDXAnnotationVersion_2);
    return revision;
}

int64_t DXAnnotationCloudSyncNode::cloudDataMaxRevision() {
    static const int64_t revision = revisionOf(kDXAnnotationVersion_Current);
    return revision;
}

std::optional<std::string> DXAnnotationCloudSyncNode::globalAnnotationsKeyForAssetID(const std::string& assetID) {
    return keyWithPrefix_assetID(std::string(DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix), OBValue(assetID));
}

std::optional<std::string> DXAnnotationCloudSyncNode::userAnnotationsKeyForAssetID(const std::string& assetID) {
    return keyWithPrefix_assetID(std::string(DXAnnotationCloudSyndNode_UserAnnotationsPrefix), OBValue(assetID));
}

std::string DXAnnotationCloudSyncNode::assetID() const {
    // The prefix is 13 characters long, so "R-06132010-2-ABC" gives "ABC"; a key that is just the
    // prefix gives "".
    if (isGlobalAnnotationsNode()) return key().substr(DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix.size());
    if (isUserAnnotationsNode()) return key().substr(DXAnnotationCloudSyndNode_UserAnnotationsPrefix.size());
    return {};
}

std::string DXAnnotationCloudSyncNode::name() const {
    return isAnnotationsNode() ? std::string(DXAnnotationCloudSyncNodeName_Annotations) : VXCloudSyncNode::name();
}

void DXAnnotationCloudSyncNode::obRegister(OBRegistry& r) {
    r.def<DXAnnotationCloudSyncNode, VXCloudSyncNode>("DXAnnotationCloudSyncNode")
        .factory([] { return Ref<OBObject>(DXAnnotationCloudSyncNode::make()); })
        .exposed("assetID", &DXAnnotationCloudSyncNode::assetID);
}
