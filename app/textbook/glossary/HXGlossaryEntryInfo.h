#pragma once
// The info through which the engine's canvas shows one glossary entry: its header, the floating drawables, the
// definition, the related terms and the index links, as child infos. It holds the entry's body holder, not the
// body, so the body may be flushed while the info lives and is read again on its next use. Making the info reads
// the body and draws its related terms and links in the blue system font.
//
// The floating drawables' info ("HXGlossaryEntryFloatingInfo"), the layout and the rep are the entry canvas's,
// found by class name.

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPCopying.h"

#include <mutex>
#include <optional>
#include <vector>

class HXModelGlossaryEntry;
class HXModelGlossaryEntryBody;
class HXModelGlossaryEntryFlushable;
class HXWPStorage;
class OBRegistry;

class HXGlossaryEntryInfo : public RVDInfo, public RVDContainerInfo, public RVPCopying {
public:
    // "initWithEntry:body:": the entry is not retained, its body holder is.
    static Ref<HXGlossaryEntryInfo> makeWithEntry_body(HXModelGlossaryEntry* entry, HXModelGlossaryEntryFlushable* body);
    ~HXGlossaryEntryInfo() override;

    Ref<HXModelGlossaryEntry> entry() const;
    HXModelGlossaryEntryFlushable* flushable() const noexcept { return mBody.get(); }
    // The holder's body, read when it is not held.
    Ref<HXModelGlossaryEntryBody> body() const;
    Ref<OBObject> floatingInfo() const { return mFloatingInfo; }
    // The definition storage has text (the header is not looked at).
    bool hasTitle() const;
    Ref<HXWPStorage> headerInfo() const;
    Ref<HXWPStorage> bodyStorage() const;
    Ref<HXWPStorage> relatedTermsInfo() const;
    Ref<HXWPStorage> linksInfo() const;

    // Built on first use and kept: the header, the floating info, the definition, the related terms, the links,
    // each when present.
    std::vector<Ref<OBObject>> childInfos() override;
    std::vector<Ref<OBObject>> childEnumerator() { return childInfos(); }
    Ref<OBObject> childCommandForReplaceAllCommand(OBObject*) { return nullptr; }

    // "copyWithZone:": a new info on the same entry and holder, with the same parent info.
    Ref<HXGlossaryEntryInfo> copy() const;
    Ref<OBObject> copyWithContext(RVPObjectContext*) const override { return copy(); }

    // The entry lays itself out: its geometry stays the default one.
    void setGeometry(Ref<RVDInfoGeometry>) {}
    // An entry is never inside an attachment: nil is taken silently, anything else reported.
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
    HXGlossaryEntryInfo(HXModelGlossaryEntry* entry, HXModelGlossaryEntryFlushable* body);
    void restyleLinkStorages();
    OBClass* impl_layoutClass() { return classNamed("HXGlossaryEntryLayout"); }
    OBClass* impl_repClass() { return classNamed("HXGlossaryEntryRep"); }

    Weak<HXModelGlossaryEntry> mEntry;
    Ref<HXModelGlossaryEntryFlushable> mBody;
    Ref<OBObject> mFloatingInfo;
    std::mutex mChildInfosLock;
    std::optional<std::vector<Ref<OBObject>>> mChildInfos;
};
