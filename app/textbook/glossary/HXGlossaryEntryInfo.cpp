/*
 * Presents a glossary entry to the canvas as a container of child infos. The factory method
 * restyles the related terms and links first, then makes the floating info if the body has
 * floating drawables, and the child list is put together later, on first request. The storage
 * getters go through the body holder on every call, so they follow a body that was flushed and
 * read again. The entry itself is held weakly and may be gone while the info lives.
 */
#include "app/textbook/glossary/HXGlossaryEntryInfo.h"

#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"

OB_REGISTERS(HXGlossaryEntryInfo);

namespace {
// Property numbers in the style map. The number is the second argument of the map's setters, after
// the value.
constexpr int32_t kFontName = 16, kFontSize = 17, kFontColor = 18;
constexpr double kLinkFontSize = 15;

// Related terms and index links read as links: blue, in the system font.
Ref<RVSPropertyMap> linkProperties() {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(RVUColor::colorWithRed_green_blue_alpha(0, 122.0 / 255, 1, 1)), kFontColor);
    // The map takes a font's name and not the font, so the size has to be set separately below.
    map->setObject_forProperty(OBValue(RVUFont::systemFontOfSize(kLinkFontSize)->fontName()), kFontName);
    map->setFloatValue_forProperty(kLinkFontSize, kFontSize);
    return map;
}

// Takes the style of the first paragraph, varies it with the map and applies the result to every
// paragraph of the storage. Properties that the map does not name come from that first style. An
// absent storage, or one without a paragraph style, is left alone.
void restyle(HXWPStorage* storage, const RVSPropertyMap* map) {
    if (!storage) return;
    Ref<RVSStyle> style = storage->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
    if (!style) return;
    const Ref<RVSStylesheet>& sheet = storage->stylesheet();
    // With a stylesheet, the sheet makes the variation; otherwise the style makes it itself.
    Ref<RVSStyle> variation = sheet ? sheet->variationOfStyle_propertyMap(style.get(), map) : style->makeVariationWithPropertyMap(map);
    storage->applyObject_toParagraphIndexRange_forKind(
        variation.get(), storage->paragraphIndexRangeForCharRange({0, storage->length()}), RVWPAttributeKindParagraphStyle);
}

// The floating drawables' info, when its class is there.
Ref<OBObject> makeFloatingInfo(HXModelGlossaryEntry* entry, HXModelGlossaryEntryFlushable* body) {
    static const OBSel initSel = obSel("initWithEntry:body:");
    // Looking the class up by name avoids a build dependency on it. When it is not registered the
    // result is null, and the entry is shown without a floating info.
    OBClass* cls = obClassNamed("HXGlossaryEntryFloatingInfo");
    Ref<OBObject> info = cls ? cls->makeInstance() : nullptr;
    if (info && obRespondsToSelector(info.get(), initSel))
        obSendBoxed(info.get(), initSel, {OBValue(Ref<OBObject>(entry)), OBValue(Ref<OBObject>(body))});
    return info;
}
}  // namespace

// An info made without an entry gets a null context. The geometry is a default one and stays so,
// since setGeometry does nothing.
HXGlossaryEntryInfo::HXGlossaryEntryInfo(HXModelGlossaryEntry* entry, HXModelGlossaryEntryFlushable* body)
    : RVDInfo(entry ? entry->context() : nullptr, RVDInfoGeometry::make()), mEntry(entry), mBody(body) {}

Ref<HXGlossaryEntryInfo> HXGlossaryEntryInfo::makeWithEntry_body(HXModelGlossaryEntry* entry,
                                                                 HXModelGlossaryEntryFlushable* body) {
    Ref<HXGlossaryEntryInfo> info = adopt(new HXGlossaryEntryInfo(entry, body));
    // This already reads the body through the holder, so making an info is not free of reading.
    info->restyleLinkStorages();
    Ref<HXModelGlossaryEntryBody> held = info->body();
    // Has to happen before the info is handed out: childInfos keeps its first list, and a floating
    // info set later would be missing from it.
    if (held && !held->bodyFloatingInfos().empty()) info->mFloatingInfo = makeFloatingInfo(entry, body);
    return info;
}

// Lets go of the children first, then the floating info, and the body holder last.
HXGlossaryEntryInfo::~HXGlossaryEntryInfo() {
    mChildInfos.reset();
    mFloatingInfo = nullptr;
    mBody = nullptr;
}

void HXGlossaryEntryInfo::restyleLinkStorages() {
    const Ref<RVSPropertyMap> map = linkProperties();
    restyle(relatedTermsInfo().get(), map.get());
    restyle(linksInfo().get(), map.get());
}

Ref<HXModelGlossaryEntry> HXGlossaryEntryInfo::entry() const { return mEntry.lock(); }

// The returned reference keeps the body alive for the caller, even if the holder drops it
// meanwhile.
Ref<HXModelGlossaryEntryBody> HXGlossaryEntryInfo::body() const { return mBody ? mBody->body() : nullptr; }

namespace {
// Reads one storage through a pointer to a member function, so that the getters below share a
// single null check.
template <class Read>
Ref<HXWPStorage> storageOf(const Ref<HXModelGlossaryEntryBody>& body, Read read) {
    return body ? ((*body).*read)() : nullptr;
}
}  // namespace

Ref<HXWPStorage> HXGlossaryEntryInfo::headerInfo() const { return storageOf(body(), &HXModelGlossaryEntryBody::headerInfo); }
Ref<HXWPStorage> HXGlossaryEntryInfo::bodyStorage() const { return storageOf(body(), &HXModelGlossaryEntryBody::bodyStorage); }
Ref<HXWPStorage> HXGlossaryEntryInfo::relatedTermsInfo() const {
    return storageOf(body(), &HXModelGlossaryEntryBody::relatedTermsInfo);
}
Ref<HXWPStorage> HXGlossaryEntryInfo::linksInfo() const { return storageOf(body(), &HXModelGlossaryEntryBody::linksInfo); }

// Judged by the definition's length: a header with text over an empty definition still gives
// false.
bool HXGlossaryEntryInfo::hasTitle() const {
    Ref<HXWPStorage> definition = bodyStorage();
    return definition && definition->length() > 0;
}

std::vector<Ref<OBObject>> HXGlossaryEntryInfo::childInfos() {
    // Held while the list is built, including any reading of the body, so two threads cannot both
    // build it. The list is returned by value, so a caller can go through it without the lock.
    std::lock_guard hold(mChildInfosLock);
    if (!mChildInfos) {
        Ref<HXModelGlossaryEntryBody> held = body();
        std::vector<Ref<OBObject>> children;
        auto add = [&](Ref<OBObject> child) {
            if (child) children.push_back(std::move(child));
        };
        // The order of these calls is the order of the children. The floating info comes between
        // the header and the definition, and absent parts are skipped, so a child's position does
        // not tell its kind.
        if (held) add(held->headerInfo());
        add(mFloatingInfo);
        if (held) {
            add(held->bodyStorage());
            add(held->relatedTermsInfo());
            add(held->linksInfo());
        }
        // An empty list is stored as well. The optional tells "not built yet" from "built, with no
        // children", so a body without storages is not asked again.
        mChildInfos = std::move(children);
    }
    return *mChildInfos;
}

// Goes through the factory method, so the copy has its own floating info and an unbuilt child list
// while sharing the body holder. The parent is set afterwards, because the factory method does not
// know it.
Ref<HXGlossaryEntryInfo> HXGlossaryEntryInfo::copy() const {
    Ref<HXGlossaryEntryInfo> copy = makeWithEntry_body(entry().get(), mBody.get());
    // The cast is needed because this method is const and parentInfo is called on a non-const
    // info.
    copy->setParentInfo(const_cast<HXGlossaryEntryInfo*>(this)->parentInfo());
    return copy;
}

void HXGlossaryEntryInfo::setOwningAttachment(OBObject* attachment) {
    if (attachment)
        RVU_ASSERT_FAILURE("-[HXGlossaryEntryInfo setOwningAttachment:]", "Glossary entries should not have an owning attachment.");
}

void HXGlossaryEntryInfo::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryInfo;
    // No factory is given, because an info needs its entry and body holder from the start;
    // makeWithEntry_body is the way to get one.
    r.def<C, RVDInfo>("HXGlossaryEntryInfo")
        .factory(nullptr)
        .adopts("RVDContainerInfo")
        .exposed("entry", &C::entry)
        .exposed("body", &C::body)
        .exposed("floatingInfo", &C::floatingInfo)
        .exposed("hasTitle", &C::hasTitle)
        .exposed("headerInfo", &C::headerInfo)
        .exposed("bodyStorage", &C::bodyStorage)
        .exposed("relatedTermsInfo", &C::relatedTermsInfo)
        .exposed("linksInfo", &C::linksInfo)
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
