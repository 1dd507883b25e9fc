#pragma once
// The container of a glossary entry's floating drawables on its canvas, made by the entry's info when the
// definition has any. It holds the entry's body holder, not the body, so the body may be flushed while the
// info lives; its children are the body's floating drawable infos. Like the entry it floats and is never
// attached to text.

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPCopying.h"

#include <vector>

class HXModelGlossaryEntry;
class HXModelGlossaryEntryBody;
class HXModelGlossaryEntryFlushable;
class OBRegistry;

class HXGlossaryEntryFloatingInfo : public RVDInfo, public RVDContainerInfo, public RVPCopying {
public:
    static Ref<HXGlossaryEntryFloatingInfo> make() { return adopt(new HXGlossaryEntryFloatingInfo()); }
    static Ref<HXGlossaryEntryFloatingInfo> makeWithEntry_body(HXModelGlossaryEntry* entry, HXModelGlossaryEntryFlushable* body);
    ~HXGlossaryEntryFloatingInfo() override;

    // "initWithEntry:body:": the entry is not retained, its body holder is.
    void initWithEntry_body(OBObject* entry, OBObject* body);
    Ref<HXModelGlossaryEntry> entry() const;
    HXModelGlossaryEntryFlushable* flushable() const noexcept { return mBody.get(); }
    Ref<HXModelGlossaryEntryBody> body() const;
    std::vector<Ref<OBObject>> bodyFloatingInfos() const;

    std::vector<Ref<OBObject>> childInfos() override { return bodyFloatingInfos(); }
    std::vector<Ref<OBObject>> childEnumerator() { return childInfos(); }
    Ref<OBObject> childCommandForReplaceAllCommand(OBObject*) { return nullptr; }

    // "copyWithZone:": a new info on the same entry and holder, with the same parent info.
    Ref<HXGlossaryEntryFloatingInfo> copy() const;
    Ref<OBObject> copyWithContext(RVPObjectContext*) const override { return copy(); }

    // The drawables keep their own places: the container keeps the default geometry.
    void setGeometry(Ref<RVDInfoGeometry>) {}
    OBObject* owningAttachment() const { return nullptr; }
    OBObject* owningAttachmentNoRecurse() const { return nullptr; }
    void setOwningAttachment(OBObject* attachment);
    bool floatingAboveText() const { return false; }
    bool anchoredToText() const { return false; }
    bool inlineWithText() const { return true; }
    bool isFloatingAboveText() const { return !owningAttachment(); }
    bool isAnchoredToText() const { return false; }
    bool isInlineWithText() const { return !isFloatingAboveText() && !isAnchoredToText(); }
    bool isAttachedToBodyText() const { return false; }
    bool isThemeContent() const { return false; }
    void clearBackPointerToParentInfoIfNeeded(OBObject*) {}

    static void obRegister(OBRegistry&);

private:
    HXGlossaryEntryFloatingInfo();
    OBClass* impl_layoutClass() { return classNamed("HXGlossaryEntryFloatingLayout"); }
    OBClass* impl_repClass() { return classNamed("HXGlossaryEntryFloatingRep"); }

    Weak<HXModelGlossaryEntry> mEntry;
    Ref<HXModelGlossaryEntryFlushable> mBody;
};
