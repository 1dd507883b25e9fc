/*
 * Presents the floating drawables of a glossary entry's body as the children of one container
 * info. Child requests go through the body holder to whatever body it gives at that moment, and
 * nothing is cached here. Copies share the same holder, so they see the same drawables. The entry
 * is held weakly and may be gone while the info lives on.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingInfo.h"

#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXGlossaryEntryFloatingInfo);

// There is no object context, and the default geometry given here stays, because this class's
// setGeometry ignores its argument.
HXGlossaryEntryFloatingInfo::HXGlossaryEntryFloatingInfo() : RVDInfo(nullptr, RVDInfoGeometry::make()) {}

HXGlossaryEntryFloatingInfo::~HXGlossaryEntryFloatingInfo() { mBody = nullptr; }

Ref<HXGlossaryEntryFloatingInfo> HXGlossaryEntryFloatingInfo::makeWithEntry_body(HXModelGlossaryEntry* entry,
                                                                                 HXModelGlossaryEntryFlushable* body) {
    Ref<HXGlossaryEntryFloatingInfo> info = make();
    info->initWithEntry_body(entry, body);
    return info;
}

// The arguments are plain objects because this can be called by selector. An object of the wrong
// type becomes null through the cast, just as a null argument does, and the getters then return
// null or an empty list.
void HXGlossaryEntryFloatingInfo::initWithEntry_body(OBObject* entry, OBObject* body) {
    mEntry = Weak<HXModelGlossaryEntry>(dynamic_cast<HXModelGlossaryEntry*>(entry));
    mBody = Ref<HXModelGlossaryEntryFlushable>(dynamic_cast<HXModelGlossaryEntryFlushable*>(body));
}

// Null once the entry has been released, so callers must check.
Ref<HXModelGlossaryEntry> HXGlossaryEntryFloatingInfo::entry() const { return mEntry.lock(); }

// Asks the holder on each call instead of keeping a reference, so this info doesn't itself keep a
// body alive. The returned Ref does, for as long as the caller holds it.
Ref<HXModelGlossaryEntryBody> HXGlossaryEntryFloatingInfo::body() const { return mBody ? mBody->body() : nullptr; }

std::vector<Ref<OBObject>> HXGlossaryEntryFloatingInfo::bodyFloatingInfos() const {
    // The local Ref keeps the body alive while its list is read.
    Ref<HXModelGlossaryEntryBody> held = body();
    return held ? held->bodyFloatingInfos() : std::vector<Ref<OBObject>>{};
}

Ref<HXGlossaryEntryFloatingInfo> HXGlossaryEntryFloatingInfo::copy() const {
    // The temporary Ref from entry() lasts to the end of this statement, so the raw pointer is
    // good throughout the call. If the entry is already gone, the copy has a null entry but still
    // shares the holder.
    Ref<HXGlossaryEntryFloatingInfo> copy = makeWithEntry_body(entry().get(), mBody.get());
    copy->setParentInfo(const_cast<HXGlossaryEntryFloatingInfo*>(this)->parentInfo());
    // owningAttachment() is null here, so this passes the setter's check without a report.
    copy->setOwningAttachment(owningAttachment());
    return copy;
}

// Stores nothing: null is accepted silently, anything else is reported, and owningAttachment()
// stays null either way.
void HXGlossaryEntryFloatingInfo::setOwningAttachment(OBObject* attachment) {
    if (attachment)
        RVU_ASSERT_FAILURE("-[HXGlossaryEntryFloatingInfo setOwningAttachment:]",
                           "Glossary entries should not have an owning attachment.");
}

void HXGlossaryEntryFloatingInfo::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryFloatingInfo;
    // The copy, attachment and text placement answers are exposed by selector, so code that knows
    // only the selector reaches this class's versions. The layout and rep classes are dispatched
    // and looked up by name, which spares this code their headers.
    r.def<C, RVDInfo>("HXGlossaryEntryFloatingInfo")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("RVDContainerInfo")
        .exposed("initWithEntry:body:", &C::initWithEntry_body)
        .exposed("entry", &C::entry)
        .exposed("body", &C::body)
        .exposed("bodyFloatingInfos", &C::bodyFloatingInfos)
        .exposed("childInfos", &C::childInfos)
        .exposed("childEnumerator", &C::childEnumerator)
        .exposed("childCommandForReplaceAllCommand:", &C::childCommandForReplaceAllCommand)
        .exposed("copyWithZone:", &C::copy)
        .exposed("copyWithContext:", &C::copyWithContext)
        .exposed("setGeometry:", &C::setGeometry)
        .exposed("owningAttachment", &C::owningAttachment)
        .exposed("owningAttachmentNoRecurse", &C::owningAttachmentNoRecurse)
        .exposed("setOwningAttachment:", &C::setOwningAttachment)
        .exposed("floatingAboveText", &C::floatingAboveText)
        .exposed("anchoredToText", &C::anchoredToText)
        .exposed("inlineWithText", &C::inlineWithText)
        .exposed("isFloatingAboveText", &C::isFloatingAboveText)
        .exposed("isAnchoredToText", &C::isAnchoredToText)
        .exposed("isInlineWithText", &C::isInlineWithText)
        .exposed("isAttachedToBodyText", &C::isAttachedToBodyText)
        .exposed("isThemeContent", &C::isThemeContent)
        .exposed("clearBackPointerToParentInfoIfNeeded:", &C::clearBackPointerToParentInfoIfNeeded)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass);
}
