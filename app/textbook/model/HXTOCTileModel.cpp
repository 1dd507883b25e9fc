/*
 * Makes tiles in their model's context and derives a chapter's link, first page and printed
 * numbers from its portrait entries. Landscape entries are stored, exposed and described, but play
 * no part in those answers. Replacing a field goes through store, which calls willModify before
 * the write; the thumbnail lists grow in place and call it themselves.
 */
#include "HXTOCTileModel.h"

#include "app/textbook/model/HXTOCModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(HXTOCTileModel);

// A null model gives a null context. The context is taken here once; setTocModel later changes
// only the link to the model.
HXTOCTileModel::HXTOCTileModel(HXTOCModel* model) : RVPObject(model ? model->context() : nullptr), _tocModel(model) {}

Ref<HXTOCTileModel> HXTOCTileModel::makeWithTOCModel(HXTOCModel* model) { return adopt(new HXTOCTileModel(model)); }

Ref<HXTOCModel> HXTOCTileModel::tocModel() const { return _tocModel.lock(); }
void HXTOCTileModel::setTocModel(HXTOCModel* model) {
    willModify();
    _tocModel = Weak<HXTOCModel>(model);
}
void HXTOCTileModel::setLandscapeEntries(std::vector<Ref<HXTOCTileModelEntry>> entries) { store(_landscapeEntries, std::move(entries)); }
// Entries must come in ascending order of first page, because the search for a printed number
// stops at the first entry that starts after the page. With starts 10 and then 0, page 5 would get
// no number even if the second entry could give one.
void HXTOCTileModel::setPortraitEntries(std::vector<Ref<HXTOCTileModelEntry>> entries) { store(_portraitEntries, std::move(entries)); }
void HXTOCTileModel::setFrontOrdinalText(std::string text) { store(_frontOrdinalText, std::move(text)); }
void HXTOCTileModel::setFrontTitleText(std::string text) { store(_frontTitleText, std::move(text)); }
void HXTOCTileModel::setBackOrdinalText(std::string text) { store(_backOrdinalText, std::move(text)); }
void HXTOCTileModel::setBackTitleText(std::string text) { store(_backTitleText, std::move(text)); }
void HXTOCTileModel::setFrontImage(Ref<RVPData> image) { store(_frontImage, std::move(image)); }
void HXTOCTileModel::setBackImage(Ref<RVPData> image) { store(_backImage, std::move(image)); }
void HXTOCTileModel::setTocThumb(Ref<RVPData> image) { store(_tocThumb, std::move(image)); }
void HXTOCTileModel::setNotesThumb(Ref<RVPData> image) { store(_notesThumb, std::move(image)); }
void HXTOCTileModel::setBrowserPageNode(Ref<HXModelContentNode> node) { store(_browserPageNode, std::move(node)); }

// Thumbnails are kept in the order of the calls, and a null one is appended like any other.
void HXTOCTileModel::addTinyThumb(Ref<RVPData> thumb) {
    willModify();
    _tinyThumbs.push_back(std::move(thumb));
}

void HXTOCTileModel::addLargerThumb(Ref<RVPData> thumb) {
    willModify();
    _largerThumbs.push_back(std::move(thumb));
}

Ref<HXModelLink> HXTOCTileModel::firstModelLink() const {
    return _portraitEntries.empty() || !_portraitEntries.front() ? nullptr : _portraitEntries.front()->modelLink();
}

// A tile without entries reports page 0, so it does not end the model's search over tiles; it
// numbers no page either, so the search passes over it.
uint64_t HXTOCTileModel::pageIndex() const {
    return _portraitEntries.empty() || !_portraitEntries.front() ? 0 : _portraitEntries.front()->pageIndex();
}

// The last entry that yields a number wins. With entries at page 0 numbered 1 and at page 10
// without a number, page 12 gives "13" from the first.
std::optional<std::string> HXTOCTileModel::displayPageNumberForPageIndex(uint64_t pageIndex) const {
    return HXTOCDisplayPageNumberOfItems(_portraitEntries, pageIndex);
}

std::string HXTOCTileModel::description() const {
    // Puts each entry on a line of its own; an empty list still prints both brackets.
    auto list = [](const std::vector<Ref<HXTOCTileModelEntry>>& entries) {
        std::string out = "(";
        for (const auto& e : entries) out += "\n    " + (e ? e->description() : std::string("(null)"));
        return out + "\n)";
    };
    Ref<HXModelLink> link = firstModelLink();
    // The arguments must stay in the order of the placeholders, landscape list before portrait
    // list.
    return obStringWithFormat(
        "<%@(%p) pageIndex=%@ frontOrdinalText='%@' frontTitleText='%@' backOrdinalText='%@' backTitleText='%@' "
        "firstModelLink=%@> \nlandscapeEntries = %@\nportraitEntries=%@\nbrowserPageNode = %@",
        obClassNameOf(this), static_cast<const void*>(this), std::to_string(pageIndex()), _frontOrdinalText,
        _frontTitleText, _backOrdinalText, _backTitleText, link ? link->description() : std::string("(null)"),
        list(_landscapeEntries), list(_portraitEntries),
        _browserPageNode ? _browserPageNode->description() : std::string("(null)"));
}

void HXTOCTileModel::obRegister(OBRegistry& r) {
    r.def<HXTOCTileModel, RVPObject>("HXTOCTileModel")
        .exposed("landscapeEntries", &HXTOCTileModel::landscapeEntries)
        .exposed("portraitEntries", &HXTOCTileModel::portraitEntries)
        .exposed("frontTitleText", &HXTOCTileModel::frontTitleText)
        .exposed("frontOrdinalText", &HXTOCTileModel::frontOrdinalText)
        .exposed("browserPageNode", &HXTOCTileModel::browserPageNode)
        .exposed("firstModelLink", &HXTOCTileModel::firstModelLink)
        .exposed("pageIndex", &HXTOCTileModel::pageIndex);
}
