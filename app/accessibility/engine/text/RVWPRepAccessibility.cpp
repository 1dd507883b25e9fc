// A text rep as one element: its value is the text of its range cleaned up for
// speech (inline objects spoken or offered as tokens, headings marked), with
// per-character attributes on request; its traits say whether it takes typed
// text and is being edited; activating it starts editing at the character the
// user last touched. Positions are storage positions unless named rep positions.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPAccessibilityTextRanges.h"
#include "app/accessibility/engine/text/RVWPRepAccessibility+Lines.h"
#include "app/accessibility/engine/text/RVWPSpokenTextBuilder.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include <algorithm>

namespace {

using Ranges = RVWPAccessibilityTextRanges;
using TokenBlock = std::function<void(OBRange, OBValue, OBValue, bool*)>;
using RepBlock = std::function<void(OBObject*, uint64_t, bool*)>;

// Set at the end of registration. The super helpers take it to find the implementation that a
// replaced method calls on to, so it has to be in place before those methods run.
OBClass* category = nullptr;
// Only the addresses matter: they are the keys of the state attached to a rep. The three must stay
// separate objects, and a getter and its setter must name the same one.
const char kIgnoreParentShape = 0, kLastActivationIndex = 0, kShapeContainedRep = 0;

constexpr int32_t kHyperlinkFieldKind = 6;
// These are the numbers propertyAt sends to the storage. The answer may be absent or of another
// type, so the readers test isNumber, isString or isObject before using it.
constexpr int32_t kPropertyFontSize = 17, kPropertyColor = 18, kPropertyBold = 19, kPropertyItalic = 20,
                  kPropertyUnderline = 22, kPropertyParagraphRole = 47, kPropertyAlignment = 86;

// --- Reads of the rep and its neighbours ---------------------------------------------------

OBRange repRange(OBObject* self) { return obSend<OBRange>(self, obSel("rvaxStorageRangeOfRep")); }
// The returned reference keeps the storage alive to the end of the full expression, so
// storageOf(self).get() can go straight into a call. Code that uses the storage over several
// statements holds the Ref in a local.
Ref<OBObject> storageOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxStorage")); }
Ref<OBObject> canvasControllerOf(OBObject* self) {
    return obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController"));
}
bool isEditing(OBObject* self) { return obSend<bool>(self, obSel("rvaxIsEditing")); }
// No storage gives the empty range {0, 0}, so a caller that intersects with it simply gets nothing
// and needs no null check first.
OBRange storageRange(OBObject* storage) { return storage ? obSend<OBRange>(storage, obSel("rvaxRange")) : OBRange{}; }

// The value starts out empty and is set only when the guarded send returns, so a read that doesn't
// complete looks like an absent property. The engine writes the run over which the property holds
// through the last argument; a caller that doesn't want it passes null, and a local takes its
// place.
OBValue propertyAt(OBObject* storage, int32_t property, uint64_t index, OBRange* effective) {
    static const OBSel sel = obSel("valueForProperty:atCharIndex:effectiveRange:");
    OBValue value;
    OBRange unused{};
    rvaxTextGuarded([&] { value = obSend<OBValue>(storage, sel, property, index, effective ? effective : &unused); });
    return value;
}

// Null means that there is no parent rep or that it is of another kind. The pointer returned holds
// no reference, so the callers use it within their own call and don't store it.
OBObject* parentCastTo(OBObject* self, std::string_view categoryName) {
    return rvaxTextCast(categoryName, rvaxTextParentRep(self).get(), false);
}

// With the ignore flag set on the rep, the shape's label and hint both come back empty, and the
// label is then made of the placeholder description alone. The placeholder is not read through
// here, so the flag does not silence it.
std::string parentShapeAnswer(OBObject* self, const char* selector) {
    if (__RVAccessibilityGetAssociatedBool(self, &kIgnoreParentShape)) return {};
    OBObject* shape = parentCastTo(self, "RVDShapeRepAccessibility");
    return shape ? rvaxTextSendEither(shape, selector, "").stringValue() : std::string();
}

// --- Conversions -----------------------------------------------------------------------------

OBRange repRangeWithStorageRange(OBObject* self, OBSel, OBRange r) { return Ranges::repRangeWithStorageRange(r, repRange(self)); }
OBRange storageRangeWithRepRange(OBObject* self, OBSel, OBRange r) { return Ranges::storageRangeWithRepRange(r, repRange(self)); }
// With a rep that starts at 252, storage position 300 becomes 48. The subtraction is unsigned, so
// the position has to be at or after the rep's start: 251 would wrap to a huge number, not give
// -1.
uint64_t repPositionWithStoragePosition(OBObject* self, OBSel, uint64_t p) { return p - repRange(self).location; }
// The inverse of the conversion above: 48 in a rep that starts at 252 is storage position 300.
uint64_t storagePositionWithRepPosition(OBObject* self, OBSel, uint64_t p) { return p + repRange(self).location; }
bool repRangeContainsLocation(OBObject* self, OBSel, uint64_t p) { return Ranges::rangeContainsLocation(repRange(self), p); }
// The limit is the whole storage and not the rep's own range, so the answer can still lie outside
// this rep.
OBRange clampRangeToStorageRange(OBObject* self, OBSel, OBRange r) {
    return Ranges::clampRangeToStorageRange(r, storageRange(storageOf(self).get()));
}

// --- Spoken text ---------------------------------------------------------------------------------

// What the inline object at a storage position adds to the words.
RVWPSpokenObject spokenObjectAt(OBObject* self, OBObject* storage, uint64_t position) {
    // The answer is one of three: words to speak in the object's place, a rep to offer as a token,
    // or nothing. The position is a storage position, not an index into the text being built.
    Ref<OBObject> attachment = obSend<Ref<OBObject>>(storage, obSel("rvaxAttachmentOrFootnoteAtCharIndex:"), position);
    if (!attachment) return {};
    // Engine classes are looked up by name, so when one isn't present its branch is skipped and
    // the object falls through to the next case.
    if (OBClass* drawable = obClassNamed("RVWPDrawableAttachment"); drawable && obIsKindOfClass(attachment.get(), drawable)) {
        Ref<OBObject> icc = canvasControllerOf(self);
        Ref<OBObject> info = rvaxValueForKey(attachment.get(), "drawable").object();
        Ref<OBObject> rep = icc && info ? rvaxTextSendEither(icc.get(), "rvaxRepForInfo:", "repForInfo:", {OBValue(info)}).object() : nullptr;
        if (!rep) return {};
        // A rep exposed as a token is returned without words, which makes
        // processObjectReplacements attach it to its character. Another drawable takes the other
        // way: its label joins the text and no token is left. enumerateAttachedReps puts the same
        // question to the rep, so the tokens in the text and the reps it lists follow one rule.
        if (rvaxTextSendEither(rep.get(), "rvaxShouldExposeAsAttachmentToken", "").boolValue()) return {{}, rep};
        return {obSend<std::string>(rep.get(), obSel("accessibilityLabel")), nullptr};
    }
    if (OBClass* token = obClassNamed("RVTWPTokenAttachment"); token && obIsKindOfClass(attachment.get(), token)) {
        OBObject* cast = rvaxTextCast("RVTWPTokenAttachmentAccessibility", attachment.get());
        return {cast ? rvaxTextSendEither(cast, "rvaxFormulaPlainText", "").stringValue() : std::string(), nullptr};
    }
    return {};
}

OBValue processObjectReplacements(OBObject* self, OBSel, std::string text, uint64_t offset) {
    const std::u16string units = obUTF16String(text);
    // Text without an object character is handed back as a plain string before the storage is
    // fetched, which keeps the common case cheap.
    if (units.find(RVWPSpokenTextBuilder::kObjectReplacement) == std::u16string::npos) return OBValue(text);
    Ref<OBObject> storage = storageOf(self);
    // The index counts UTF-16 units within this piece of text, and adding the offset turns it into
    // a storage position: for a piece that starts at 100, an object at unit 4 is looked up at 104.
    // A wrong offset would speak some other object.
    RVWPSpokenText spoken = RVWPSpokenTextBuilder::replaceObjects(
        units, [&](uint64_t index) { return storage ? spokenObjectAt(self, storage.get(), index + offset) : RVWPSpokenObject{}; });
    if (spoken.tokens.empty()) return OBValue(obUTF8String(spoken.text));
    Ref<UXAccessibilityAttributedString> out = UXAccessibilityAttributedString::make(obUTF8String(spoken.text));
    // The token positions index the replaced text, not the storage, so the attributes go on the
    // string built from that text.
    for (const auto& [position, rep] : spoken.tokens)
        out->setAttribute(OBValue(rep), std::string(RVAccessibilityTokenAttachment), {position, 1});
    return OBValue(Ref<OBObject>(out));
}

Ref<UXAccessibilityAttributedString> asAttributed(const OBValue& text) {
    // Text that is already attributed comes back as the same object, so attributes a caller then
    // sets land on it directly. Plain text gets a new object.
    if (auto existing = text.objectAs<UXAccessibilityAttributedString>()) return existing;
    return UXAccessibilityAttributedString::make(text.stringValue());
}

OBValue substringInStorage(OBObject* self, OBSel, OBRange requested) {
    Ref<OBObject> storage = storageOf(self);
    if (!storage) return OBValue(std::string());
    // Positions past the text are cut off rather than refused: {480, 20} in a storage of 490
    // characters reads {480, 10}. The clipped range is the one used from here on, so the offsets
    // below count from its start.
    const OBRange r = OBIntersectionRange(requested, storageRange(storage.get()));
    std::string plain, equivalent;
    bool hasEquivalent = false;
    rvaxTextGuarded([&] {
        plain = obSend<std::string>(storage.get(), obSel("rvaxSubstringWithRange:"), r);
        equivalent = obSend<std::string>(storage.get(), obSel("stringEquivalentFromRange:"), r);
        // Set last inside the guard, so it is true only when both reads have returned. If the
        // second one is cut short, the plain characters are still there and chooseCharacters is
        // told that it has no equivalent to weigh them against.
        hasEquivalent = true;
    });
    OBValue result(obUTF8String(RVWPSpokenTextBuilder::chooseCharacters(obUTF16String(plain), obUTF16String(equivalent), hasEquivalent)));
    // The offset is the clipped start, since the text begins there and not at the requested
    // location.
    if (!result.stringValue().empty())
        result = obSend<OBValue>(self, obSel("_rvaxProcessStringForObjectReplacements:rangeOffset:"), result.stringValue(), r.location);
    Ref<UXAccessibilityAttributedString> attributed;
    // The block works on this function's locals by reference, so the enumeration has to finish
    // before the function returns. The attributed string is made at the first token only; text
    // without tokens stays as it was.
    TokenBlock apply = [&](OBRange t, OBValue key, OBValue value, bool*) {
        if (!attributed) attributed = asAttributed(result);
        const uint64_t length = uint64_t(attributed->length());
        const uint64_t offset = t.location - std::min(t.location, r.location);
        if (RVAccessibilityShouldPerformValidationChecks() && offset >= length)
            RVAccessibilityReportAfterLaunch("The attribute being applied is out of bounds!");
        // The token's length is cut at the end of the text. With a read that starts at 100 and
        // gives 50 characters, a token {120, 60} has offset 20 and is applied over {20, 30}. A
        // token that starts past the end is reported under validation, and leaves an empty range
        // here that is not applied.
        const OBRange over = OBIntersectionRange({offset, t.length}, {0, length});
        if (over.length) attributed->setAttribute(value, key.stringValue(), over);
    };
    // Sent as a message and not called directly, so a rep that answers this selector in its own
    // way supplies its own tokens.
    obSend<void>(self, obSel("rvaxEnumerateSpecialTextTokensInRange:usingBlock:"), r, apply);
    return attributed ? OBValue(Ref<OBObject>(attributed)) : result;
}

// Headings: paragraphs whose role is "heading" over exactly the paragraph.
void enumerateSpecialTokens(OBObject* self, OBSel, OBRange range, TokenBlock block) {
    Ref<OBObject> storage = storageOf(self);
    if (!storage || !block) return;
    // Only the paragraphs over the range: reading a page line by line asks once per line.
    const OBRange within = OBIntersectionRange(range, storageRange(storage.get()));
    // An empty range has no last character: the end() - 1 below would name the character before
    // it, or wrap at position 0.
    if (!within.length) return;
    rvaxTextGuarded([&] {
        static const OBSel paragraphAt = obSel("paragraphIndexAtCharIndex:");
        const uint64_t count = rvaxUnsignedIntegerValueForKey(storage.get(), "paragraphCount");
        const uint64_t first = obSend<uint64_t>(storage.get(), paragraphAt, within.location);
        // The upper bound is exclusive and held to the paragraph count. For {11, 6} the questions
        // are about characters 11 and 16; if both lie in paragraph 1, first is 1, last is 2 and
        // the loop runs once.
        const uint64_t last = std::min(count, obSend<uint64_t>(storage.get(), paragraphAt, within.end() - 1) + 1);
        bool stop = false;
        for (uint64_t i = first; i < last && !stop; ++i) {
            const OBRange p = obSend<OBRange>(storage.get(), obSel("textRangeForParagraphAtIndex:"), i);
            OBRange e{};
            const OBValue role = propertyAt(storage.get(), kPropertyParagraphRole, p.location, &e);
            // The run of the role has to match the paragraph exactly; one that stops short of its
            // end or runs on into the next paragraph marks no heading. The block gets the whole
            // paragraph, even where it reaches beyond the requested range, and the receiver does
            // the clipping.
            if (role.isString() && role.string() == "heading" && e == p && OBIntersectionRange(p, range).length)
                block(p, OBValue(RVAccessibilityTraitHeader), OBValue(true), &stop);
        }
    });
}

void condenseAttributedString(OBObject*, OBSel, Ref<OBObject> text) {
    // The text is changed in place, so the caller sees the result in the object it passed. An
    // object of another type, or null, is left alone.
    if (auto* attributed = dynamic_cast<UXAccessibilityAttributedString*>(text.get()))
        RVWPSpokenTextBuilder::condense(*attributed->attributedString());
}

// The attributes of one character, over (k, 1).
void addCharacterAttributes(OBObject* self, OBObject* storage, GFAttributedString& m, uint64_t q, int64_t k) {
    // Two indexes run side by side: q is the storage position the engine is asked about, and k is
    // the place in the returned text where the answer is written. For a range that starts at 100,
    // k = 3 goes with q = 103.
    const GFRange at{k, 1};
    // The style provider comes from the column that holds the character, so the font is worked out
    // with that column's styles. Without a column a null provider is passed on.
    Ref<OBObject> column = obSendBoxed(self, obSel("columnForCharIndex:"), {OBValue(q)}).object();
    Ref<OBObject> provider = column ? rvaxValueForKey(column.get(), "styleProvider").object() : nullptr;
    Ref<OBObject> font;
    OBRange unused{};
    rvaxTextGuarded([&] {
        font = obSend<Ref<RVUFont>>(storage, obSel("createFontAtCharIndex:scaleTextPercent:effectiveRange:styleProvider:"), q,
                                    uint64_t(100), &unused, provider.get());
    });
    // The font stays null if its creation doesn't complete; then the two name attributes are
    // missing and the rest are still added.
    if (font) {
        if (std::string family = rvaxValueForKey(font.get(), "familyName").stringValue(); !family.empty())
            m.addAttribute(RVAccessibilityTokenFontFamily, OBValue(family), at);
        if (std::string name = rvaxValueForKey(font.get(), "fontName").stringValue(); !name.empty())
            m.addAttribute(RVAccessibilityTokenFontName, OBValue(name), at);
    }
    const std::pair<int32_t, std::string_view> numbers[] = {
        {kPropertyBold, RVAccessibilityTokenBold}, {kPropertyItalic, RVAccessibilityTokenItalic}, {kPropertyFontSize, RVAccessibilityTokenFontSize}};
    // A number is passed on even when it is zero, so a bold value of 0 is reported as such, while
    // an absent property leaves no attribute at all.
    for (auto [property, key] : numbers)
        if (OBValue v = propertyAt(storage, property, q, nullptr); v.isNumber()) m.addAttribute(key, v, at);
    // Unlike bold and italic, underline is added only when it is nonzero, so a missing attribute
    // here covers both "none" and "unknown".
    if (OBValue v = propertyAt(storage, kPropertyUnderline, q, nullptr); v.isNumber() && v.boolValue())
        m.addAttribute(RVAccessibilityTokenUnderline, v, at);
    if (OBValue v = propertyAt(storage, kPropertyColor, q, nullptr); v.isObject()) {
        OBClass* color = obClassNamed("RVUColor");
        if (color && obIsKindOfClass(v.object().get(), color)) {
            OBObject* cast = rvaxTextCast("RVUColorAccessibility", v.object().get());
            if (cast) m.addAttribute(RVAccessibilityTokenForegroundColor, OBValue(obSend<std::string>(cast, obSel("rvaxStyleInfoDescription"))), at);
        }
    }
    // The cast to unsigned comes before the minimum, so the result is between 0 and 4 for whatever
    // the engine answers: 2 stays 2, 7 becomes 4, and -1 turns into a huge number and becomes 4
    // too.
    if (OBValue v = propertyAt(storage, kPropertyAlignment, q, nullptr); v.isNumber())
        m.addAttribute(RVAccessibilityTokenParagraphAlignment, OBValue(std::min<uint64_t>(uint64_t(v.longLongValue()), 4)), at);
    // The editing controller is there only while the rep is being edited, so at other times no
    // list label is added.
    if (Ref<OBObject> editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController"))) {
        OBValue label = obSend<OBValue>(editor.get(), obSel("rvaxListItemLabelForLineAtCurrentSelection"));
        if (!UXAccessibilityAttributedString::plainText(label).empty())
            m.addAttribute(RVAccessibilityTokenListItemLabel, label, at);
    }
}

Ref<OBObject> attributedValueForRange(OBObject* self, OBSel, OBRange* local) {
    if (!local) return nullptr;
    const OBRange a = Ranges::storageRangeWithRepRange(*local, repRange(self));
    // The storage can go on past this rep, so the range is clipped to the rep and not only to the
    // text. If nothing is left, the answer is null and not an empty string.
    const OBRange r = OBIntersectionRange(a, repRange(self));
    if (!r.length) return nullptr;
    Ref<OBObject> storage = storageOf(self);
    const OBValue text = obSend<OBValue>(self, obSel("rvaxSubstringInStorageWithRange:"), r);
    Ref<UXAccessibilityAttributedString> m = UXAccessibilityAttributedString::makeWithAttributedString(*asAttributed(text)->attributedString());
    GFAttributedString& attributes = *m->attributedString();
    // Both bounds are needed, because an object replaced by its words can make the text longer
    // than the range, and dropped characters can make it shorter. Writing past the text or reading
    // past the range is thereby ruled out.
    for (int64_t k = 0; storage && k + 1 <= attributes.length() && uint64_t(k) < r.length; ++k)
        addCharacterAttributes(self, storage.get(), attributes, r.location + uint64_t(k), k);
    // The annotation notice is appended after the loop, so the words added here carry no character
    // attributes.
    if (storage && obSend<bool>(storage.get(), obSel("rvaxContainsAnnotationInRange:"), a))
        attributes.appendAttributedString(
            *GFAttributedString::make(obStringWithFormat(", %@", RVAccessibilityLocalizedString("annotation.has.annotation"))));
    // This has to wait until the loop is done: the loop pairs text index k with storage position
    // r.location + k, and a change of the text's length before it would shift the two against each
    // other.
    condenseAttributedString(self, {}, m);
    static const OBSel misspellings = obSel("_accessibilityAddMispellingsToAttributedString:");
    // Asked for first because a rep need not have this method. Its answer is ignored; the string
    // is passed as an object for it to work on.
    if (obRespondsToSelector(self, misspellings)) obSendBoxed(self, misspellings, {OBValue(Ref<OBObject>(m))});
    return m;
}

std::string valueForRange(OBObject* self, OBSel, OBRange* local) {
    if (!local) return {};
    // Clipped to the rep as in the attributed read, but here a null or empty range answers an
    // empty string, and the text comes without attributes.
    const OBRange r = OBIntersectionRange(Ranges::storageRangeWithRepRange(*local, repRange(self)), repRange(self));
    if (!r.length) return {};
    return UXAccessibilityAttributedString::plainText(obSend<OBValue>(self, obSel("rvaxSubstringInStorageWithRange:"), r));
}

std::string accessibilityValue(OBObject* self, OBSel) {
    // The rep's range is not clipped here because the substring method clips it to the storage
    // itself.
    return UXAccessibilityAttributedString::plainText(obSend<OBValue>(self, obSel("rvaxSubstringInStorageWithRange:"), repRange(self)));
}

std::string summaryDescription(OBObject* self, OBSel) {
    static const OBSel substring = obSel("rvaxSubstringInStorageWithRange:");
    // Unlike the value, the summary first checks that the rep offers the method under the extras
    // protocol, and is empty if it doesn't.
    if (!rvaxRespondsToSelectorFromExtrasProtocol(self, substring, obProtocolNamed("RVWPRepAccessibilityExtras"))) return {};
    return UXAccessibilityAttributedString::plainText(obSend<OBValue>(self, substring, repRange(self)));
}

bool hasTextContent(OBObject* self, OBSel) {
    // Without storage the text range is {0, 0} and the answer is false. A rep whose range is empty
    // has no text content either, even when its storage is full.
    return OBIntersectionRange(repRange(self), storageRange(storageOf(self).get())).length > 0;
}

// --- Engine reads -----------------------------------------------------------------------------------

Ref<OBObject> rvaxStorage(OBObject* self, OBSel) {
    return Ref<OBObject>(rvaxTextCast("RVWPStorageAccessibility", rvaxValueForKey(self, "storage").object().get()));
}

Ref<OBObject> interactiveCanvasController(OBObject* self, OBSel sel) {
    // A controller supplied by the implementation further up wins, and the engine's own is looked
    // up only when there is none. Both go through the same cast, so callers get an object of the
    // one category.
    Ref<OBObject> icc = RVAccessibilitySuperResponds(category, sel) ? RVAccessibilitySuper<Ref<OBObject>>(category, self, sel)
                                                                  : rvaxTextEngineCanvasController(self);
    return Ref<OBObject>(rvaxTextCast("RVWPInteractiveCanvasControllerAccessibility", icc.get()));
}

Ref<OBObject> editingController(OBObject* self, OBSel) {
    // A rep that is not being edited answers null even if the canvas has an editor open, since
    // that editor belongs to another rep. The callers rely on this: null here means that there is
    // no selection to report and nothing to type into.
    if (!isEditing(self)) return nullptr;
    Ref<OBObject> icc = canvasControllerOf(self);
    Ref<OBObject> editors = icc ? rvaxValueForKey(icc.get(), "editorController").object() : nullptr;
    Ref<OBObject> editor = editors ? rvaxValueForKey(editors.get(), "textInputEditor").object() : nullptr;
    return Ref<OBObject>(rvaxTextCast("RVWPEditingControllerAccessibility", editor.get()));
}

std::vector<Ref<OBObject>> columns(OBObject* self, OBSel) {
    OBValue value = rvaxValueForKey(self, "columns");
    std::vector<Ref<OBObject>> out;
    if (!value.isArray()) return out;
    // Entries that hold no object are dropped, so the vector holds no null columns.
    for (const OBValue& column : value.array())
        if (Ref<OBObject> c = column.object()) out.push_back(std::move(c));
    return out;
}

// --- Traits, label, hint ---------------------------------------------------------------------------

bool needsTextEntryTrait(OBObject* self, OBSel) {
    Ref<OBObject> storage = storageOf(self);
    // Kinds 0 to 4 take typed text. A rep without storage does not.
    return storage && rvaxUnsignedIntValueForKey(storage.get(), "wpKind") < 5;
}

uint64_t accessibilityTraits(OBObject* self, OBSel sel) {
    uint64_t t = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    // This bit is set early because the controller check and the static text check further down
    // both depend on it.
    if (obSend<bool>(self, obSel("rvaxNeedsTextEntryTrait"))) t |= RVAccessibilityTraitTextEntry;
    const uint64_t editing = RVAccessibilityTraitIsEditing | RVAccessibilityTraitTextOperationsAvailable;
    Ref<OBObject> parent = rvaxTextParentRep(self);
    // The editing bit may already have come from the super call, so the branches that find no
    // editing clear it. A rep with a parent answers for itself alone; one without a parent also
    // counts as edited while the contained rep stored by accessibilityActivate is being edited.
    if (isEditing(self)) t |= editing;
    else if (parent) t &= ~RVAccessibilityTraitIsEditing;
    else if (Ref<OBObject> contained = __RVAccessibilityGetAssociatedObject(self, &kShapeContainedRep); contained && isEditing(contained.get()))
        t |= editing;
    else t &= ~RVAccessibilityTraitIsEditing;
    // Text inside a shape is not marked as a text area.
    if (!rvaxTextCast("RVDShapeRepAccessibility", parent.get(), false)) t |= RVAccessibilityTraitTextArea;
    // Without a canvas controller there is nothing to start editing with, so both text traits are
    // taken back.
    if (!canvasControllerOf(self)) {
        t &= ~(RVAccessibilityTraitTextEntry | RVAccessibilityTraitTextArea);
    } else if (t & RVAccessibilityTraitTextEntry) {
        Ref<OBObject> selecting = rvaxTextRepForSelecting(self);
        // Text that is not yet selected is marked as static text as well. This goes with
        // activationShouldBegin, where activating such a rep is left to the canvas and does not
        // start editing.
        if (selecting && !rvaxTextIsSelected(selecting.get())) t |= RVAccessibilityTraitStaticText;
    }
    Ref<OBObject> storage = storageOf(self);
    // The storage's own traits are added last, so none of the clearing above touches them.
    return t | (storage ? obSend<uint64_t>(storage.get(), obSel("accessibilityTraits")) : 0);
}

std::string placeholderDescription(OBObject* self, OBSel) {
    OBObject* shape = parentCastTo(self, "RVWPShapeRepAccessibility");
    return shape ? rvaxTextSendEither(shape, "rvaxPlaceholderDescription", "").stringValue() : std::string();
}

std::string accessibilityLabel(OBObject* self, OBSel) {
    // The placeholder is spoken before the shape's label. Both parts are asked for by message, and
    // either may be empty.
    return rvaxTextJoinedWithComma(obSend<std::string>(self, obSel("_rvaxParentPlaceholderDescription")),
                     obSend<std::string>(self, obSel("_rvaxParentShapeLabel")));
}

std::string accessibilityHint(OBObject* self, OBSel sel) {
    if (isEditing(self)) return {};
    // The edit hint is given only for a selected rep, since activating an unselected one does not
    // start editing.
    const std::string edit = rvaxTextIsSelected(self) ? RVAccessibilityLocalizedString("edit.hint") : std::string();
    std::string shapeHint = obSend<std::string>(self, obSel("_rvaxParentShapeHint"));
    // The inherited hint is a fallback: it is used only when the parent shape has none, and is
    // never spoken together with the shape's.
    if (shapeHint.empty()) shapeHint = RVAccessibilitySuperOr<std::string>({}, category, self, sel);
    return rvaxTextJoinedWithComma(edit, shapeHint);
}

bool repRangeIsHeading(OBObject* self, OBSel) {
    Ref<OBObject> storage = storageOf(self);
    if (!storage) return false;
    const OBRange range = repRange(self);
    OBRange e{};
    const OBValue role = propertyAt(storage.get(), kPropertyParagraphRole, range.location, &e);
    // The role has to run over exactly the rep's range. With a rep at {252, 30} and a role run of
    // {252, 60} the answer is false, although the text starts inside a heading.
    return role.isString() && role.string() == "heading" && e == range;
}

bool isAccessibilityElement(OBObject* self, OBSel) {
    Ref<OBObject> icc = canvasControllerOf(self);
    // Text leaves the element tree only in print preview. A rep without a controller can't tell
    // and stays an element.
    return !icc || !rvaxTextSendEither(icc.get(), "rvaxInPrintPreviewMode", "").boolValue();
}

std::vector<Ref<OBObject>> userTestingChildren(OBObject* self, OBSel sel) {
    // Inside a shape the shape's knobs stand in for the rep's own children; the inherited list is
    // used only for text outside a shape.
    if (OBObject* shape = parentCastTo(self, "RVDShapeRepAccessibility")) {
        std::vector<Ref<OBObject>> knobs;
        const OBValue elements = rvaxTextSendEither(shape, "rvaxKnobAccessibilityElements", "");
        for (const OBValue& knob : elements.array())
            if (Ref<OBObject> k = knob.object()) knobs.push_back(std::move(k));
        return knobs;
    }
    return RVAccessibilitySuperOr<std::vector<Ref<OBObject>>>({}, category, self, sel);
}

std::vector<Ref<OBObject>> customActions(OBObject* self, OBSel sel) {
    return RVAccessibilitySuperOr<std::vector<Ref<OBObject>>>({}, category, self, sel);
}

bool needsEditRotorMenu(OBObject* self, OBSel) { return isEditing(self) || rvaxTextIsSelected(self); }

// --- Activation and selection -----------------------------------------------------------------------

void activationShouldBegin(OBObject* self, OBSel, bool* begin, bool* canvas) {
    // There are three outcomes. An unselected rep, or one without a controller, gives begin false
    // and canvas true, so the canvas handles the activation. A selected rep that is not edited
    // gives true and false. One already being edited gives false for both, so nothing happens. If
    // there is no rep for selecting, the text counts as selected.
    bool b = false, c = true;
    Ref<OBObject> selecting = rvaxTextRepForSelecting(self);
    if (canvasControllerOf(self) && !(selecting && !rvaxTextIsSelected(selecting.get()))) {
        b = !isEditing(self);
        c = false;
    }
    // Either out pointer may be null for a caller that needs only one answer.
    if (begin) *begin = b;
    if (canvas) *canvas = c;
}

Ref<OBObject> beginEditing(OBObject* self, OBSel, Ref<OBObject>* chosenOut) {
    Ref<OBObject> chosen(self);
    if (OBObject* shape = parentCastTo(self, "RVWPShapeRepAccessibility")) {
        // The shape is told before it is asked for its contained rep, so the rep chosen is the one
        // it holds once it has prepared for editing. That can be a different object from this one.
        rvaxTextGuarded([&] { obSendBoxed(shape, obSel("willBeginEditingContainedRep")); });
        if (Ref<OBObject> contained = rvaxTextSendEither(shape, "rvaxContainedRep", "").object()) chosen = contained;
    }
    Ref<OBObject> icc = canvasControllerOf(self);
    Ref<OBObject> editor;
    // Already being edited: the editor there keeps its state (a second editor would replace it).
    if (chosen.get() == self && isEditing(self)) editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController"));
    if (icc && !editor)
        rvaxTextGuarded([&] {
            static const OBSel text = obSel("beginEditingTextRep:");
            // Controllers come in two forms. One takes the text rep and returns the editor
            // directly; the other returns nothing usable, so the editor is read back from the
            // controller afterwards.
            if (obRespondsToSelector(icc.get(), text)) {
                editor = obSendBoxed(icc.get(), text, {OBValue(chosen)}).object();
                return;
            }
            obSendBoxed(icc.get(), obSel("beginEditingRep:"), {OBValue(chosen)});
            editor = obSendBoxed(icc.get(), obSel("textInputEditor")).object();
        });
    // The chosen rep is reported even when no editor came up, so a caller has to check the
    // returned editor separately.
    if (chosenOut) *chosenOut = chosen;
    return Ref<OBObject>(rvaxTextCast("RVWPEditingControllerAccessibility", editor.get()));
}

bool supportsActivateAction(OBObject* self, OBSel sel) {
    bool begin = false, canvas = false;
    activationShouldBegin(self, {}, &begin, &canvas);
    // This must give the same decision as accessibilityActivate, or the screen reader would offer
    // an action that does nothing. Both take it from activationShouldBegin and ask the inherited
    // method only when the canvas is to handle it.
    if (begin) return true;
    return canvas && RVAccessibilitySuperOr<bool>(false, category, self, sel);
}

bool accessibilityActivate(OBObject* self, OBSel sel) {
    bool begin = false, canvas = false;
    activationShouldBegin(self, {}, &begin, &canvas);
    if (!begin) return canvas && RVAccessibilitySuperOr<bool>(false, category, self, sel);
    Ref<OBObject> chosen;
    Ref<OBObject> editor = beginEditing(self, {}, &chosen);
    // The parent is looked up again after editing has begun. If this rep no longer has one, it
    // keeps a link to the rep now edited in its place, and accessibilityTraits uses that link to
    // go on reporting the text as being edited.
    if (chosen.get() != self && !rvaxTextParentRep(self)) __RVAccessibilitySetAssociatedObject(self, &kShapeContainedRep, chosen.get());
    // The caret comes from the chosen rep's stored position, not from this rep's. It is a storage
    // position, the kind the line query for a point leaves behind: 62 for a touch 20 characters
    // into the second line of 42.
    const uint64_t caret = __RVAccessibilityGetAssociatedUnsignedInteger(chosen.get(), &kLastActivationIndex);
    if (editor) rvaxTextGuarded([&] { obSendBoxed(editor.get(), obSel("setInsertionPoint:"), {OBValue(caret)}); });
    // Scrolling comes after the caret is placed, so the view goes to the new position and not to
    // the old selection.
    if (Ref<OBObject> icc = canvasControllerOf(self)) rvaxTextSendEither(icc.get(), "rvaxScrollToPrimarySelection", "scrollToPrimarySelection");
    return true;
}

OBRange selectedTextRange(OBObject* self, OBSel) {
    Ref<OBObject> editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController"));
    // A rep that is not being edited has no editing controller and so answers the invalid range,
    // which differs from a caret at 0.
    if (!editor) return OBInvalidRange;
    return Ranges::repRangeWithStorageRange(obSend<OBRange>(editor.get(), obSel("rvaxSelectedTextRange")), repRange(self));
}

void setSelectedTextRangeSkipping(OBObject* self, OBSel, OBRange local, bool skip) {
    const std::optional<OBRange> chosen =
        Ranges::selectionRangeInRep(Ranges::storageRangeWithRepRange(local, repRange(self)), repRange(self));
    // A range that can't be placed in the rep is dropped before beginEditing, so a bad request
    // does not open an editor as a side effect.
    if (!chosen) return;
    // If the rep is already being edited, beginEditing gives back the editor in use, so moving the
    // caret does not restart editing.
    if (Ref<OBObject> editor = beginEditing(self, {}, nullptr))
        obSend<void>(editor.get(), obSel("rvaxSetSelectedTextRange:skipSelectionChangedNotification:"), *chosen, skip);
}

void setSelectedTextRange(OBObject* self, OBSel, OBRange local) { setSelectedTextRangeSkipping(self, {}, local, false); }

// --- Editing from the screen reader -------------------------------------------------------------------

void replaceCharactersAtCursor(OBObject* self, OBSel, uint64_t n, std::string text) {
    Ref<OBObject> editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController"));
    Ref<OBObject> storage = editor ? obSend<Ref<OBObject>>(editor.get(), obSel("rvaxStorage")) : nullptr;
    // No editor means the rep is not being edited, and the request is dropped without an error.
    if (!storage) return;
    const uint64_t end = storageRange(storage.get()).end();
    n = std::min(n, end);  // never a range before the text
    obSend<void>(editor.get(), obSel("rvaxReplaceRange:withText:"), OBRange{end - n, n}, std::move(text));
}

void insertTextAtPosition(OBObject* self, OBSel, std::string text, int64_t position) {
    if (position != -1) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Need to handle position > -1");
        return;
    }
    // The editor puts the text in at its own selection, so no position is passed on. While the rep
    // is not being edited the text is dropped.
    if (Ref<OBObject> editor = obSend<Ref<OBObject>>(self, obSel("rvaxEditingController")))
        obSend<void>(editor.get(), obSel("rvaxInsertText:"), std::move(text));
}

// --- Inline elements ----------------------------------------------------------------------------------------

void enumerateAttachedReps(OBObject* self, OBSel, RepBlock block) {
    OBClass* drawable = obClassNamed("RVWPDrawableAttachment");
    Ref<OBObject> icc = canvasControllerOf(self);
    Ref<OBObject> storage = storageOf(self);
    if (!drawable || !icc || !storage || !block) return;
    const OBRange range = repRange(self);
    std::function<void(OBObject*, uint64_t, bool*)> each = [&](OBObject* attachment, uint64_t p, bool* stop) {
        // The storage lists its attachments for the whole text, which other reps may share, so
        // those outside this rep's range are passed over here.
        if (!Ranges::rangeContainsLocation(range, p) || !obIsKindOfClass(attachment, drawable)) return;
        Ref<OBObject> info = rvaxValueForKey(attachment, "drawable").object();
        Ref<OBObject> rep = info ? rvaxTextSendEither(icc.get(), "rvaxRepForInfo:", "repForInfo:", {OBValue(info)}).object() : nullptr;
        // The stop flag goes straight to the caller's block, which can end the storage's
        // enumeration through it.
        if (rep && rvaxTextSendEither(rep.get(), "rvaxShouldExposeAsAttachmentToken", "").boolValue()) block(rep.get(), p, stop);
    };
    obSend<void>(storage.get(), obSel("rvaxEnumerateAttachmentsUsingBlock:"), each);
}

// After what the rep category lists, the links in the rep's range: each is an element of its own.
OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    if (RVAccessibilitySuperResponds(category, sel)) collection = RVAccessibilitySuper<OBArray>(category, self, sel, std::move(collection));
    Ref<OBObject> storage = storageOf(self);
    // A rep not laid out yet has no range: it has no links to list, and its storage is not asked.
    const OBRange range = repRange(self), text = storageRange(storage.get());
    // A start past the end of the text has to be turned away here, because text.end() -
    // range.location in the call below is unsigned and would wrap. A start exactly at the end
    // passes and gives an empty range.
    if (!storage || range.location == OBNotFound || range.location > text.end()) return collection;
    Ref<OBObject> icc = canvasControllerOf(self);
    static const OBSel setContainer = obSel("setAccessibilityContainer:");
    std::function<void(OBObject*, OBRange, bool*)> each = [&](OBObject* field, OBRange, bool*) {
        if (!obSend<bool>(field, obSel("isAccessibilityElement"))) return;
        if (icc) obSend<void>(field, obSel("rvaxSetParentInteractiveCanvasController:"), icc);  // so it finds this rep
        // The container is this rep, so the screen reader finds the link under the text it belongs
        // to.
        obSend<void>(field, setContainer, Ref<OBObject>(self));
        collection.emplace_back(Ref<OBObject>(field));
    };
    // The length is cut at the end of the text: with 490 characters and a rep range of {252, 600},
    // the links are looked for in {252, 238}. The block appends to the collection by reference, so
    // the links are all in place when it is returned.
    obSend<void>(storage.get(), obSel("rvaxEnumerateSmartFieldsWithAttributeKind:inRange:usingBlock:"), kHyperlinkFieldKind,
                 OBRange{range.location, std::min(range.length, text.end() - range.location)}, each);
    return collection;
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
    Ref<OBObject> storage = storageOf(self);
    Ref<OBObject> icc = canvasControllerOf(self);
    // Both are needed: the storage supplies the elements and the controller is what they are
    // given. A rep that lacks either gets only the inherited loading.
    if (!storage || !icc) return;
    static const OBSel link = obSel("rvaxSetParentInteractiveCanvasController:");
    std::function<void(OBObject*, uint64_t, bool*)> attach = [&](OBObject* element, uint64_t, bool*) {
        obSend<void>(element, link, icc);
    };
    // The controller is handed to elements of the whole storage, not just those in this rep's
    // range. Two block types are needed because attachments are enumerated with a position and
    // smart fields with a range.
    obSend<void>(storage.get(), obSel("rvaxEnumerateAttachmentsUsingBlock:"), attach);
    obSend<void>(storage.get(), obSel("rvaxEnumerateFootnoteReferenceAttachmentsUsingBlock:"), attach);
    std::function<void(OBObject*, OBRange, bool*)> field = [&](OBObject* element, OBRange, bool*) { obSend<void>(element, link, icc); };
    obSend<void>(storage.get(), obSel("rvaxEnumerateSmartFieldsUsingBlock:"), field);
}

void pulseCaret(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
    static const OBSel pulsed = obSel("rvaxDidPulseCaret");
    // The method is optional in the protocol, so it is sent only to a rep that has it. The
    // inherited pulse runs first.
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, pulsed, obProtocolNamed("RVWPRepAccessibilityExtras")))
        obSend<void>(self, pulsed);
}

// --- Associated state ----------------------------------------------------------------------------------------

template <const char* Key>
bool getBool(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, Key); }
// The key is a template argument, so each flag gets plain functions of its own that can be
// registered as methods. The getter and the setter registered for a flag must be given the same
// key.
template <const char* Key>
void setBool(OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, Key, on); }

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPRepAccessibility);

void obRegisterRVWPRepAccessibility(OBRegistry& r) {
    // The protocol is declared before the category that adopts it at the end of the chain. The
    // extras checks in this file look it up by this name.
    r.protocol("RVWPRepAccessibilityExtras")
        .required<bool(uint64_t)>("rvaxRepRangeContainsLocation:")
        .required<OBValue(OBRange)>("rvaxSubstringInStorageWithRange:")
        .optional<void()>("rvaxDidPulseCaret");
    // The names are, in order, the category being defined, the engine class it is for, and the
    // category it builds on, whose methods the super calls here reach.
    RVAccessibilitySafeCategoryDefinition d("RVWPRepAccessibility", "RVWPRep", rvaxTextBaseCategoryName("RVDRepAccessibility"));
    d.method("rvaxNeedsEditRotorMenu", &needsEditRotorMenu)
        .method("accessibilityCustomActions", &customActions)
        .method("rvaxNeedsTextEntryTrait", &needsTextEntryTrait)
        .method("rvaxEnumerateSpecialTextTokensInRange:usingBlock:", &enumerateSpecialTokens)
        .method("_rvaxCondenseAttributedString:", &condenseAttributedString)
        .method("rvaxSubstringInStorageWithRange:", &substringInStorage)
        .method("_accessibilityAttributedValueForRange:", &attributedValueForRange)
        .method("_accessibilityValueForRange:", &valueForRange)
        .method("_rvaxTextIsEditable", +[](OBObject* self, OBSel) { return bool(canvasControllerOf(self)); })
        .method("_rvaxActivationShouldBeginEditing:shouldHandleCanvasSelection:", &activationShouldBegin)
        .method("_accessibilitySupportsActivateAction", &supportsActivateAction)
        .method("accessibilityActivate", &accessibilityActivate)
        .method("rvaxRepRangeContainsLocation:", &repRangeContainsLocation)
        .method("_accessibilitySelectedTextRange", &selectedTextRange)
        .method("_rvaxSetSelectedTextRange:skipSelectionChangedNotification:", &setSelectedTextRangeSkipping)
        .method("_accessibilitySetSelectedTextRange:", &setSelectedTextRange)
        .method("accessibilityTraits", &accessibilityTraits)
        .method("_accessibilityUserTestingChildren", &userTestingChildren)
        .method("accessibilityLabel", &accessibilityLabel)
        .method("accessibilityHint", &accessibilityHint)
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("text"); })
        .method("accessibilityValue", &accessibilityValue)
        .method("isAccessibilityElement", &isAccessibilityElement)
        .method("_rvaxParentPlaceholderDescription", &placeholderDescription)
        .method("_rvaxRepRangeIsHeading", &repRangeIsHeading)
        .method("_rvaxParentShapeLabel", +[](OBObject* self, OBSel) { return parentShapeAnswer(self, "accessibilityLabel"); })
        .method("_rvaxParentShapeHint", +[](OBObject* self, OBSel) { return parentShapeAnswer(self, "accessibilityHint"); })
        .method("_accessibilityReplaceCharactersAtCursor:withString:", &replaceCharactersAtCursor)
        .method("_accessibilityInsertText:atPosition:", &insertTextAtPosition)
        .method("_rvaxHasTextContent", &hasTextContent)
        .method("_rvaxLastCharacterIndexForActivation",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedUnsignedInteger(self, &kLastActivationIndex); })
        .method("_rvaxSetLastCharacterIndexForActivation:",
                +[](OBObject* self, OBSel, uint64_t index) { __RVAccessibilitySetAssociatedUnsignedInteger(self, &kLastActivationIndex, index); })
        .method("_rvaxShapeContainedTextRep",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kShapeContainedRep); })
        .method("_rvaxSetShapeContainedTextRep:",
                +[](OBObject* self, OBSel, Ref<OBObject> rep) { __RVAccessibilitySetAssociatedObject(self, &kShapeContainedRep, rep.get()); })
        .method("_rvaxProcessStringForObjectReplacements:rangeOffset:", &processObjectReplacements)
        .method("rvaxShouldIgnoreParentShape", &getBool<&kIgnoreParentShape>)
        .method("rvaxSetShouldIgnoreParentShape:", &setBool<&kIgnoreParentShape>)
        .method("rvaxIsEditing", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isEditing"); })
        .method("rvaxStorageRangeOfRep", +[](OBObject* self, OBSel) { return rvaxRangeValueForKey(self, "range"); })
        .method("rvaxStorage", &rvaxStorage)
        .method("rvaxEditingController", &editingController)
        .method("rvaxIsSelectionHighlightSuppressed",
                +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isSelectionHighlightSuppressed"); })
        .method("rvaxColumns", &columns)
        .method("rvaxInteractiveCanvasController", &interactiveCanvasController)
        .method("rvaxBeginEditingWithChosenTextRepReference:", &beginEditing)
        .method("rvaxClampRangeToStorageRange:", &clampRangeToStorageRange)
        .method("rvaxEnumerateAttachedReps:", &enumerateAttachedReps)
        .method("rvaxRepRangeWithStorageRange:", &repRangeWithStorageRange)
        .method("rvaxRepPositionWithStoragePosition:", &repPositionWithStoragePosition)
        .method("rvaxStorageRangeWithRepRange:", &storageRangeWithRepRange)
        .method("rvaxStoragePositionWithRepPosition:", &storagePositionWithRepPosition)
        .method("rvaxLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        // Links come and go with edits the tree hears nothing of: listed afresh each time.
        .method("rvaxShouldCacheChildren", +[](OBObject*, OBSel) { return false; })
        .method("rvaxSummaryDescription", &summaryDescription)
        .method("pulseCaret", &pulseCaret)
        .adopts("RVWPRepAccessibilityExtras");
    // The line operations join the same definition, so they have to be added before its class is
    // taken on the next line.
    rvaxDefineRVWPRepLineOperations(d);
    category = d.categoryClass();
}
