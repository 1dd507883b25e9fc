/*
 * Gives the two library records their keys, built from a prefix alone with a null asset ID, and
 * their names, chosen by testing which prefix the node's key starts with; any other key falls back
 * to the annotation node's name.
 */
#include "app/library/cloudsync/FLCloudSyncNode.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLCloudSyncNode);

std::optional<std::string> FLCloudSyncNode::collectionsKey() {
    return keyWithPrefix_assetID(std::string(FLCloudSyncNode_CollectionsPrefix), OBValue());
}

std::optional<std::string> FLCloudSyncNode::tolanoStatusKey() { return keyWithPrefix_assetID(std::string(FLCloudSyncNode_TolanoPrefix), OBValue()); }

std::string FLCloudSyncNode::name() const {
    if (isCollectionsNode()) return std::string(FLCloudSyncNodeName_Collections);
    if (isTolanoStatusNode()) return std::string(FLCloudSyncNodeName_TolanoStatus);
    return DXAnnotationCloudSyncNode::name();
}

void FLCloudSyncNode::obRegister(OBRegistry& r) {
    r.def<FLCloudSyncNode, DXAnnotationCloudSyncNode>("FLCloudSyncNode").factory([] { return Ref<OBObject>(FLCloudSyncNode::make()); });
}
