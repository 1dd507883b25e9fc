/*
 * Holds a widget's background, title and caption and hands them out in several arrangements: mixed
 * among the widget's own infos, as texts for the panels, and as a model walk. The panel answers
 * use the storages inside the title and caption shapes, so a shape without a storage counts as
 * absent there; interleaving, parenting and the walk use the shapes themselves. The layout mode
 * steers topPanelInfos and bottomPanelInfos, not the expanded view's panels. The insertion order
 * is set from outside or derived at the first interleaving, and then kept.
 */
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"

#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>

OB_REGISTERS(HXWWidgetAdornmentInfo);

namespace {
constexpr int32_t kTextColorProperty = 18;
}  // namespace

Ref<HXWWidgetAdornmentInfo> HXWWidgetAdornmentInfo::make() { return adopt(new HXWWidgetAdornmentInfo()); }

// Defined here because the header only declares the piece types ahead, and releasing them needs
// the full types.
HXWWidgetAdornmentInfo::~HXWWidgetAdornmentInfo() {
    _background = nullptr;
    _title = nullptr;
    _caption = nullptr;
    _exteriorTextWrap = nullptr;
    // The map has strong references of its own, so a piece listed in it is not let go by the lines
    // above alone.
    _insertionOrder.clear();
}

// A missing title and a title shape without a storage both give null, and hasTitle rests on this.
RVWPStorage* HXWWidgetAdornmentInfo::titleStorage() const { return _title ? _title->containedStorage() : nullptr; }
RVWPStorage* HXWWidgetAdornmentInfo::captionStorage() const { return _caption ? _caption->containedStorage() : nullptr; }

// Set the pieces before the first interleaving: the order derived there keeps its own references
// and is not updated by these setters.
void HXWWidgetAdornmentInfo::setBackground(Ref<HXWWidgetBackgroundInfo> background) { _background = std::move(background); }
void HXWWidgetAdornmentInfo::setTitle(Ref<RVWPShapeInfo> title) { _title = std::move(title); }
void HXWWidgetAdornmentInfo::setCaption(Ref<RVWPShapeInfo> caption) { _caption = std::move(caption); }
void HXWWidgetAdornmentInfo::setContentPadding(double padding) { _contentPadding = std::isfinite(padding) ? padding : 0; }
void HXWWidgetAdornmentInfo::setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap) { _exteriorTextWrap = std::move(wrap); }
void HXWWidgetAdornmentInfo::setInsertionOrder(std::map<int64_t, Ref<RVDInfo>> order) {
    _insertionOrder = std::move(order);
    // A flag, not an empty map, marks the order as set, so an empty order given on purpose is kept
    // and none is derived.
    _hasInsertionOrder = true;
}

std::vector<Ref<OBObject>> HXWWidgetAdornmentInfo::interleavedInfosWithInfos(const std::vector<Ref<OBObject>>& infos) {
    if (!_hasInsertionOrder) {
        std::map<int64_t, Ref<RVDInfo>> order;
        int64_t next = 0;
        // The casts give the three pieces one type to loop over. The key moves on only for a piece
        // that is present, so a title and caption without a background get 0 and 1.
        for (RVDInfo* piece : {static_cast<RVDInfo*>(_background.get()), static_cast<RVDInfo*>(_title.get()),
                               static_cast<RVDInfo*>(_caption.get())})
            if (piece) order[next++] = Ref<RVDInfo>(piece);
        setInsertionOrder(std::move(order));
    }
    // Works on a copy, since each insertion shifts what follows. A place equal to the current size
    // appends; negative places and null pieces are skipped. With two infos and keys 2 and 5, key 2
    // appends and makes the size 3, and 5 is still past the end, so its piece is dropped.
    std::vector<Ref<OBObject>> out = infos;
    // The map runs in ascending key order.
    for (const auto& [position, piece] : _insertionOrder)
        if (piece && position >= 0 && uint64_t(position) <= out.size()) out.insert(out.begin() + position, piece);
    return out;
}

// Reaches only the pieces present now; one set later needs another call.
void HXWWidgetAdornmentInfo::updateParentInfo(RVDInfo* info) {
    for (RVDInfo* piece : {static_cast<RVDInfo*>(_background.get()), static_cast<RVDInfo*>(_title.get()),
                           static_cast<RVDInfo*>(_caption.get())})
        if (piece) piece->setParentInfo(info);
}

OBValue HXWWidgetAdornmentInfo::p_colorForStorage(RVWPStorage* storage) const {
    if (!storage) return {};
    OBValue value = storage->valueForProperty_atCharIndex_effectiveRange(kTextColorProperty, 0, nullptr);
    // A null value passes silently. A value of another kind is reported but still returned, so a
    // caller must check the type before using it as a colour.
    if (!value.isNull() && !value.objectAs<RVUColor>())
        OB_REPORT("-[HXWWidgetAdornmentInfo p_colorForStorage:]", "the text colour is not a colour");
    return value;
}

// Null storages are dropped, so a missing text shortens the list and leaves no null entry.
std::vector<Ref<OBObject>> HXWWidgetAdornmentInfo::storages(std::initializer_list<RVWPStorage*> pieces) const {
    std::vector<Ref<OBObject>> out;
    for (RVWPStorage* s : pieces)
        if (s) out.emplace_back(s);
    return out;
}

// The title comes first when both texts share a side. Mode 2, or a number outside the enum, which
// setLayoutMode accepts, gives an empty list.
std::vector<Ref<OBObject>> HXWWidgetAdornmentInfo::topPanelInfos() const {
    switch (_layoutMode) {
    case HXWAdornmentTitleTopCaptionBottom: return storages({titleStorage()});
    case HXWAdornmentBothTop: return storages({titleStorage(), captionStorage()});
    default: return {};
    }
}

// The counterpart of topPanelInfos: in modes 0, 1 and 2 each text present lands in exactly one of
// the two lists. With both texts that is one and one, two and none, none and two.
std::vector<Ref<OBObject>> HXWWidgetAdornmentInfo::bottomPanelInfos() const {
    switch (_layoutMode) {
    case HXWAdornmentTitleTopCaptionBottom: return storages({captionStorage()});
    case HXWAdornmentBothBottom: return storages({titleStorage(), captionStorage()});
    default: return {};
    }
}

// Looks at the texts alone, not the layout mode: in mode 1 the caption still counts for the bottom
// panel, though topPanelInfos then lists it above.
bool HXWWidgetAdornmentInfo::panelContentProviderHasContentForPanel(int64_t panel) {
    if (panel == HXWPanelTop) return hasTitle();
    if (panel == HXWPanelBottom) return hasCaption();
    return false;
}

// Rests on the same storages as panelContentProviderHasContentForPanel, so the list is empty
// exactly when that answers false. Keep the two in step.
std::vector<Ref<OBObject>> HXWWidgetAdornmentInfo::panelContentProviderChildInfosForPanel(int64_t panel) {
    if (panel == HXWPanelTop) return storages({titleStorage()});
    if (panel == HXWPanelBottom) return storages({captionStorage()});
    return {};
}

OBObject* HXWWidgetAdornmentInfo::childCommandForReplaceAllCommand(OBObject*) {
    OB_REPORT("-[HXWWidgetAdornmentInfo childCommandForReplaceAllCommand:]", "HXWWidgetAdornmentInfo doesn't support replace");
    return nullptr;
}

// Lists the shapes, so a title shape without a storage appears here even though hasTitle is false.
// Pieces known only to the insertion order are not walked.
std::vector<Ref<OBObject>> HXWWidgetAdornmentInfo::childModelObjects() const {
    std::vector<Ref<OBObject>> out;
    for (OBObject* piece : {static_cast<OBObject*>(_background.get()), static_cast<OBObject*>(_title.get()),
                            static_cast<OBObject*>(_caption.get())})
        if (piece) out.emplace_back(piece);
    return out;
}

void HXWWidgetAdornmentInfo::obRegister(OBRegistry& r) {
    using C = HXWWidgetAdornmentInfo;
    // The factory goes through make() because the constructor is private. Layout mode and padding
    // have setters by name; the pieces, the exterior wrap and the insertion order are set from
    // C++.
    r.def<C, OBObject>("HXWWidgetAdornmentInfo")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts("HXWPanelContentProvider")
        .ivar("layoutMode", &C::_layoutMode)
        .ivar("contentPadding", &C::_contentPadding)
        .exposed("titleStorage", &C::titleStorage)
        .exposed("captionStorage", &C::captionStorage)
        .exposed("hasTitle", &C::hasTitle)
        .exposed("hasCaption", &C::hasCaption)
        .exposed("interleavedInfosWithInfos:", &C::interleavedInfosWithInfos)
        .exposed("updateParentInfo:", &C::updateParentInfo)
        .exposed("p_colorForStorage:", &C::p_colorForStorage)
        .exposed("titleColor", &C::titleColor)
        .exposed("panelContentProviderHasContentForPanel:", &C::panelContentProviderHasContentForPanel)
        .exposed("topPanelInfos", &C::topPanelInfos)
        .exposed("bottomPanelInfos", &C::bottomPanelInfos)
        .exposed("panelContentProviderChildInfosForPanel:", &C::panelContentProviderChildInfosForPanel)
        .exposed("childCommandForReplaceAllCommand:", &C::childCommandForReplaceAllCommand)
        .exposed("childEnumerator", &C::childModelObjects)
        .exposed("layoutMode", &C::layoutMode)
        .exposed("setLayoutMode:", &C::setLayoutMode)
        .exposed("background", &C::background)
        .exposed("title", &C::title)
        .exposed("caption", &C::caption)
        .exposed("contentPadding", &C::contentPadding)
        .exposed("setContentPadding:", &C::setContentPadding)
        .exposed("exteriorTextWrap", &C::exteriorTextWrap);
}
