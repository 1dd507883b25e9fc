#pragma once
// The text of a body, caption or glossary entry, in UTF-16 units: characters,
// a paragraph table (style, list style, level per paragraph), character style
// runs, attachments at U+FFFC and smart fields over ranges. Edits take no undo.
// Every change is broadcast (range, delta, kind).
//
// Text, paragraphs, character runs, attachments and fields are each kept in a
// run tree (RVWPRunTree.h, an implicit treap), so a query at an index costs
// O(log n) and an edit of k units O(k + log n) plus the length of the
// paragraphs it touches.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"
#include "platform/frameworks/rvreading/storage/RVWPRunTree.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/frameworks/rvreading/storage/RVWPStorageBroadcaster.h"
#include "platform/frameworks/rvreading/storage/RVWPSearch.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class OBRegistry;
class RVUFont;

// What a list label needs besides its number: the level's label type (2 bullet, 3 number, 0 none),
// the level, and whether an earlier item of the same list precedes it.
struct RVWPListNumberingData {
    int32_t labelType = 0;
    uint64_t level = 0;
    bool continuesList = false;
};
OB_STRUCT_ENCODING(RVWPListNumberingData, "{?=iQB}");

// A font of the face with the name at the size; the system font of that size when no face has it.
Ref<RVUFont> RVWPCreateFontWithName(std::string_view name, double size, bool bold = false);

enum RVWPStorageKind : int32_t {
    RVWPStorageKindBody = 0,
    RVWPStorageKindFootnote = 1,
    RVWPStorageKindCaption = 2,
    RVWPStorageKindTextBox = 3,  // also the scratch storage
};

// The attribute-run kinds.
enum RVWPAttributeKind : int32_t {
    RVWPAttributeKindParagraphStyle = 0,
    RVWPAttributeKindListStyle = 2,
    RVWPAttributeKindCharacterStyle = 3,
};

inline constexpr char16_t RVWPParagraphBreak = 10;
inline constexpr char16_t RVWPLineBreak = 8232;
inline constexpr char16_t RVWPColumnBreak = 12;  // U+000C: the text goes on in the next column
inline constexpr char16_t RVWPPageBreak = 5;     // U+0005: the text goes on in the next target
inline constexpr char16_t RVWPAttachmentCharacter = 0xFFFC;

class RVWPStorage : public RVPObject {
public:
    static Ref<RVWPStorage> makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        RVPObjectContext* context, std::string_view text, RVWPStorageKind kind, RVSStylesheet* stylesheet,
        RVSStyle* paragraphStyle = nullptr, RVSStyle* listStyle = nullptr);
    ~RVWPStorage() override;

    RVWPStorageKind wpKind() const noexcept { return _kind; }
    const Ref<RVSStylesheet>& stylesheet() const noexcept { return _stylesheet; }
    const Ref<RVWPStorageBroadcaster>& broadcaster() const noexcept { return _broadcaster; }
    static bool isParagraphBreak(char16_t c) noexcept;
    static bool isBreak(char16_t c) noexcept { return isParagraphBreak(c) || c == RVWPLineBreak; }

    // --- Characters --------------------------------------------------------
    uint64_t length() const noexcept { return _text.length(); }
    OBRange range() const noexcept { return {0, length()}; }
    // An index past the end is reported and answers 0.
    char16_t characterAtIndex(uint64_t index);
    std::u16string u16SubstringWithRange(OBRange range);
    std::string substringWithRange(OBRange range);
    std::string string() { return substringWithRange(range()); }
    // The text as plain characters: attachments left out, every break a line feed.
    std::string stringEquivalentFromRange(OBRange range);
    // Caller ranges: a not-found location, one past the end or a length that runs
    // over are reported under the method's name and cut to the text, never read.
    OBRange clampRange(OBRange range, const char* method) const;

    // --- Words, white space, selection ranges ----------------------------------
    // Words are ICU word segments that are neither spaces nor punctuation, found within one
    // paragraph (at most kWordWindow units of it around the index). Each answers
    // OBInvalidRange when there is nothing there.
    static constexpr uint64_t kWordWindow = 4096;
    // The word holding the index; with includePreviousWord, failing that the word ending at it.
    OBRange wordAtCharIndex_includePreviousWord(uint64_t index, bool includePreviousWord);
    // Forward: the first word starting after the index; backward: the last word ending before it.
    OBRange nextWordFromIndex_forward(uint64_t index, bool forward);
    // The run of white space holding the index; breaks count as white space only when included.
    OBRange whiteSpaceRangeAtCharIndex_includingBreaks(uint64_t index, bool includingBreaks);
    // The storage has no sections, so a selection through any index may run over the whole text.
    OBRange selectionRangeForCharIndex(uint64_t index);
    uint64_t selectionRangeMaxForCharIndex(uint64_t index);

    // --- Paragraphs ----------------------------------------------------------
    uint64_t paragraphCount() noexcept { return _text.empty() ? 1 : _paragraphs.runCount(); }
    uint64_t paragraphIndexAtCharIndex(uint64_t index);
    OBRange textRangeForParagraphAtIndex(uint64_t paragraph);
    OBRange paragraphIndexRangeForCharRange(OBRange range);
    Ref<RVSStyle> paragraphStyleAtCharIndex_effectiveRange(uint64_t index, OBRange* effectiveRange);
    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange);
    Ref<RVSStyle> listStyleAtCharIndex_effectiveRange(uint64_t index, OBRange* effectiveRange);
    uint64_t paragraphLevelAtCharIndex(uint64_t index);
    Ref<RVSStyle> characterStyleAtCharIndex_effectiveRange(uint64_t index, OBRange* effectiveRange);
    // "listNumberForParagraphIndex:numberingData:": 1 + the items before it at its level in the run
    // of paragraphs with its list style at its level or deeper; 0 (and zeroed data) without a list style.
    uint64_t listNumberForParagraphIndex_numberingData(uint64_t paragraph, RVWPListNumberingData* data);
    // The runs of paragraphs holding a list style.
    uint64_t listStyleCount();
    // The property from the character style at the index, else its paragraph style; null when neither
    // holds it. The effective range is where both styles stay the same.
    OBValue valueForProperty_atCharIndex_effectiveRange(int32_t property, uint64_t index, OBRange* effectiveRange);
    // The font of the text at the index (16 name, 17 size, 19 bold), its size scaled by the percent.
    // A style provider answering "paragraphStyleAtParIndex:effectiveRange:" gives the paragraph style.
    Ref<RVUFont> createFontAtCharIndex_scaleTextPercent_effectiveRange_styleProvider(uint64_t index, uint64_t percent,
                                                                                  OBRange* effectiveRange,
                                                                                  OBObject* styleProvider);
    // Hooks the text layout calls for each run of glyph-line attributes. A subclass or category
    // replaces them (to scale fonts, to swap colours for a theme); here the scale is 1 and the
    // attributes come back as given, the range untouched.
    double filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(OBRange* effectiveRange,
                                                                             OBObject* filterDelegate);
    OBDictionary createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(const OBDictionary& attributes,
                                                                                OBRange* effectiveRange,
                                                                                OBObject* filterDelegate);
    // Each run of the kind over the range, clipped to it; adjacent equal runs as one.
    void enumerateAttributeRunsOfKind_inRange_usingBlock(int32_t kind, OBRange range,
                                                         const std::function<void(OBObject* value, OBRange run)>& block);

    // --- Edits, without undo -----------------------------------------------------
    void replaceCharactersInRange_withString(OBRange range, std::string_view text);
    void replaceCharactersInRange_withU16String(OBRange range, std::u16string_view text);
    void appendString(std::string_view text) { replaceCharactersInRange_withString({length(), 0}, text); }
    void setCharacterStyle_range(RVSStyle* style, OBRange range);
    // "applyObject:toParagraphIndexRange:forKind:": a paragraph or list style.
    void applyObject_toParagraphIndexRange_forKind(RVSStyle* style, OBRange paragraphs, int32_t kind);
    void setParagraphLevel_forParagraphIndexRange(uint64_t level, OBRange paragraphs);
    // "styleDidChangeInRange:": a style the range uses changed; re-lay out and redraw it.
    void styleDidChangeInRange(OBRange range);

    // --- Attachments -----------------------------------------------------------
    // Inserts U+FFFC at the index with the attachment; false (reported) when it already has a storage.
    bool insertAttachment_atCharIndex(RVWPAttachment* attachment, uint64_t index);
    Ref<RVWPAttachment> attachmentAtCharIndex(uint64_t index);
    // "rangeContainsAttachment:": an attachment character (U+FFFC) lies in the range, cut to the text.
    bool rangeContainsAttachment(OBRange range);
    Ref<RVWPAttachment> attachmentOrFootnoteAtCharIndex(uint64_t index) { return attachmentAtCharIndex(index); }
    uint64_t findCharIndexForAttachment(const RVWPAttachment* attachment);
    uint64_t attachmentCount() const noexcept { return _attachments.totalWeight(); }
    // The attachments' numbers (in text order) of those within the text range.
    OBRange attachmentIndexRangeForTextRange(OBRange range);
    void enumerateAttachmentsInTextRange_usingBlock(OBRange range,
                                                    const std::function<void(RVWPAttachment*, uint64_t charIndex)>& block);
    // Footnotes are the footnote-reference attachments, numbered in text order.
    uint64_t footnoteCount();
    Ref<RVWPFootnoteReferenceAttachment> footnoteAtFootnoteIndex_outCharIndex(uint64_t footnote, uint64_t* charIndex);
    uint64_t footnoteIndexForFootnote(RVWPAttachment* footnote);
    uint64_t findCharIndexForFootnoteAttachment(RVWPAttachment* footnote) { return findCharIndexForAttachment(footnote); }
    // "footnoteStorages": the footnotes' own storages, in text order.
    std::vector<Ref<RVWPStorage>> footnoteStorages();
    // "autoNumberFootnoteCountForRange:": the footnotes in the range.
    uint64_t autoNumberFootnoteCountForRange(OBRange range);

    // --- Smart fields ------------------------------------------------------------
    // A field of a disallowed kind, or over an empty range, is reported and not added; fields it overlaps are removed.
    bool addSmartField_toRange(RVWPSmartField* field, OBRange range);
    void removeSmartField(RVWPSmartField* field);
    OBRange rangeOfSmartField(const RVWPSmartField* field);
    Ref<RVWPSmartField> smartFieldAtCharIndex_attributeKind_effectiveRange(uint64_t index, int32_t kind,
                                                                          OBRange* effectiveRange);
    // Each field of the kind that overlaps the range, in text order, with its whole range.
    void enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(
        int32_t kind, OBRange range, const std::function<void(RVWPSmartField*, OBRange fieldRange)>& block);
    bool hasSmartFields() const noexcept { return _fieldCount > 0; }
    void setDisallowedSmartFieldKinds(std::set<int32_t> kinds);

    // --- Search ------------------------------------------------------------------
    // The first (or with `backwards`, the last) match in the range; OBInvalidRange when none.
    OBRange rangeOfString_searchOptions_range(std::string_view needle, uint64_t options, OBRange range,
                                              bool backwards = false);
    // "searchInRange:forString:options:onHit:": a stepwise search; run it with continueSearch.
    Ref<RVWPSearch> searchInRange_forString_options_onHit(OBRange range, std::string_view needle, uint64_t options,
                                                          RVWPSearch::HitBlock onHit, uint64_t positionsPerStep = 4096);

    // --- Substorages -------------------------------------------------------------
    // "newSubstorageWithRange:storageContext:objectsContext:flags:": the range's text, styles, paragraphs,
    // attachments (copied into the objects' context) and fields, as a new storage of the same kind.
    Ref<RVWPStorage> newSubstorageWithRange_storageContext_objectsContext_flags(OBRange range,
                                                                                RVPObjectContext* storageContext,
                                                                                RVPObjectContext* objectsContext,
                                                                                uint64_t flags);

    // "copyWithContext:": the whole text as a new storage in the context (its own when null), styles shared.
    Ref<RVWPStorage> copyWithContext(RVPObjectContext* context);

    // The attachment whose text this is (a footnote's reference, a text box's drawable); held
    // weakly, since the attachment holds the storage.
    Ref<RVPObject> owningAttachment() const { return _owningAttachment.lock(); }
    Ref<RVPObject> owningAttachmentNoRecurse() const { return owningAttachment(); }
    void setOwningAttachment(RVPObject* attachment);

    // Dispatched: the classes that lay out and draw it, found by name.
    std::string layoutClass();  // "layoutClass"
    std::string repClass();     // "repClass"

    static void obRegister(OBRegistry&);

    struct Paragraph {
        Ref<RVSStyle> style;
        Ref<RVSStyle> listStyle;
        uint64_t level = 0;
    };
    struct TextTraits {
        static std::u16string cut(std::u16string& left, uint64_t at);
        static uint64_t weight(const std::u16string&) { return 0; }
        static bool joinable(const std::u16string& a, const std::u16string& b);
        static void join(std::u16string& a, std::u16string&& b) { a += b; }
    };
    struct ParagraphTraits {
        static Paragraph cut(Paragraph& left, uint64_t) { return left; }
        static uint64_t weight(const Paragraph&) { return 0; }
        static bool joinable(const Paragraph&, const Paragraph&) { return false; }
        static void join(Paragraph&, Paragraph&&) {}
    };
    struct StyleTraits {
        static Ref<OBObject> cut(Ref<OBObject>& left, uint64_t) { return left; }
        static uint64_t weight(const Ref<OBObject>&) { return 0; }
        static bool joinable(const Ref<OBObject>& a, const Ref<OBObject>& b) { return a == b; }
        static void join(Ref<OBObject>&, Ref<OBObject>&&) {}
    };
    // Attachments and fields: only the gaps between them join; each counts one.
    struct ObjectTraits {
        static Ref<OBObject> cut(Ref<OBObject>& left, uint64_t) { return left; }
        static uint64_t weight(const Ref<OBObject>& v) { return v ? 1 : 0; }
        static bool joinable(const Ref<OBObject>& a, const Ref<OBObject>& b) { return !a && !b; }
        static void join(Ref<OBObject>&, Ref<OBObject>&&) {}
    };

protected:
    // For subclasses (the textbook's storage): made as the factory makes a storage, then given its text.
    RVWPStorage(RVPObjectContext* context, RVWPStorageKind kind, Ref<RVSStylesheet> stylesheet);
    void setUpWithString_paragraphStyle_listStyle(std::string_view text, RVSStyle* paragraphStyle, RVSStyle* listStyle);

private:
    std::string impl_layoutClass() { return "RVWPLayout"; }
    std::string impl_repClass() { return "RVWPRep"; }
    double impl_filteredGlyphlineAttributesFontScale(OBRange*, OBObject*) { return 1.0; }
    OBDictionary impl_createFilteredGlyphlineAttributes(const OBDictionary& attributes, OBRange*, OBObject*) {
        return attributes;
    }

    std::vector<OBRange> wordsInWindow(uint64_t index, uint64_t before, uint64_t after, OBRange* window);
    bool isWhiteSpaceAtIndex(uint64_t index, bool includingBreaks);
    OBValue styleValue(int32_t property, uint64_t index, RVSStyle* paragraphStyle, OBRange* effectiveRange);
    void replaceText(OBRange range, std::u16string_view text);
    void rebuildParagraphs(uint64_t regionStart, uint64_t regionEnd, const Paragraph& attributes);
    Paragraph* paragraphAt(uint64_t index, OBRange* range);
    void forEachParagraph(OBRange paragraphs, const std::function<void(Paragraph&)>& block);
    void insertGap(RVWPRunTree<Ref<OBObject>, ObjectTraits>& tree, uint64_t position, uint64_t length, bool growInside);
    void objectsRemoved(const std::vector<Ref<OBObject>>& attachments, const std::vector<Ref<OBObject>>& fields);
    void broadcast(OBRange range, int64_t delta, int32_t kind);
    uint64_t findObject(RVWPRunTree<Ref<OBObject>, ObjectTraits>& tree, const OBObject* object, uint64_t* length);

    RVWPStorageKind _kind;
    Ref<RVSStylesheet> _stylesheet;
    Ref<RVWPStorageBroadcaster> _broadcaster;
    RVWPRunTree<std::u16string, TextTraits> _text;
    RVWPRunTree<Paragraph, ParagraphTraits> _paragraphs;
    Paragraph _emptyParagraph;  // the one paragraph of an empty storage
    RVWPRunTree<Ref<OBObject>, StyleTraits> _characterStyles;
    RVWPRunTree<Ref<OBObject>, ObjectTraits> _attachments;
    RVWPRunTree<Ref<OBObject>, ObjectTraits> _fields;
    uint64_t _fieldCount = 0;
    std::set<int32_t> _disallowedFieldKinds;
    Weak<RVPObject> _owningAttachment;
};
