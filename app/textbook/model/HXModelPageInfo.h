#pragma once
// One page of a content node's body in a presentation: its geometry, the text
// boxes the body text flows through, the drawables floating on it with their
// stacking order, and the body characters it shows. To the canvas it is a
// container info that names the page layout and rep.

#include "app/textbook/model/HXDrawableStorage.h"
#include "app/textbook/model/HXDrawablesZOrder.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <cstdint>
#include <vector>

class HXModelContentNode;
class HXModelContentNodeBody;
class OBRegistry;
#include "app/textbook/model/HXWPStorage.h"

class HXModelPageInfo : public RVDInfo, public RVKDocumentObject, public RVDContainerInfo {
public:
    // "initWithContext:"
    static Ref<HXModelPageInfo> makeWithContext(RVPObjectContext* context) { return adopt(new HXModelPageInfo(context)); }
    ~HXModelPageInfo() override;

    std::vector<Ref<OBObject>> floatingDrawables() const { return _floatingDrawableStorage->drawables(); }
    std::vector<Ref<OBObject>> childInfos() override { return floatingDrawables(); }
    std::vector<Ref<HXModelBodyTextInfo>> modelBodyInfos() const { return _bodyBoxInfos; }
    Ref<HXWPStorage> bodyStorage() const;
    // (start, end − start) once both indexes are known; else the invalid range.
    OBRange bodyStorageRange() const;
    uint64_t relativePageIndexInParent() const;
    uint64_t absolutePageIndex() const;  // in the node's paginated numbering
    void addFloatingDrawable_insertContext(const Ref<RVDInfo>& drawable, OBObject* insertContext = nullptr);
    void addBodyBoxInfo_insertContext(const Ref<HXModelBodyTextInfo>& info, OBObject* insertContext = nullptr);

    OBObject* owningAttachment() const { return nullptr; }
    void setOwningAttachment(OBObject* attachment);  // reported: a page has no owner
    bool isFloatingAboveText() const { return true; }
    bool isAnchoredToText() const { return false; }
    bool isInlineWithText() const { return false; }
    bool isAttachedToBodyText() const { return false; }
    bool isThemeContent() const { return false; }
    Ref<OBObject> copyWithContext(RVPObjectContext* context);                 // reported, none
    Ref<OBObject> childCommandForReplaceAllCommand(OBObject* command);        // reported, none

    HXDrawableStorage* floatingDrawableStorage() const noexcept { return _floatingDrawableStorage.get(); }
    HXDrawablesZOrder* drawablesZOrder() const noexcept { return _drawablesZOrder.get(); }
    bool autosizes() const noexcept { return _autosizes; }
    void setAutosizes(bool autosizes);
    GFSize autosizeMargin() const noexcept { return _autosizeMargin; }
    void setAutosizeMargin(GFSize margin);
    HXModelContentNode* parent() const;
    void setParent(HXModelContentNode* node);  // not retained
    // Reading it marks the body accessed for the engine's flushing.
    Ref<HXModelContentNodeBody> parentContentNodeBody() const;
    void setParentContentNodeBody(HXModelContentNodeBody* body);  // not retained
    uint64_t pageStartCharIndex() const noexcept { return _pageStartCharIndex; }
    void setPageStartCharIndex(uint64_t index);
    uint64_t pageEndCharIndex() const noexcept { return _pageEndCharIndex; }
    void setPageEndCharIndex(uint64_t index);

    // Passed on to the floating drawables, then to each body box in order.
    void willBeAddedToDocumentRoot(RVKDocumentRoot* root) override;
    void wasAddedToDocumentRoot(RVKDocumentRoot* root) override;
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) override;
    void wasRemovedFromDocumentRoot(RVKDocumentRoot* root) override;

    static void obRegister(OBRegistry&);

protected:
    explicit HXModelPageInfo(RVPObjectContext* context);

private:
    void passOn(const char* selector, RVKDocumentRoot* root);
    RVDInfo* impl_parentInfo() { return nullptr; }
    void impl_setParentInfo(RVDInfo* parent);
    OBClass* impl_layoutClass() { return classNamed("HXPageLayout"); }
    OBClass* impl_repClass() { return classNamed("HXPageRep"); }

    std::vector<Ref<HXModelBodyTextInfo>> _bodyBoxInfos;
    Ref<HXDrawableStorage> _floatingDrawableStorage;
    Ref<HXDrawablesZOrder> _drawablesZOrder;
    bool _autosizes = false;
    GFSize _autosizeMargin;
    Weak<HXModelContentNode> _parent;
    Weak<HXModelContentNodeBody> _parentContentNodeBody;
    uint64_t _pageStartCharIndex = OBNotFound;
    uint64_t _pageEndCharIndex = OBNotFound;
};
