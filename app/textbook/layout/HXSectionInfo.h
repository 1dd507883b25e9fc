#pragma once
// One content node's pages on the canvas as one drawable: its children are the
// page infos shown, it belongs to the page controller that computes its frame,
// and it never draws. The canvas makes an HXSectionLayout for it.

#include "app/textbook/layout/HXPageController.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <vector>

class OBRegistry;

class HXSectionInfo : public RVDInfo, public RVDContainerInfo {
public:
    static Ref<HXSectionInfo> make() { return adopt(new HXSectionInfo()); }
    ~HXSectionInfo() override;

    // Retained; the object must answer the page controller protocol.
    void setPageController(OBObject* controller);
    HXPageController* pageController() const noexcept { return _pageControllerProtocol; }
    OBObject* pageControllerObject() const noexcept { return _pageController.get(); }
    void setPages(std::vector<Ref<HXModelPageInfo>> pages) { _pages = std::move(pages); }
    const std::vector<Ref<HXModelPageInfo>>& pages() const noexcept { return _pages; }
    bool anchorAtOrigin() const noexcept { return _anchorAtOrigin; }
    void setAnchorAtOrigin(bool anchor) { _anchorAtOrigin = anchor; }

    std::vector<Ref<OBObject>> childInfos() override;
    // The page with the largest index in its node; the earliest of equal ones; none without pages.
    HXModelPageInfo* lastPage() const;
    HXModelContentNode* contentNode() const;

    // What makes no sense for a section: reported, nothing changes.
    Ref<OBObject> copyWithContext(RVPObjectContext* context);
    void setOwningAttachment(OBObject* attachment);
    Ref<OBObject> childEnumerator();
    bool isFloatingAboveText() const { return true; }
    bool isAnchoredToText() const { return false; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    HXSectionInfo() : RVDInfo(nullptr, nullptr) {}

private:
    RVDInfo* impl_parentInfo() { return nullptr; }
    void impl_setParentInfo(RVDInfo* parent);
    OBClass* impl_layoutClass() { return classNamed("HXSectionLayout"); }
    OBClass* impl_repClass() { return classNamed("HXSectionRep"); }

    Ref<OBObject> _pageController;
    HXPageController* _pageControllerProtocol = nullptr;  // the retained object's protocol
    std::vector<Ref<HXModelPageInfo>> _pages;
    bool _anchorAtOrigin = false;
};
