/*
 * Looks up a flow section's single page from its content node on the first request for children
 * and stores it, after which the base class answers from the stored pages. A missing node, type or
 * page is reported and nothing is stored, so a later call tries again.
 */
#include "HXFlowSectionInfo.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXFlowSectionInfo);

std::vector<Ref<OBObject>> HXFlowSectionInfo::childInfos() {
    HXModelContentNode* node = contentNode();
    // The node is tested first, so when both are missing the report names self.contentNode.
    if (!node || !_presentationType) {
        OB_REPORT("-[HXFlowSectionInfo childInfos]", "invalid nil value for '%s'",
                  node ? "self.presentationType" : "self.contentNode");
        return {};
    }
    if (pages().empty()) {
        Ref<HXModelPageInfo> page = obCast<HXModelPageInfo>(node->pageAtRelativeIndex_forPresentationType(0, _presentationType.get()));
        if (!page) {
            OB_REPORT("-[HXFlowSectionInfo childInfos]", "invalid nil value for '%s'", "pageInfo");
            return {};
        }
        setPages({page});
    }
    return HXSectionInfo::childInfos();
}

void HXFlowSectionInfo::obRegister(OBRegistry& r) {
    r.def<HXFlowSectionInfo, HXSectionInfo>("HXFlowSectionInfo")
        .exposed("childInfos", &HXFlowSectionInfo::childInfos)
        .exposed("presentationType", &HXFlowSectionInfo::presentationType)
        .exposed("setPresentationType:", &HXFlowSectionInfo::setPresentationType)
        .dispatched("layoutClass", &HXFlowSectionInfo::impl_layoutClass)
        .dispatched("repClass", &HXFlowSectionInfo::impl_repClass);
}
