/*
 * Makes temporary storages and rewrites the styles in a storage run by run. The setters build a
 * block that changes one style and send it through modifyEachStyle, which copies the style of each
 * run, changes the copy and applies it to the same run, so style objects shared with other text
 * stay as they are. Character and paragraph styles get separate passes, since text without a
 * character style can be reached only through its paragraph style. The stripping setter works
 * differently: it lays one paragraph style over the whole text and clears the character styles.
 */
#include "RVWPStorage+HXAdditions.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXTemporaryObjectContext.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"

namespace {

// The keys under which styles hold their values. They are passed as plain integers, so a wrong
// number compiles and sets some other property.
enum Property : int32_t {
    kFontName = 16, kFontSize = 17, kFontColor = 18, kUnderline = 22, kUnderlineWidth = 23, kUnderlineColor = 24,
    kCharacterSpacing = 35, kCharacterFill = 37, kFirstLineIndent = 80, kLeftIndent = 81, kLineSpacing = 85,
    kAlignment = 86, kIndent87 = 87, kIndent88 = 88, kParagraphFill = 94, kLabelIndents = 177, kLabelTypes = 180,
    kLabelStrings = 183,
};
// The same number selects the runs to walk and the kind to put back; character runs alone go back
// through setCharacterStyle_range.
enum RunKind : int32_t { kParagraphRuns = 0, kListRuns = 2, kCharacterRuns = 3 };
// Values found per level in the array under kLabelTypes.
constexpr int64_t kLabelBullet = 2, kLabelNumber = 3;
// The smart-field kinds a note card's copy drops (links and the other fields), as their bits.
constexpr uint64_t kSmartFieldKindMask = 0xc3e00;

// Reported, and the styles are set all the same.
void checkRequired(const std::string* family, RVUColor* color, const char* method) {
    // The two checks are independent, so a call with neither value gives two reports, each under
    // the name of the public function that was called.
    if (!family) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "fontFamily");
    if (!color) RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "textColor");
}

// A null argument leaves the style's own value in place.
void setFamilyAndColor(RVSStyle* style, const std::string* family, RVUColor* color) {
    if (family) style->setValue_forProperty(OBValue(*family), kFontName);
    if (color) style->setValue_forProperty(OBValue(Ref<OBObject>(color)), kFontColor);
}

void removeFills(RVSStyle* style, std::initializer_list<int32_t> fills) {
    // Writes only where the style gives a fill, so a style without one gets no entry for it.
    for (int32_t fill : fills)
        if (!style->valueForProperty(fill).isNull()) style->setValue_forProperty(OBValue(), fill);  // the null marker: no fill
}

// Works in two passes: the walk gathers a copy of each run's style with its range, then each copy
// is changed and applied to that range. Two runs that share a style get a copy each, so the block
// is called once per run, not once per style.
void modifyEachStyle(RVWPStorage* storage, int32_t kind, const std::function<void(RVSStyle*)>& block) {
    if (!storage) return;
    std::vector<std::pair<Ref<RVSStyle>, OBRange>> runs;
    storage->enumerateAttributeRunsOfKind_inRange_usingBlock(kind, {0, storage->length()}, [&](OBObject* value, OBRange run) {
        auto* style = dynamic_cast<RVSStyle*>(value);
        // A run with no style of this kind is passed over. Plain text between two marked words
        // therefore gets no character style of its own here.
        if (!style) return;
        // The copy belongs to the storage's context; the block never sees the original, which
        // other text may share.
        Ref<RVSStyle> copy = obCast<RVSStyle>(style->copyWithContext(storage->context()));
        if (copy) runs.emplace_back(copy, run);
    });
    // Put back after the walk: the runs change under an enumeration otherwise.
    for (auto& [style, run] : runs) {
        block(style.get());
        // Character styles go back by character range. Paragraph and list styles are applied by
        // paragraph index, so their range has to be converted first.
        if (kind == kCharacterRuns)
            storage->setCharacterStyle_range(style.get(), run);
        else
            storage->applyObject_toParagraphIndexRange_forKind(style.get(), storage->paragraphIndexRangeForCharRange(run), kind);
    }
}

Ref<RVSStyle> defaultStyleOfKind(RVPObjectContext* context, uint32_t kind) {
    // The context may be a temporary one, so the search for the root goes through its document
    // context. A break anywhere on the way, such as no context, a root of another class or no
    // stylesheet, gives null, and callers have to expect that.
    RVPObjectContext* document = context ? context->documentContext() : nullptr;
    auto* root = document ? dynamic_cast<HXDocumentRoot*>(document->documentRoot().get()) : nullptr;
    return root && root->stylesheet() ? root->stylesheet()->defaultStyleOfKind(kind) : nullptr;
}

}  // namespace

Ref<RVWPStorage> initTemporaryWithContext_storage_range(RVPObjectContext* context, RVWPStorage* storage, OBRange range) {
    if (!storage) return nullptr;
    Ref<RVPObjectContext> temporary = HXTemporaryObjectContext::temporaryContextForDocumentContext(context);
    // The temporary context serves for the substorage and for its objects alike, so later style
    // changes to the piece stay out of the document's own text.
    return storage->newSubstorageWithRange_storageContext_objectsContext_flags(range, temporary.get(), temporary.get(), 1);
}

Ref<RVWPStorage> initTemporaryWithContext_string(RVPObjectContext* context, const std::string& string) {
    Ref<RVPObjectContext> temporary = HXTemporaryObjectContext::temporaryContextForDocumentContext(context);
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(temporary.get(), false);
    // The stylesheet is new and temporary, while the two default styles come from the document
    // root and are null without one. The references behind the raw style pointers last until the
    // end of this statement, long enough for the call.
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        temporary.get(), string, RVWPStorageKindTextBox, sheet.get(), defaultStyleOfKind(context, RVSStyleKindParagraph).get(),
        defaultStyleOfKind(context, RVSStyleKindList).get());
}

void setFontFamily_textColor(RVWPStorage* storage, const std::string* fontFamily, RVUColor* textColor) {
    checkRequired(fontFamily, textColor, "-[RVWPStorage(HXAdditions) setFontFamily:textColor:]");
    const auto set = [&](RVSStyle* style) { setFamilyAndColor(style, fontFamily, textColor); };
    modifyEachCharacterStyleWithBlock(storage, set);
    modifyEachParagraphStyleWithBlock(storage, set);
}

void setFontFamily_fontSize_textColor(RVWPStorage* storage, const std::string* fontFamily, double fontSize, RVUColor* textColor) {
    checkRequired(fontFamily, textColor, "-[RVWPStorage(HXAdditions) setFontFamily:fontSize:textColor:]");
    const auto set = [&](RVSStyle* style) {
        setFamilyAndColor(style, fontFamily, textColor);
        // Written without a test for 0, unlike in the stripping setter, where 0 means to keep the
        // size.
        style->setValue_forProperty(OBValue(fontSize), kFontSize);
    };
    modifyEachCharacterStyleWithBlock(storage, set);
    modifyEachParagraphStyleWithBlock(storage, set);
}

void setFontFamily_fontSize_textColor_alignment_removeBackgroundFill_removeIndent(RVWPStorage* storage,
                                                                                   const std::string* fontFamily,
                                                                                   double fontSize, RVUColor* textColor,
                                                                                   int32_t alignment, bool removeFill,
                                                                                   bool removeIndent) {
    checkRequired(fontFamily, textColor,
                  "-[RVWPStorage(HXAdditions) setFontFamily:fontSize:textColor:alignment:removeBackgroundFill:removeIndent:]");
    // Shared by both passes, so a fill is taken off whether it sits on a character style or on a
    // paragraph style.
    const auto font = [&](RVSStyle* style) {
        setFamilyAndColor(style, fontFamily, textColor);
        style->setValue_forProperty(OBValue(fontSize), kFontSize);
        if (removeFill) removeFills(style, {kCharacterFill, kParagraphFill});
    };
    modifyEachCharacterStyleWithBlock(storage, font);
    // Alignment and indents belong to paragraphs and are set in this pass only.
    modifyEachParagraphStyleWithBlock(storage, [&](RVSStyle* style) {
        font(style);
        style->setValue_forProperty(OBValue(int64_t(alignment)), kAlignment);
        // Indents are set to an explicit 0.0, where fills are set to null: a left indent of 20
        // becomes 0.
        if (removeIndent)
            for (int32_t indent : {kLeftIndent, kFirstLineIndent, kIndent87, kIndent88}) style->setValue_forProperty(OBValue(0.0), indent);
    });
}

void setFontFamily_fontSize_textColor_underlineColor_underlineWidth_lineSpacing_characterSpacing_alignment_stripOtherAttributes(
    RVWPStorage* storage, const std::string* fontFamily, double fontSize, RVUColor* textColor, RVUColor* underlineColor,
    double underlineWidth, OBObject* lineSpacing, double characterSpacing, int32_t alignment, bool strip) {
    // Without strip, the underline, spacing and alignment arguments have no effect.
    if (!strip) return setFontFamily_fontSize_textColor(storage, fontFamily, fontSize, textColor);
    if (!storage) return;
    Ref<RVSStyle> plain = defaultStyleOfKind(storage->context(), RVSStyleKindParagraph);
    // Falls back on the storage's own stylesheet when the document root offers no default; with
    // neither, the text is left as it is.
    if (!plain && storage->stylesheet()) plain = storage->stylesheet()->defaultStyleOfKind(RVSStyleKindParagraph);
    if (!plain) return;
    setFamilyAndColor(plain.get(), fontFamily, textColor);
    // For the size, the underline width and the character spacing, 0 means not given and keeps the
    // style's value. Alignment has no such value and is set on every call.
    if (fontSize != 0) plain->setValue_forProperty(OBValue(fontSize), kFontSize);
    // The colour is what switches the underline on; a width without a colour sets only the width.
    if (underlineColor) {
        plain->setValue_forProperty(OBValue(int64_t(1)), kUnderline);
        plain->setValue_forProperty(OBValue(Ref<OBObject>(underlineColor)), kUnderlineColor);
    }
    if (underlineWidth != 0) plain->setValue_forProperty(OBValue(underlineWidth), kUnderlineWidth);
    if (lineSpacing) plain->setValue_forProperty(OBValue(Ref<OBObject>(lineSpacing)), kLineSpacing);
    if (characterSpacing != 0) plain->setValue_forProperty(OBValue(characterSpacing), kCharacterSpacing);
    plain->setValue_forProperty(OBValue(int64_t(alignment)), kAlignment);
    storage->applyObject_toParagraphIndexRange_forKind(plain.get(), storage->paragraphIndexRangeForCharRange({0, storage->length()}),
                                                      kParagraphRuns);
    // Character styles take precedence over the paragraph style, so any left behind would still
    // show their old font or colour.
    removeAllCharacterStyles(storage);
}

void removeSmartFields(RVWPStorage* storage) {
    if (!storage) return;
    std::set<int32_t> kinds;
    // Turns the mask into bit numbers: 0xc3e00 has bits 9 to 13, 18 and 19 set, which gives seven
    // kinds. The 1 is widened to 64 bits because the shift goes up to 63.
    for (int32_t bit = 0; bit < 64; ++bit)
        if (kSmartFieldKindMask & (uint64_t(1) << bit)) kinds.insert(bit);
    storage->setDisallowedSmartFieldKinds(std::move(kinds));  // drops the fields now disallowed
}

void modifyEachParagraphStyleWithBlock(RVWPStorage* storage, const std::function<void(RVSStyle*)>& block) {
    modifyEachStyle(storage, kParagraphRuns, block);
}
void modifyEachCharacterStyleWithBlock(RVWPStorage* storage, const std::function<void(RVSStyle*)>& block) {
    modifyEachStyle(storage, kCharacterRuns, block);
}
void modifyEachListStyleWithBlock(RVWPStorage* storage, const std::function<void(RVSStyle*)>& block) {
    modifyEachStyle(storage, kListRuns, block);
}

void removeAllCharacterStyles(RVWPStorage* storage) {
    // A null style clears the range, and the text then shows its paragraph styles alone.
    if (storage) storage->setCharacterStyle_range(nullptr, {0, storage->length()});
}

// Types, strings and indents are parallel arrays with one entry per list level. Types of {3, 2, 3}
// with no strings become {2, 2, 2} with three bullet strings.
void replaceListLabelTypeNumberWithBullet(RVWPStorage* storage) {
    modifyEachListStyleWithBlock(storage, [](RVSStyle* style) {
        auto* list = dynamic_cast<RVWPListStyle*>(style);
        const std::string bullet = list ? list->defaultLabelString() : std::string("\u2022");
        // The value may be unset, so anything that is not an array counts as an empty one.
        OBArray types = style->valueForProperty(kLabelTypes).isArray() ? style->valueForProperty(kLabelTypes).array() : OBArray{};
        OBArray strings = style->valueForProperty(kLabelStrings).isArray() ? style->valueForProperty(kLabelStrings).array() : OBArray{};
        OBArray indents = style->valueForProperty(kLabelIndents).isArray() ? style->valueForProperty(kLabelIndents).array() : OBArray{};
        // With no strings at all, every level gets one, including levels that were bullets
        // already.
        if (strings.empty())
            while (strings.size() < types.size()) strings.push_back(OBValue(bullet));
        if (indents.empty() && list)
            for (double indent : list->defaultLabelIndents()) indents.push_back(OBValue(indent));
        for (size_t level = 0; level < types.size(); ++level) {
            // Levels of another type keep both their type and their string.
            if (types[level].longLongValue() != kLabelNumber) continue;
            types[level] = OBValue(kLabelBullet);
            while (strings.size() <= level) strings.push_back(OBValue(bullet));
            // A string array may be shorter than the types. With one string and a number at level
            // 2, the padding above adds entries 1 and 2, so this index exists.
            strings[level] = OBValue(bullet);
        }
        // The arrays are local copies; the edits reach the style only through these three writes.
        style->setValue_forProperty(OBValue(std::move(indents)), kLabelIndents);
        style->setValue_forProperty(OBValue(std::move(types)), kLabelTypes);
        style->setValue_forProperty(OBValue(std::move(strings)), kLabelStrings);
    });
}
