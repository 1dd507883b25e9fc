/*
 * Makes one contents line into an element that speaks and acts by asking its rep each time. The
 * rep leads to the chapter's tile for the spoken text, to the chapter browser for following the
 * link, and to the text layout for the frame. The element itself keeps just the link field, the
 * text range and the index. With the rep gone, every one of these paths ends in an empty answer.
 */
#include "app/accessibility/textbook/navigation/HXWPTOCRepEntryAccessibilityElement.h"

#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"

OB_REGISTERS(HXWPTOCRepEntryAccessibilityElement);

Ref<HXWPTOCRepEntryAccessibilityElement> HXWPTOCRepEntryAccessibilityElement::makeWithParentTOCRep_linkField_textRange_indexInTOC(
    OBObject* rep, OBObject* linkField, OBRange textRange, uint64_t index) {
    // The factory sets the fields after construction, so an entry should be made through here; the
    // link field is held strongly and outlasts changes in the text's storage.
    Ref<HXWPTOCRepEntryAccessibilityElement> entry = adopt(new HXWPTOCRepEntryAccessibilityElement());
    entry->setParentTOCRep(rep);
    entry->_linkField = Ref<OBObject>(linkField);
    entry->_textRange = textRange;
    entry->_index = index;
    obSend<void>(entry.get(), obSel("setIsAccessibilityElement:"), true);
    return entry;
}

// The weak parent and the accessibility container change together. Passing null clears both, so a
// dropped entry doesn't go on naming its old rep as container.
void HXWPTOCRepEntryAccessibilityElement::setParentTOCRep(OBObject* rep) {
    _parentTOCRep = Weak<OBObject>(rep);
    UXAccessibilityAttributes::of(this)->container = rep;
}

// Looks the entry up anew on each call, so a changed tile is picked up without any notice to this
// element.
Ref<OBObject> HXWPTOCRepEntryAccessibilityElement::tileModelEntry() const {
    Ref<OBObject> rep = parentTOCRep();
    Ref<OBObject> tile = rep ? obSend<Ref<OBObject>>(rep.get(), obSel("hxaxTileModel")) : nullptr;
    if (!tile) return nullptr;
    const OBValue entries = hxaxCastAsArray(hxaxSafeSend(tile.get(), "hxaxLandscapeEntries"));
    // The array check must come first, as the size is read from the array. With 5 entries, index 4
    // is the last that is found and 5 gives nullptr.
    if (!entries.isArray() || _index >= entries.array().size()) return nullptr;  // more linked lines than entries
    return hxaxCastAsCategory("HXTOCTileModelEntryAccessibility", "HXTOCTileModelEntry", entries.array()[_index]);
}

// Joins section number, title and page in that order, with the sentinel last. The result is empty
// when the tile has no entry for this line.
std::string HXWPTOCRepEntryAccessibilityElement::accessibilityValue() const {
    Ref<OBObject> entry = tileModelEntry();
    if (!entry) return {};
    auto text = [&](const char* selector) { return hxaxCastAsSpokenText(hxaxSafeSend(entry.get(), selector)); };
    const std::string section = text("hxaxSectionIdentifier"), title = text("hxaxTitle"), page = text("hxaxDisplayPageNumber");
    // An empty section number skips the format, so its fixed words aren't spoken around nothing;
    // the page below is treated the same way.
    const std::string number = section.empty() ? std::string()
                                               : obStringWithFormat(HXAccessibilityLocalizedString("toc.entry.section.number.format"), section);
    const std::string onPage = page.empty() ? std::string() : obStringWithFormat(HXAccessibilityLocalizedString("page.number"), page);
    return __RVAccessibilityStringForVariables(true, {OBValue(number), OBValue(title), OBValue(onPage),
                                                      OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

// True means that a link was made and handed to the browser. The browser gives no result back, so
// it doesn't say that the page was reached.
bool HXWPTOCRepEntryAccessibilityElement::accessibilityActivate() {
    Ref<OBObject> rep = parentTOCRep();
    Ref<OBObject> browser = rep ? obSend<Ref<OBObject>>(rep.get(), obSel("hxaxChapterBrowserController")) : nullptr;
    if (!browser) {
        // The report is made only with validation checks on; the caller gets false in either case.
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Couldn't find chapter browser controller, won't be able to follow link");
        return false;
    }
    // The link class is found by name at run time. If it is absent or can't make a link from the
    // field, link stays null and nothing is followed.
    OBClass* links = obClassNamed("HXModelLink");
    static const OBSel make = obSel("hxaxModelLinkForHyperlinkField:");
    Ref<OBObject> link = links && obRespondsToSelector(links, make) ? obSend<Ref<OBObject>>(links, make, _linkField.get()) : nullptr;
    if (!link) return false;
    obSend<void>(browser.get(), obSel("hxaxFollowLink:"), link.get());
    return true;
}

// Worked out from the text range on each call, so it follows the layout as it changes instead of
// keeping an old position.
GFRect HXWPTOCRepEntryAccessibilityElement::accessibilityFrame() const {
    Ref<OBObject> rep = parentTOCRep();
    static const OBSel bounds = obSel("_accessibilityBoundsForRange:");
    return rep && obRespondsToSelector(rep.get(), bounds) ? obSend<GFRect>(rep.get(), bounds, _textRange) : GFRectZero;
}

void HXWPTOCRepEntryAccessibilityElement::obRegister(OBRegistry& r) {
    using C = HXWPTOCRepEntryAccessibilityElement;
    r.def<C, UXAccessibilityElement>("HXWPTOCRepEntryAccessibilityElement")
        .exposed("parentTOCRep", &C::parentTOCRep)
        .exposed("setParentTOCRep:", &C::setParentTOCRep)
        .exposed("linkField", &C::linkField)
        .exposed("textRange", &C::textRange)
        .exposed("index", &C::index)
        .exposed("setIndex:", &C::setIndex)
        .exposed("tileModelEntry", &C::tileModelEntry)
        .exposed("accessibilityValue", &C::accessibilityValue)
        .exposed("accessibilityActivate", &C::accessibilityActivate)
        .exposed("accessibilityFrame", &C::accessibilityFrame);
}
