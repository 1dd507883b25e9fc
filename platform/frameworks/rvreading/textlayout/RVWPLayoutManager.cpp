/*
 * Breaks a storage's text into columns of lines inside layout targets. The entry points each set
 * up a Fill and call fill, which builds the target's columns and lets fillColumn add lines:
 * paragraphAt gives the shaped paragraph, findSlot the free place, composeLine the line itself. A
 * returned RVWPLayoutState carries the end index, widow index and list numbers to the next target,
 * so targets are laid out in text order. Deflating turns columns into a hint, and inflating fills
 * from it again. Storage changes clear the paragraph cache and widen a dirty range, which
 * passDirtyRange drops once layout has gone past it.
 */
#include "RVWPLayoutManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFTypesetter.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPTabs.h"
#include "platform/frameworks/rvreading/textlayout/RVDHint.h"
#include "platform/frameworks/rvreading/textlayout/RVWPAttachmentLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPFontCache.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutOwner.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageStyleProvider.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTargetHint.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTextWrap.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTopicNumberHints.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPLayoutManager);

namespace {

enum : int32_t {
    kCapitalization = 21, kBaselineShift = 33, kTracking = 35, kSuperscript = 36,
    kFirstLineIndent = 80, kLeftIndent = 81, kRightIndent = 82, kTabInterval = 83, kTabs = 84, kLineSpacing = 85, kAlignment = 86,
    kSpaceBefore = 87, kSpaceAfter = 88, kPageBreakBefore = 91, kDropCap = 105, kLabelTypes = 180,
};
enum : int32_t { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2, kAlignJustified = 3, kAlignNatural = 4 };
constexpr double kMaxLength = 10000;     // indents, spacing, sizes from books
constexpr uint64_t kMaxDropCapLines = 10;
constexpr int32_t kNumberLabel = 3;        // a list label type
constexpr double kLabelGap = 0.25;         // of the label's font size, between an overlong label and its text
constexpr double kAutosizeHeight = 1.0e7;  // a height that grows has this much room
constexpr int kMaxSkips = 100000;          // wrap skips a column may take before it gives up
constexpr size_t kMaxLeaderBytes = 16;     // a tab leader from a book is a short pattern
constexpr double kMinLeaderWidth = 0.5;    // narrower leaders are not drawn (they would take endless copies)

// A book's length: NaN is unset, the rest within bounds.
double length(const OBValue& v, double low = 0) {
    const double d = v.doubleValue();
    // Infinities count as unset too. With the default low of 0 a length of -5 becomes 0, while
    // callers that pass -kMaxLength keep it; 25000 is cut to 10000 in both cases.
    return std::isfinite(d) ? std::clamp(d, low, kMaxLength) : 0;
}

GFSize saneSize(GFSize s) {
    auto side = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kAutosizeHeight) : 0; };
    return {side(s.width), side(s.height)};
}

Ref<GFAttributedString> labelString(std::string_view text, const Ref<GFFont>& font, const Ref<GFColor>& color) {
    OBDictionary attributes;
    attributes.set(std::string(GFFontAttributeName), OBValue(font));
    if (color) attributes.set(std::string(GFForegroundColorAttributeName), OBValue(color));
    return GFAttributedString::make(text, attributes);
}

}  // namespace

// What one paragraph needs for layout, read once by makeParagraph and then shared as const between
// lines, columns and targets. The typesetter behind its Ref still changes: setTabs writes tab
// advances into it for each segment, so a tab's width is right only for the segment set last.
struct RVWPLayoutManager::Paragraph {
    OBRange range;
    uint64_t index = 0;
    Ref<GFTypesetter> typesetter;
    char16_t terminator = 0;  // 10, 12 or 5; 0 at the text's end
    double firstIndent = 0, leftIndent = 0, rightIndent = 0, spaceBefore = 0, spaceAfter = 0;
    RVWPLineSpacingMode spacingMode = RVWPLineSpacingModeRelative;
    // A factor in relative mode, a length in the other modes.
    double spacingAmount = 1;
    int32_t alignment = kAlignNatural;
    bool pageBreakBefore = false;
    uint64_t dropCapChars = 0, dropCapLines = 0;
    Ref<GFLine> dropCap;
    Ref<RVSStyle> listStyle;
    uint64_t level = 0;
    int32_t labelType = 0;
    std::string labelText;  // a bullet; numbers are made per layout
    uint64_t number = OBNotFound;  // the style provider's number; not found: counted through the storage's lists
    Ref<GFFont> labelFont;         // the label's own style's; none: the paragraph's
    Ref<GFColor> labelColor;
    // Both count from leftIndent: the label starts at labelX and the text at textIndent.
    double labelX = 0, textIndent = 0;
    Ref<GFFont> font;       // the first character's, for lines without glyphs
    struct TabStop {
        double position = 0;                // from the column's left edge
        int32_t alignment = RVWPTabAlignmentLeft;
        std::string leader;                 // drawn across the tab's room; none when empty
    };
    std::vector<TabStop> tabStops;          // ascending
    double tabInterval = 36;                // left stops after them
    std::vector<uint64_t> tabs;            // where the paragraph's tab characters are, from its start
    bool hasAttachments = false;
    std::vector<std::pair<uint64_t, Ref<RVWPDrawableAttachment>>> attachments;  // storage index
};

// The input, running counts and results of one pass over a target. fill and fillColumn share it by
// reference, so the counts run on from column to column.
struct RVWPLayoutManager::Fill {
    RVWPLayoutTarget* target = nullptr;
    uint64_t start = 0;
    uint64_t end = 0;                 // no line starts at or after it
    bool forced = false;              // inflating: the hint's end, whatever fits
    bool oneAutosizedColumn = false;  // a range laid out alone
    Ref<RVWPTopicNumberHints> topics;
    uint64_t previousWidowIndex = OBNotFound;
    RVWPLineHintCollection* lineHints = nullptr;
    // Progress.
    uint64_t maxLines = 0, lineCount = 0, paragraphStartOnTarget = OBNotFound, linesOfParagraph = 0;
    bool autosizeHeight = false;
    // Results.
    std::vector<Ref<RVWPColumn>> columns;
    uint64_t laidOutEnd = 0;
    // Where the next target may begin to save a widow; equal to laidOutEnd when no line can be
    // pulled down.
    uint64_t nextWidow = 0;
    double usedHeight = 0;
    bool stopped = false;  // a maximum line count ended the text here
};

namespace {

// The target's measures after bounding. metrics is borrowed, either from the target or from the
// fallback that geometryOf puts in where the target has none.
struct Geometry {
    GFSize size;
    RVWPColumnMetrics* metrics;
    GFEdgeInsets insets;
    uint64_t columnCount;
    bool autosizeHeight;
};

}  // namespace

// _owner is a plain pointer, and the weak _ownerObject beside it tells whether the owner still
// lives; the other methods lock it before they use _owner. An owner that is not an OBObject leaves
// it empty and so is treated as absent. Without a storage there is no manager.
Ref<RVWPLayoutManager> RVWPLayoutManager::makeWithStorage_owner(RVWPStorage* storage, RVWPLayoutOwner* owner) {
    if (!storage) return nullptr;
    Ref<RVWPLayoutManager> m = adopt(new RVWPLayoutManager());
    m->_storage = Ref<RVWPStorage>(storage);
    m->_owner = owner;
    if (auto* object = dynamic_cast<OBObject*>(owner)) m->_ownerObject = Ref<OBObject>(object);
    m->_styleProviderObject = RVWPStorageStyleProvider::makeWithStorage(storage);
    storage->broadcaster()->addObserver(m.get());
    return m;
}

RVWPLayoutManager::~RVWPLayoutManager() {
    if (_storage) _storage->broadcaster()->removeObserver(this);
}

void RVWPLayoutManager::setStyleProvider(OBObject* provider) {
    // An object of another kind, or null, leaves the current provider in place. The cache goes in
    // either case, because cached paragraphs have the provider's styles worked into them.
    if (dynamic_cast<RVWPStyleProvider*>(provider)) _styleProviderObject = Ref<OBObject>(provider);
    clearTypesetterCache();
}

RVWPStyleProvider* RVWPLayoutManager::styleProvider() const {
    return dynamic_cast<RVWPStyleProvider*>(_styleProviderObject.get());
}

void RVWPLayoutManager::clearTypesetterCache() {
    // The map and the order list hold the same keys, since paragraphAt takes the key to evict from
    // the front of the list; clear them together.
    _paragraphs.clear();
    _paragraphOrder.clear();
}

// --- Paragraphs ----------------------------------------------------------------

namespace {

// The attributes of a run of text: its font (scaled by the storage's hook), colour, tracking and rise,
// then through the storage's attribute hook.
OBDictionary runAttributes(RVWPStorage* storage, const RVSStyle* characterStyle, const RVSStyle* paragraphStyle,
                           OBRange* range, OBObject* filterDelegate) {
    // Both hooks get the same range pointer and may shorten it to the stretch their answer holds
    // for; the caller continues from there.
    const double scale = storage->filteredGlyphlineAttributesFontScaleEffectiveRange_filterDelegate(range, filterDelegate);
    Ref<GFFont> font = RVWPFastCreateFontForStyle(characterStyle, paragraphStyle, scale);
    OBDictionary attributes;
    attributes.set(std::string(GFFontAttributeName), OBValue(font));
    attributes.set(std::string(GFForegroundColorAttributeName), OBValue(RVWPResolveColorForStyles(characterStyle, paragraphStyle)));
    const double tracking = length(RVWPStyleValue(kTracking, characterStyle, paragraphStyle), -kMaxLength);
    if (tracking != 0) attributes.set(std::string(GFKernAttributeName), OBValue(tracking));
    double rise = length(RVWPStyleValue(kBaselineShift, characterStyle, paragraphStyle), -kMaxLength);
    // The font is already at 58 %, so for text of size 20 it measures 11.6: a superscript (1)
    // rises by 6.96 and a subscript (2) drops by 3.48, on top of the style's own shift. Other
    // non-zero values shrink the text without moving it.
    const int32_t script = RVWPStyleValue(kSuperscript, characterStyle, paragraphStyle).intValue();
    if (script == 1) rise += font->size() * 0.6;
    if (script == 2) rise -= font->size() * 0.3;
    if (rise != 0) attributes.set(std::string(GFBaselineOffsetAttributeName), OBValue(rise));
    return storage->createFilteredGlyphlineAttributes_effectiveRange_filterDelegate(attributes, range, filterDelegate);
}

// A hook's answer cut to what is left of the run, at least one unit, so the walk always moves on.
OBRange sanePiece(OBRange answered, uint64_t at, uint64_t runEnd) {
    // From 10 in a run that ends at 20, {10, 4} is kept, while {8, 4}, {10, 0} and {10, 15} give
    // way to {10, 10}. The caller passes at below runEnd, so the result is not empty.
    if (answered.location != at || answered.length == 0 || answered.length > runEnd - at) return {at, runEnd - at};
    return answered;
}

void readSpacing(RVWPLayoutManager::Paragraph& p, const RVSStyle* style) {
    Ref<RVWPLineSpacing> spacing = style ? style->valueForProperty(kLineSpacing).objectAs<RVWPLineSpacing>() : nullptr;
    // An unset or unusable spacing leaves the defaults, relative with a factor of 1.
    if (!spacing || spacing->mode() < 0 || spacing->mode() > 3 || !std::isfinite(spacing->amount())) return;
    p.spacingMode = spacing->mode();
    p.spacingAmount = p.spacingMode == RVWPLineSpacingModeRelative ? std::clamp(spacing->amount(), 0.1, 10.0)
                                                                    : std::clamp(spacing->amount(), 0.0, kMaxLength);
}

void readTabs(RVWPLayoutManager::Paragraph& p, const RVSStyle* style) {
    const double interval = style->valueForProperty(kTabInterval).doubleValue();
    // nextTabStop divides by the interval, so anything under 1 is ignored and 36 stays.
    if (std::isfinite(interval) && interval >= 1) p.tabInterval = std::min(interval, kMaxLength);
    if (Ref<RVWPTabs> tabs = style->valueForProperty(kTabs).objectAs<RVWPTabs>())
        for (uint64_t i = 0; i < tabs->count(); ++i) {
            const RVWPTab& tab = tabs->tabAtIndex(i);
            if (!std::isfinite(tab.position) || tab.position < 0 || tab.position > kMaxLength) continue;
            const bool known = tab.alignment >= RVWPTabAlignmentLeft && tab.alignment <= RVWPTabAlignmentDecimal;
            p.tabStops.push_back({tab.position, known ? tab.alignment : RVWPTabAlignmentLeft,
                                  tab.leader.substr(0, kMaxLeaderBytes)});
        }
    // nextTabStop takes the first stop past x, which needs ascending positions. Being stable, the
    // sort lets the first listed of two stops at one position win.
    std::stable_sort(p.tabStops.begin(), p.tabStops.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
}

void readParagraphProperties(RVWPLayoutManager::Paragraph& p, const RVSStyle* style) {
    if (!style) return;
    // May be negative, unlike the other indents, for a first line that hangs out to the left.
    p.firstIndent = length(style->valueForProperty(kFirstLineIndent), -kMaxLength);
    p.leftIndent = length(style->valueForProperty(kLeftIndent));
    p.rightIndent = length(style->valueForProperty(kRightIndent));
    p.spaceBefore = length(style->valueForProperty(kSpaceBefore));
    p.spaceAfter = length(style->valueForProperty(kSpaceAfter));
    const int32_t alignment = style->valueForProperty(kAlignment).intValue();
    p.alignment = alignment >= kAlignLeft && alignment <= kAlignNatural ? alignment : kAlignNatural;
    p.pageBreakBefore = style->valueForProperty(kPageBreakBefore).boolValue();
    readSpacing(p, style);
    readTabs(p, style);
    if (Ref<RVWPDropCap> drop = style->valueForProperty(kDropCap).objectAs<RVWPDropCap>()) {
        p.dropCapChars = drop->characterCount();
        p.dropCapLines = std::min<uint64_t>(drop->lineCount(), kMaxDropCapLines);
    }
}

// The list, level and number a style provider gives the paragraph; false when it gives no list.
bool readProvidedList(RVWPLayoutManager::Paragraph& p, RVWPStyleProvider* provider) {
    // A provider with a list decides the level and number too. A number of OBNotFound makes
    // makeLabel count through the storage, and 0 gives a numbered item no label.
    p.listStyle = provider ? provider->listStyleAtParIndex(p.index) : nullptr;
    if (!p.listStyle) return false;
    p.level = provider->paragraphLevelAtParIndex(p.index);
    RVWPListNumberingData numbering;
    p.number = provider->listNumberAtParIndex_numberingData(p.index, &numbering);
    if (Ref<RVSStyle> labelStyle = provider->listLabelParagraphStyleOverrideAtParIndex(p.index)) {
        p.labelFont = RVWPFastCreateFontForStyle(nullptr, labelStyle.get());
        p.labelColor = RVWPResolveColorForStyles(nullptr, labelStyle.get());
    }
    return true;
}

void readList(RVWPLayoutManager::Paragraph& p, RVWPStorage* storage, RVWPStyleProvider* provider) {
    if (!readProvidedList(p, provider)) {
        p.listStyle = storage->listStyleAtCharIndex_effectiveRange(p.range.location, nullptr);
        if (!p.listStyle) return;
        p.level = storage->paragraphLevelAtCharIndex(p.range.location);
    }
    auto* list = dynamic_cast<RVWPListStyle*>(p.listStyle.get());
    // Comes before the lookups below, which index the types and indents by level.
    p.level = std::min<uint64_t>(p.level, RVWPListStyle::kLevelCount - 1);
    const OBValue types = p.listStyle->valueForProperty(kLabelTypes);
    if (types.isArray() && p.level < types.array().size()) p.labelType = types.array()[p.level].intValue();
    std::vector<double> indents(RVWPListStyle::kLevelCount);
    for (size_t l = 0; l < indents.size(); ++l) indents[l] = 36.0 * double(l + 1);
    if (list) indents = list->defaultLabelIndents();
    for (double& indent : indents) indent = std::isfinite(indent) ? std::clamp(indent, 0.0, kMaxLength) : 0;
    // A label hangs at the indent of the level above its own. With the default steps of 36, level
    // 0 has its label at 0 and text at 36, level 2 has them at 72 and 108.
    p.textIndent = indents[p.level];
    p.labelX = p.level > 0 ? indents[p.level - 1] : 0;
    p.labelText = list ? list->labelStringForLevel(p.level) : "\u2022";
}

}  // namespace

// Answers the shaped paragraph around the index, from the cache when it can. Entries are keyed by
// the paragraph's start, and the caller gets a shared_ptr, so an eviction or a cleared cache
// cannot pull the paragraph from under a line in progress.
std::shared_ptr<const RVWPLayoutManager::Paragraph> RVWPLayoutManager::paragraphAt(uint64_t index,
                                                                                   RVWPLayoutTarget* target) {
    const uint64_t number = _storage->paragraphIndexAtCharIndex(index);
    const OBRange range = _storage->textRangeForParagraphAtIndex(number);
    auto it = _paragraphs.find(range.location);
    // The start alone is not enough: the same start with another length means other text.
    if (it != _paragraphs.end() && it->second->range == range) return it->second;
    std::shared_ptr<const Paragraph> p = makeParagraph(range, number, target);
    if (p->hasAttachments) return p;  // their boxes depend on the target
    if (_paragraphs.size() >= kTypesetterCacheSize) {
        // Eviction follows the order of insertion, not of use.
        _paragraphs.erase(_paragraphOrder.front());
        _paragraphOrder.pop_front();
    }
    // When the start is taken by an entry of another length, that entry is replaced and its place
    // in the order kept, so no key is listed twice.
    if (_paragraphs.emplace(range.location, p).second) _paragraphOrder.push_back(range.location);
    else _paragraphs[range.location] = p;
    return p;
}

// Gathers styles, list data and text, then shapes them. The order matters: the text is upper-cased
// before the string is built, attributes and clear attachment characters go in before the
// typesetter reads the string, and box widths are set on the finished typesetter. Indices in the
// runs, tabs and string count from the paragraph's start, those of attachments from the storage's.
std::shared_ptr<const RVWPLayoutManager::Paragraph> RVWPLayoutManager::makeParagraph(OBRange range, uint64_t number,
                                                                                     RVWPLayoutTarget* target) {
    auto p = std::make_shared<Paragraph>();
    p->range = range;
    p->index = number;
    RVWPStyleProvider* provider = styleProvider();
    Ref<RVSStyle> style = provider ? provider->paragraphStyleAtParIndex_effectiveRange(number, nullptr) : nullptr;
    if (!style) style = _storage->paragraphStyleAtParIndex_effectiveRange(number, nullptr);
    readParagraphProperties(*p, style.get());
    readList(*p, _storage.get(), provider);
    std::u16string text = _storage->u16SubstringWithRange(range);
    if (!text.empty() && RVWPStorage::isParagraphBreak(text.back())) p->terminator = text.back();
    // For "A" and a line break with a cap of 3 characters this gives min(3, 2 - 1) = 1. A
    // paragraph with nothing but its break gets 0 and so no cap, which keeps attributesAtIndex(0)
    // below on real text.
    p->dropCapChars = std::min<uint64_t>(p->dropCapChars, text.size() - (p->terminator ? 1 : 0));
    // Attributes run by run of character styles, each through the storage's hooks.
    std::vector<std::pair<OBRange, OBDictionary>> runs;
    OBObject* delegate = provider ? provider->filterDelegate() : nullptr;
    _storage->enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindCharacterStyle, range, [&](OBObject* value, OBRange run) {
        Ref<RVSStyle> ownStyle(dynamic_cast<RVSStyle*>(value));
        const Ref<RVSStyle> shownStyle = provider ? provider->modifiedCharacterStyle_atCharIndex(ownStyle.get(), run.location) : ownStyle;
        RVSStyle* characterStyle = shownStyle.get();
        // A value other than 0 upper-cases the text here. u_toupper maps one character to one, so
        // the length and with it the storage indices hold; a letter whose capital form is longer,
        // such as the German sharp s, stays as it is.
        if (RVWPStyleValue(kCapitalization, characterStyle, style.get()).intValue() != 0)
            for (uint64_t i = run.location; i < run.end(); ++i)
                text[i - range.location] = char16_t(u_toupper(text[i - range.location]));
        for (uint64_t at = run.location; at < run.end();) {
            OBRange piece{at, run.end() - at};
            OBDictionary attributes = runAttributes(_storage.get(), characterStyle, style.get(), &piece, delegate);
            piece = sanePiece(piece, at, run.end());
            runs.emplace_back(OBRange{piece.location - range.location, piece.length}, std::move(attributes));
            at = piece.end();
        }
    });
    Ref<GFAttributedString> string = GFAttributedString::makeWithUTF16(std::move(text));
    for (const auto& [r, attributes] : runs) string->setAttributes(attributes, {int64_t(r.location), int64_t(r.length)});
    _storage->enumerateAttachmentsInTextRange_usingBlock(range, [&](RVWPAttachment* a, uint64_t at) {
        if (auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(a)) {
            p->attachments.emplace_back(at, Ref<RVWPDrawableAttachment>(drawable));
            // The object replacement character stands in for the drawable and is not drawn.
            string->addAttribute(GFForegroundColorAttributeName, OBValue(GFColor::makeGray(0, 0)), {int64_t(at - range.location), 1});
        }
    });
    p->hasAttachments = !p->attachments.empty();
    p->font = RVWPFastCreateFontForStyle(nullptr, style.get());
    // The paragraph style's font is the default; the first run's font replaces it, as it may carry
    // a character style and the hook's scale.
    if (!runs.empty()) {
        Ref<GFFont> first = runs.front().second[GFFontAttributeName].objectAs<GFFont>();
        if (first) p->font = first;
    }
    // Collected in ascending order, which the lower_bound in setTabs relies on.
    for (size_t i = 0; i < string->utf16().size(); ++i)
        if (string->utf16()[i] == u'\t') p->tabs.push_back(i);
    p->typesetter = GFTypesetter::makeWithAttributedString(*string);
    // The cap is a line of its own with the first character's attributes and the font enlarged by
    // the line count: size 12 over 3 lines asks for 36. composeLine adds it as a run and starts
    // the text after these characters.
    if (p->dropCapChars > 0) {
        OBDictionary big = string->attributesAtIndex(0);
        big.set(std::string(GFFontAttributeName),
                OBValue(RVWPFontCache::sharedCache()->fontWithName_size_bold_italic(
                    p->font->name(), p->font->size() * double(p->dropCapLines), p->font->isBold(), p->font->isItalic())));
        p->dropCap = GFLine::makeWithAttributedString(
            *GFAttributedString::makeWithUTF16(string->utf16().substr(0, p->dropCapChars), big));
    }
    // Needs the target, which hands out the layouts: an inline drawable 50 wide gives its
    // character an advance of 50, an anchored one 0. An inline one without a layout keeps the
    // advance the typesetter gave it.
    for (const auto& [at, attachment] : p->attachments) {
        // Inline boxes are as wide as their layouts; anchored ones sit beside the text and take no room.
        RVWPAttachmentLayout* layout = target && !attachment->isAnchored() ? target->layoutForInlineDrawable(attachment.get()) : nullptr;
        if (attachment->isAnchored() || layout)
            p->typesetter->setAdvanceOfClusterAtIndex(int64_t(at - range.location),
                                                      layout ? saneSize(layout->attachmentLayoutSize()).width : 0);
    }
    return p;
}

// --- Lines -----------------------------------------------------------------------

namespace {

using Paragraph = RVWPLayoutManager::Paragraph;

// Where a line may go: its rectangle in the column and the wrapper's segments.
struct Slot {
    // findSlot moves its origin down past obstacles; the final y becomes the line's top.
    GFRect rect;
    std::vector<GFRect> segments;
    bool floatingCausedWrap = false;
    bool noRoom = false;
};

// An estimate from the paragraph's own font, used to look for room before the line's runs are
// known; composeLine measures the real line later.
double naturalHeight(const Paragraph& p) { return p.font->ascent() + p.font->descent() + p.font->leading(); }
// The size of the font a paragraph's label is set in.
double labelFontSize(const Paragraph& p) { return (p.labelFont ? p.labelFont : p.font)->size(); }

// For a natural height of 9: a factor of 1.5 gives 13.5, a minimum of 12 gives 12, exactly 7 gives
// 7 and 3 between lines gives 12.
double spacedHeight(const Paragraph& p, double natural) {
    switch (p.spacingMode) {
        case RVWPLineSpacingModeRelative: return natural * p.spacingAmount;
        case RVWPLineSpacingModeMinimum: return std::max(natural, p.spacingAmount);
        case RVWPLineSpacingModeExact: return p.spacingAmount;
        case RVWPLineSpacingModeBetween: return natural + p.spacingAmount;
    }
    return natural;
}

// Asks the wrapper for the free parts of the line, moving down by its skip hint while none is free. The
// drawables anchored in the column's earlier lines are obstacles too.
Slot findSlot(RVWPTextWrap* wrapper, OBObject* cookie, GFRect rect, double bottom,
              const std::vector<Ref<RVWPDrawableAttachment>>& anchored) {
    Slot slot{rect, {}, false, false};
    // No wrapper means nothing to avoid: the full rectangle is the one segment, even if it lies
    // below the bottom, and fillColumn checks the fit.
    if (!wrapper) {
        slot.segments.push_back(rect);
        return slot;
    }
    GFRect buffer[RVWPTextWrapMaxSegments];
    for (int tries = 0; tries < kMaxSkips; ++tries) {
        double skip = 0;
        bool floating = false;
        uint64_t n = wrapper->splitLine_lineSegmentRects_wrappableAttachments_ignoreFloatingGraphics_floatingCausedWrap_skipHint_userInfo(
            slot.rect, buffer, anchored, false, &floating, &skip, cookie);
        n = std::min<uint64_t>(n, RVWPTextWrapMaxSegments);
        slot.floatingCausedWrap = floating;
        if (n > 0) {
            for (uint64_t i = 0; i < n; ++i)
                if (std::isfinite(buffer[i].size.width) && buffer[i].size.width >= 0) slot.segments.push_back(buffer[i]);
            if (!slot.segments.empty()) return slot;
        }
        // From y 100 a skip of 12.5 leads to 112.5, a skip of 0 or NaN to 101. The step of at
        // least 1 and kMaxSkips together end the loop.
        slot.rect.origin.y += std::isfinite(skip) && skip >= 1 ? skip : 1;  // always moves down
        if (slot.rect.origin.y >= bottom) break;
    }
    slot.noRoom = true;
    return slot;
}

bool isSpace(char16_t c) { return u_isUWhiteSpace(c) && !GFTypesetter::isBreakCharacter(c); }

// A justified piece of a line: one run per word, each space taking its share of the extra width.
void addJustifiedRuns(RVWPLineFragment& line, const GFTypesetter& t, int64_t start, int64_t end, double x, double extra) {
    const std::u16string& text = t.attributedString().utf16();
    // Trailing spaces and breaks take no share, or the last word would stop short of the edge.
    int64_t contentEnd = end;
    while (contentEnd > start && (isSpace(text[size_t(contentEnd - 1)]) || GFTypesetter::isBreakCharacter(text[size_t(contentEnd - 1)])))
        --contentEnd;
    int64_t spaces = 0;
    for (int64_t i = start; i < contentEnd; ++i) spaces += isSpace(text[size_t(i)]);
    const double share = spaces > 0 ? extra / double(spaces) : 0;
    int64_t pieceStart = start, seen = 0;
    for (int64_t i = start; i <= end; ++i) {
        const bool cut = i == end || (i > start && isSpace(text[size_t(i - 1)]) && !isSpace(text[size_t(i)]) && i <= contentEnd);
        if (!cut) continue;
        if (i > pieceStart)
            line.runs.push_back({t.createLine({pieceStart, i - pieceStart}), x + t.widthOfRange({start, pieceStart - start}) + share * double(seen)});
        for (int64_t k = pieceStart; k < i; ++k) seen += isSpace(text[size_t(k)]) && k < contentEnd;
        pieceStart = i;
    }
}

// The part of the free width that goes before the text: of 10 spare, right takes 10 and centre 5.
// Natural alignment and the last line of a justified paragraph get 0 and start at the left.
double flushFactor(int32_t alignment) {
    return alignment == kAlignRight ? 1 : alignment == kAlignCenter ? 0.5 : 0;
}

}  // namespace

namespace {

// Everything one line needs to know about where it goes.
struct LineRequest {
    const Paragraph* paragraph;
    uint64_t index;             // the line's first character
    bool dropCapIndent;         // one of the paragraph's first lines beside its drop cap
    bool firstOfParagraph;
    RVWPLineHintCollection* hints;
    RVWPLayoutTarget* target;
    double columnLeft;
    uint64_t limit;  // no line runs past it (a hint's or a range's end)
};

// Inline boxes stand on the baseline: the line is at least as tall as they are.
void raiseForAttachments(RVWPLineFragment& line, const LineRequest& request) {
    for (const auto& [at, attachment] : request.paragraph->attachments) {
        if (!line.range.contains(at) || attachment->isAnchored()) continue;
        if (RVWPAttachmentLayout* layout = request.target->layoutForInlineDrawable(attachment.get()))
            line.ascent = std::max(line.ascent, saneSize(layout->attachmentLayoutSize()).height);
    }
}

// Answers each anchored drawable placed into `anchored`, for the lines after it to keep clear of.
void placeAttachments(RVWPLineFragment& line, const LineRequest& request, std::vector<Ref<RVWPDrawableAttachment>>& anchored) {
    for (const auto& [at, attachment] : request.paragraph->attachments) {
        if (!line.range.contains(at)) continue;
        RVWPLineAttachment placed{at, GFRectNull, attachment->isAnchored()};
        RVWPAttachmentLayout* layout = placed.anchored ? request.target->validatedLayoutForAnchoredDrawable(attachment.get())
                                                       : request.target->layoutForInlineDrawable(attachment.get());
        if (!layout) continue;
        const GFSize size = saneSize(layout->attachmentLayoutSize());
        const GFPoint origin = placed.anchored ? GFPoint{line.segments.empty() ? line.origin.x : line.segments[0].origin.x, line.top}
                                               : GFPoint{RVWPColumn::caretXInLine(line, at), line.origin.y - size.height};
        placed.frame = {origin, placed.anchored ? size : size};
        // The layout of an anchored drawable gets the position as the target translates it, while
        // placed.frame keeps the untranslated one, which deflation stores.
        layout->setAttachmentLayoutPosition(placed.anchored ? request.target->anchoredAttachmentPositionFromLayoutPosition(origin) : origin);
        line.attachments.push_back(placed);
        if (placed.anchored) anchored.push_back(attachment);
    }
}

void measureLine(RVWPLineFragment& line, const Paragraph& p) {
    line.ascent = line.descent = line.leading = 0;
    for (const RVWPLineRun& run : line.runs) {
        if (run.baselineOffset != 0) continue;  // a drop cap hangs over the lines below
        line.ascent = std::max(line.ascent, run.line->ascent());
        line.descent = std::max(line.descent, run.line->descent());
        line.leading = std::max(line.leading, run.line->leading());
    }
    // No runs, or runs without height, as in a line forced into a slot without segments: the
    // paragraph's font gives the line its height.
    if (line.ascent + line.descent <= 0) {
        line.ascent = p.font->ascent();
        line.descent = p.font->descent();
        line.leading = p.font->leading();
    }
    line.xHeight = p.font->xHeight();
}

}  // namespace

namespace {

// A stop a tab goes to; the leader, when it has one, is the paragraph's.
struct StopAt {
    double position;
    int32_t alignment;
    const std::string* leader;
};

// The next tab stop after x: the paragraph's stops, then a left one at every interval.
StopAt nextTabStop(const Paragraph& p, double x) {
    // Strictly past x, so a tab standing on a stop goes to the next one. With a stop at 100 and an
    // interval of 36, x = 50 goes to 100 and x = 100 to 108, as the interval stops are multiples
    // counted from the column's edge.
    for (const Paragraph::TabStop& stop : p.tabStops)
        if (stop.position > x) return {stop.position, stop.alignment, stop.leader.empty() ? nullptr : &stop.leader};
    return {(std::floor(x / p.tabInterval) + 1) * p.tabInterval, RVWPTabAlignmentLeft, nullptr};
}

// What an aligned stop lines up: the text after the tab up to the next tab or the paragraph's end,
// less trailing white space; for a decimal stop only up to its first decimal point (all of it
// when it has none, so a whole number ends at the stop).
double alignedWidth(const Paragraph& p, uint64_t tab, uint64_t nextTab, int32_t alignment) {
    const GFTypesetter& t = *p.typesetter;
    const std::u16string& text = t.attributedString().utf16();
    uint64_t end = std::min<uint64_t>(nextTab, uint64_t(t.length()));
    while (end > tab + 1 && GFTypesetter::isBreakCharacter(text[size_t(end - 1)])) --end;
    const GFRange after{int64_t(tab + 1), int64_t(end - tab - 1)};
    if (alignment == RVWPTabAlignmentDecimal) {
        // For "12.50" this measures "12", so the point lands on the stop.
        const auto point = std::find(text.begin() + after.location, text.begin() + after.end(), u'.');
        if (point != text.begin() + after.end()) return t.widthOfRange({after.location, int64_t(point - text.begin()) - after.location});
    }
    return t.widthOfRange(after) - t.trailingWhitespaceWidth(after);
}

// Gives each tab that starts within the segment the advance to its stop, in order, since each moves what
// follows it (positions from the column's left edge). A left stop starts the text after it there; a right
// one ends it there, a centred one centres it on it and a decimal one puts its decimal point there; text
// that cannot reach an aligned stop follows the tab at once. The tabs whose stops draw a leader are noted.
void setTabs(const Paragraph& p, int64_t at, double offset, double width, std::vector<std::pair<uint64_t, const std::string*>>* leaders) {
    GFTypesetter& t = *p.typesetter;
    // Starts at the first tab from the segment's start; tabs before it belong to text already set.
    for (auto it = std::lower_bound(p.tabs.begin(), p.tabs.end(), uint64_t(at)); it != p.tabs.end(); ++it) {
        const uint64_t tab = *it;
        const double x = offset + t.widthOfRange({at, int64_t(tab) - at});
        if (x > offset + width) break;
        const StopAt stop = nextTabStop(p, x);
        double advance = stop.position - x;
        if (stop.alignment != RVWPTabAlignmentLeft) {
            const uint64_t next = it + 1 != p.tabs.end() ? *(it + 1) : uint64_t(t.length());
            const double aligned = alignedWidth(p, tab, next, stop.alignment);
            // From x = 20 to a right stop at 100 with 30 of text, the advance is 80 - 30 = 50 and
            // the text runs from 70 to 100; a centred stop gives 80 - 15 = 65 and text from 85 to
            // 115.
            advance -= stop.alignment == RVWPTabAlignmentCenter ? aligned / 2 : aligned;
        }
        // In the same case 90 of text would need -10 at a right stop, which becomes 0.
        t.setAdvanceOfClusterAtIndex(int64_t(tab), std::max(0.0, advance));
        if (stop.leader) leaders->push_back({tab, stop.leader});
    }
}

// Copies of the leader across the tab's room, ending where the text after it starts.
void addLeader(RVWPLineFragment& line, const GFTypesetter& t, int64_t tab, const std::string& leader) {
    const GFFloat room = t.widthOfRange({tab, 1});
    for (const RVWPLineRun& run : line.runs) {
        const GFRange r = run.line->stringRange();
        if (tab < r.location || tab >= r.end()) continue;
        const OBDictionary attributes = t.attributedString().attributesAtIndex(tab);
        const GFFloat width = GFLine::makeWithAttributedString(*GFAttributedString::make(leader, attributes))->width();
        // Written as a negation so that a NaN width is turned away too.
        if (!(width >= kMinLeaderWidth)) return;
        const auto copies = size_t(std::floor(room / width));
        if (copies == 0) return;
        std::string text;
        text.reserve(copies * leader.size());
        for (size_t i = 0; i < copies; ++i) text += leader;
        // Flush right: in a room of 50 a leader 4 wide fits 12 times, is 48 long and starts 2
        // after the tab.
        const double x = run.x + run.line->offsetForStringIndex(tab) + room - double(copies) * width;
        line.leaders.push_back({GFLine::makeWithAttributedString(*GFAttributedString::make(text, attributes)), x, 0});
        return;
    }
}

// Fills the slot's segments left to right from the request's index; answers the index after the line.
uint64_t setLine(RVWPLineFragment& line, const LineRequest& request, const Slot& slot, uint64_t start) {
    const Paragraph& p = *request.paragraph;
    const GFTypesetter& t = *p.typesetter;
    const uint64_t ps = p.range.location;
    int64_t at = int64_t(start - ps);
    const RVWPLineHint* hint = request.hints ? request.hints->hintForLineStartingAt(request.index) : nullptr;
    std::vector<std::pair<uint64_t, const std::string*>> leaders;
    for (const GFRect& segment : slot.segments) {
        if (at >= t.length()) break;
        if (!p.tabs.empty()) setTabs(p, at, segment.origin.x - request.columnLeft, segment.size.width, &leaders);
        int64_t n = t.suggestLineBreak(at, segment.size.width);
        if (hint && hint->range.end() <= p.range.end() && hint->range.end() > ps + uint64_t(at))
            n = int64_t(hint->range.end() - ps) - at;  // the book's line
        if (request.limit < ps + uint64_t(at + n)) n = int64_t(request.limit - ps) - at;
        // Nothing fits here; the line ends, and composeLine sees to it that the index still moves.
        if (n <= 0) break;
        const GFRange r{at, n};
        // The last line of a paragraph, one that ends in a break and one cut by the limit are not
        // justified, since that would pull a few words across the whole width.
        const bool last = at + n >= t.length() || ps + uint64_t(at + n) >= request.limit || GFTypesetter::isBreakCharacter(t.attributedString().utf16()[size_t(at + n - 1)]);
        const double used = t.widthOfRange(r) - t.trailingWhitespaceWidth(r);
        const double extra = std::max(0.0, segment.size.width - used);
        if (p.alignment == kAlignJustified && !last && extra > 0)
            addJustifiedRuns(line, t, at, at + n, segment.origin.x, extra);
        else
            line.runs.push_back({t.createLine(r), segment.origin.x + extra * flushFactor(p.alignment)});
        at += n;
        // With a hint the line is done after one segment, and the remaining segments stay empty.
        if (last || hint) break;
    }
    if (!line.runs.empty()) {
        const RVWPLineRun& end = line.runs.back();
        const GFRange r = end.line->stringRange();
        line.width = std::max(0.0, end.x + end.line->width() - t.trailingWhitespaceWidth(r) - line.runs.front().x);
    }
    // setTabs noted tabs up to the segment's end, but the break may have come earlier: those from
    // at on belong to the next line.
    for (const auto& [tab, leader] : leaders)
        if (int64_t(tab) < at) addLeader(line, t, int64_t(tab), *leader);
    return ps + uint64_t(at);
}

}  // namespace

namespace {

// The last line a maximum line count allows, cut to the width with an ellipsis where the text goes on.
void truncate(RVWPLineFragment& line, const Paragraph& p, double width) {
    const GFAttributedString& string = p.typesetter->attributedString();
    const int64_t start = int64_t(line.range.location - p.range.location);
    const int64_t end = int64_t(p.range.length) - (p.terminator ? 1 : 0);
    if (line.runs.empty() || start >= end) return;
    // Takes the text up to the paragraph's end, not just the line's, so that truncatedLine has
    // something to cut.
    Ref<GFLine> rest = GFLine::makeWithAttributedString(*string.attributedSubstring({start, end - start}));
    Ref<GFLine> token = GFLine::makeWithAttributedString(
        *GFAttributedString::make("\u2026", string.attributesAtIndex(std::max<int64_t>(start, end - 1))));
    Ref<GFLine> cut = rest->truncatedLine(width, GFLineTruncationType::End, token.get());
    if (!cut) return;
    const double x = line.runs.front().x;
    line.runs = {{cut, x, 0}};
    line.leaders.clear();
    // The new line's string starts at the line's first character, so string indices in its run
    // count from there.
    line.paragraphStart = line.range.location;
    line.width = cut->width();
    line.truncated = true;
}

}  // namespace

// --- Filling a target ---------------------------------------------------------------

namespace {

Geometry geometryOf(RVWPLayoutTarget* target, uint64_t index, RVWPColumnMetrics* fallback, bool oneColumn) {
    Geometry g;
    const uint32_t flags = target->autosizeFlags();
    GFSize current = saneSize(target->currentSize()), max = saneSize(target->maxSize());
    // A side that sizes itself gets the maximum to lay out in; for the height, fill shrinks the
    // columns to their text afterwards.
    g.size = {flags & RVWPAutosizeWidth ? max.width : current.width, flags & RVWPAutosizeHeight ? max.height : current.height};
    g.autosizeHeight = (flags & RVWPAutosizeHeight) || oneColumn;
    // findSlot gives up at the column's bottom even when the height grows, so a target without a
    // height gets plenty.
    if (oneColumn && g.size.height <= 0) g.size.height = kAutosizeHeight;
    g.metrics = target->columnMetricsForCharIndex_outRange(index, nullptr);
    if (!g.metrics) g.metrics = fallback;
    g.insets = g.metrics->layoutMargins();
    g.columnCount = oneColumn ? 1 : std::clamp<uint64_t>(g.metrics->columnCount(), 1, RVWPColumnStyleMetrics::kMaxColumns);
    return g;
}

GFRect columnFrame(const Geometry& g, uint64_t c) {
    // Insets wider than the target give 0, not a negative width. A target of 300 by 400 with
    // insets of 20 has a body of 260 by 360 at (20, 20).
    const double bodyWidth = std::max(0.0, g.size.width - g.insets.left - g.insets.right);
    double width = bodyWidth, gap = 0;
    double x = g.columnCount == 1 ? 0 : g.metrics->positionForColumnIndex_bodyWidth_outWidth_outGap(c, bodyWidth, &width, &gap);
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(width) || width < 0) width = 0;
    return GFRectMake(g.insets.left + x, g.insets.top, std::min(width, bodyWidth), std::max(0.0, g.size.height - g.insets.top - g.insets.bottom));
}

void alignVertically(RVWPColumn& column, int32_t alignment, double used) {
    const GFRect f = column.frameBounds();
    // used is a y position, so the frame's top comes off first: a frame from 0 of height 100 with
    // text down to 60 has 40 left, and alignment 1 moves the lines by 20, a higher one by 40.
    const double room = f.size.height - (used - f.origin.y);
    if (alignment <= 0 || room <= 0) return;
    column.moveLinesBy(room * (alignment == 1 ? 0.5 : 1));
}

}  // namespace

namespace {

// One line in its slot: the drop cap's run, the text's runs, its range, measures and baseline. The index after it
// through `next`; it always moves on.
RVWPLineFragment composeLine(const LineRequest& request, const Slot& slot, double startX, uint64_t* next) {
    const Paragraph& p = *request.paragraph;
    RVWPLineFragment line;
    line.paragraphStart = p.range.location;
    line.top = slot.rect.origin.y;
    line.segments = slot.segments;
    line.floatingCausedWrap = slot.floatingCausedWrap;
    const double natural = naturalHeight(p);
    uint64_t textStart = request.index;
    if (request.firstOfParagraph && p.dropCap) {
        // The offset drops the cap's baseline to that of its last line: 3 lines of 9 make 18.
        // measureLine skips runs with an offset, so the cap does not make the first line taller.
        line.runs.push_back({p.dropCap, request.columnLeft + p.leftIndent + p.firstIndent, natural * double(p.dropCapLines - 1)});
        textStart += p.dropCapChars;
    }
    uint64_t after = setLine(line, request, slot, textStart);
    // When no character fitted, one is taken regardless, up to the paragraph's end; otherwise
    // fillColumn would stay on this index for ever.
    if (after <= request.index) after = std::min(p.range.end(), request.index + 1);
    line.range = {request.index, after - request.index};
    // Text that ends without a break does not count as a paragraph's end here, so it gets no space
    // after it.
    line.endsParagraph = after == p.range.end() && p.terminator != 0;
    measureLine(line, p);
    raiseForAttachments(line, request);
    // Spacing may not make a line lower than its glyphs: exact 5 over an ascent of 6 and a descent
    // of 2 gives 8.
    line.height = std::max(spacedHeight(p, line.ascent + line.descent + line.leading), line.ascent + line.descent);
    line.origin = {line.runs.empty() ? startX : line.runs.front().x, line.top + line.ascent};
    *next = after;
    return line;
}

}  // namespace

// Made anew for each layout, since a number depends on the items before it. Type 0 has no label,
// kNumberLabel formats the number, and other types show the paragraph's labelText.
Ref<GFLine> RVWPLayoutManager::makeLabel(const Paragraph& p, Fill& f) {
    if (p.labelType == 0) return nullptr;
    std::string label = p.labelText;
    if (p.labelType == kNumberLabel) {
        const uint64_t number = p.number != OBNotFound ? p.number : countedNumber(p, f);
        if (number == 0) return nullptr;  // outside a counted list, or an item's later paragraph
        auto* list = dynamic_cast<const RVWPListStyle*>(p.listStyle.get());
        label = list ? list->numberLabelForLevel(p.level, number) : RVWPListStyle::numberLabel(0, number);
    }
    return GFLine::makeWithAttributedString(*labelString(label, p.labelFont ? p.labelFont : p.font, p.labelColor));
}

// Walks the topic numbers on to this paragraph before asking. Fills begin with topics at or before
// their start and paragraphs come in text order, so the walk goes forward.
uint64_t RVWPLayoutManager::countedNumber(const Paragraph& p, Fill& f) {
    f.topics->advanceToCharIndex_inStorage(p.range.location, _storage.get());
    return f.topics->numberForParagraphAtCharIndex(_storage.get());
}

// Fills one column from the index; answers whether the target ends with it (a page break, the maximum lines).
bool RVWPLayoutManager::fillColumn(Fill& f, RVWPColumn& column, RVWPTextWrap* wrapper, uint64_t& index) {
    const GFRect frame = column.frameBounds();
    bool hasWrapables = false;
    Ref<OBObject> cookie = wrapper ? wrapper->beginWrappingToColumn_target_hasWrapables(&column, f.target, &hasWrapables) : nullptr;
    std::vector<Ref<RVWPDrawableAttachment>> anchored;
    double y = frame.origin.y;
    while (index < f.end) {
        std::shared_ptr<const Paragraph> p = paragraphAt(index, f.target);
        const bool first = index == p->range.location;
        // A page break before the paragraph counts only when the target has a line already;
        // otherwise the paragraph would be put off from target to target for ever.
        if (first && p->pageBreakBefore && f.lineCount > 0) return true;
        // Counts lines across the columns of one target, so a drop cap that starts low in a column
        // still indents its lines in the next.
        if (first) f.paragraphStartOnTarget = index, f.linesOfParagraph = 0;
        // Makes the drop-cap test below fail, as the cap stands on the earlier target.
        if (p->range.location != f.paragraphStartOnTarget) f.linesOfParagraph = OBNotFound;  // began on an earlier target
        // Space before a paragraph is dropped at the top of a column.
        const double before = first && column.countLines() > 0 ? p->spaceBefore : 0;
        const bool dropCap = p->dropCap && f.linesOfParagraph < p->dropCapLines;
        const Ref<GFLine> label = first ? makeLabel(*p, f) : nullptr;
        const double labelX = p->leftIndent + p->labelX;
        // A label 40 wide at labelX 0 in font size 12 needs 40 + 3 = 43, so a text indent of 36
        // grows to 43 for this line; later lines go back to 36.
        double indent = p->leftIndent + p->textIndent + (first ? p->firstIndent : 0) + (dropCap ? p->dropCap->width() : 0);
        // A label wider than its room pushes the line's text after it, never under it.
        if (label) indent = std::max(indent, labelX + label->width() + kLabelGap * labelFontSize(*p));
        const double width = std::max(0.0, frame.size.width - indent - p->rightIndent);
        const Slot slot = findSlot(wrapper, cookie.get(), GFRectMake(frame.origin.x + indent, y + before, width, naturalHeight(*p)),
                                   GFRectGetMaxY(frame), anchored);
        const bool mustTake = f.lineCount == 0;  // a target always takes a line, clipped if need be
        if (slot.noRoom && !mustTake) return false;
        const LineRequest request{p.get(), index, dropCap, first, f.lineHints, f.target, frame.origin.x,
                                  f.forced ? f.end : OBNotFound};
        uint64_t next = index;
        RVWPLineFragment line = composeLine(request, slot, frame.origin.x + indent, &next);
        // The tolerance lets a last line that fills the frame exactly stay despite rounding. A
        // height that grows takes the line anyway.
        if (line.top + line.height > GFRectGetMaxY(frame) + 1e-9 && !mustTake && !f.autosizeHeight) return false;
        if (label) line.label = label, line.labelX = frame.origin.x + labelX;
        if (f.maxLines && f.lineCount + 1 >= f.maxLines && next < f.end) truncate(line, *p, width);
        // After truncate, because inline drawables look up their x in the final runs.
        placeAttachments(line, request, anchored);
        y = line.top + line.height + (line.endsParagraph ? p->spaceAfter : 0);
        const bool endsParagraph = line.endsParagraph;
        column.addLineFragment(std::move(line));
        ++f.lineCount;
        if (f.linesOfParagraph != OBNotFound) ++f.linesOfParagraph;
        index = next;
        // stopped makes the layout end here for good: no state is returned for the text that
        // follows.
        if (f.maxLines && f.lineCount >= f.maxLines && index < f.end) return f.stopped = true;
        // A page break ends the target, a column break just this column, hence true and false.
        if (endsParagraph && p->terminator == RVWPPageBreak) return true;
        if (endsParagraph && p->terminator == RVWPColumnBreak) return false;
    }
    return false;
}

void RVWPLayoutManager::fill(Fill& f) {
    static const Ref<RVWPColumnStyleMetrics> plain = RVWPColumnStyleMetrics::makeWithStyle(nullptr);
    const Geometry g = geometryOf(f.target, f.start, plain.get(), f.oneAutosizedColumn);
    RVWPLayoutOwner* owner = _ownerObject.lock() ? _owner : nullptr;
    RVWPTextWrap* wrapper = owner ? owner->textWrapper() : nullptr;
    f.maxLines = g.metrics->maximumLines();
    f.autosizeHeight = g.autosizeHeight;
    uint64_t index = f.start;
    // Points into a column that f.columns keeps alive and that gets no further lines.
    const RVWPLineFragment* lastLine = nullptr;
    bool targetEnded = false;
    for (uint64_t c = 0; c < g.columnCount && !targetEnded; ++c) {
        Ref<RVWPColumn> column = RVWPColumn::makeWithFrame(columnFrame(g, c));
        column->setStyleProvider(_styleProviderObject.get());
        const uint64_t columnStart = index;
        targetEnded = fillColumn(f, *column, wrapper, index);
        column->setRange({columnStart, index - columnStart});
        const GFRect frame = column->frameBounds();
        const double used = column->countLines() ? GFRectGetMaxY(column->typographicBounds()) : frame.origin.y;
        // A growing column is cut to its text, so there is no spare room to align in; a fixed one
        // shifts its lines within the frame.
        if (g.autosizeHeight) column->setFrameBounds(GFRectMake(frame.origin.x, frame.origin.y, frame.size.width, std::max(0.0, used - frame.origin.y)));
        else alignVertically(*column, std::max(f.target->verticalAlignment(), g.metrics->verticalAlignment()), used);
        f.usedHeight = std::max(f.usedHeight, used + g.insets.bottom);
        f.columns.push_back(column);
        if (column->countLines()) lastLine = &column->lineFragments().back();
        // Columns past the end of the text are not made, though the first one is made even for
        // empty text.
        if (index >= f.end) break;
    }
    f.laidOutEnd = index;
    f.nextWidow = index;
    if (lastLine && index < _storage->length()) {
        // With lines starting at 0, 10 and 20 in a paragraph up to 30 and a target ending at 20,
        // nextWidow is 10, the last line's start. If the last line is the paragraph's first, or
        // the paragraph ends here, nextWidow stays the end index.
        std::shared_ptr<const Paragraph> p = paragraphAt(lastLine->range.location, f.target);
        if (lastLine->range.location > p->range.location && index < p->range.end()) f.nextWidow = lastLine->range.location;
    }
    if (!f.columns.empty()) f.columns.back()->setNextWidowPullsDownFromCharIndex(f.nextWidow);
}

// --- Targets, states and hints ---------------------------------------------------------

namespace {

bool endsLike(const std::vector<Ref<RVWPColumn>>& old, uint64_t end) {
    return !old.empty() && old.back()->range().end() == end;
}

}  // namespace

// Lays the text from the state's index, or from the start without a state, into the target and
// answers the state for the next one. Null means there is none: the text is used up, the line
// limit is reached, this is the last target, there was no target or the state was destroyed.
Ref<RVWPLayoutState> RVWPLayoutManager::layoutIntoTarget_withLayoutState_outSync(RVWPLayoutTarget* target,
                                                                                RVWPLayoutState* state, bool* outSync) {
    if (outSync) *outSync = false;
    if (!target || (state && state->isDestroyed())) return nullptr;
    const uint64_t length = _storage->length();
    Fill f;
    f.target = target;
    // The state may be older than a deletion, so its index is held to the present length.
    f.start = std::min(state ? state->charIndex() : 0, length);
    f.end = length;
    f.previousWidowIndex = state ? state->previousWidowIndex() : OBNotFound;
    RVWPLayoutOwner* owner = _ownerObject.lock() ? _owner : nullptr;
    f.lineHints = owner ? owner->lineHintsForTarget(target) : nullptr;
    // Hints made for another length of text could break lines at the wrong characters.
    if (f.lineHints && !f.lineHints->isValidForStorageLength(length)) f.lineHints = nullptr;
    // Widow control: the paragraph's last line alone at the top pulls the previous target's last line down.
    RVWPOffscreenColumn* previous = target->previousTargetLastColumn();
    // An index below the start means the previous layout ended inside a paragraph with a line to
    // spare; without a state it is OBNotFound and the test fails.
    if (previous && f.previousWidowIndex < f.start) {
        std::shared_ptr<const Paragraph> p = paragraphAt(f.start, target);
        static const Ref<RVWPColumnStyleMetrics> plain = RVWPColumnStyleMetrics::makeWithStyle(nullptr);
        const GFRect frame = columnFrame(geometryOf(target, f.start, plain.get(), false), 0);
        const double width = std::max(0.0, frame.size.width - p->leftIndent - p->textIndent - p->rightIndent);
        // Only when the pulled line and the widow go together and the previous target keeps a line.
        const int64_t pulled = int64_t(f.previousWidowIndex - p->range.location);
        // Both lines are broken again at this target's width. With the previous target ending at
        // 20 and its last line at 10, the line from 10 has to end at 20 and the one from 20 has to
        // reach the paragraph's end; then the previous column is trimmed to 10 and this target
        // starts there.
        const int64_t first = p->typesetter->suggestLineBreak(pulled, width);
        const bool twoLinesLeft = f.previousWidowIndex + uint64_t(first) == f.start &&
                                  p->typesetter->suggestLineBreak(int64_t(f.start - p->range.location), width) >=
                                      int64_t(p->range.end() - f.start);
        // In a target with room for one line the pulled line would push the widow on to the next.
        const bool roomForTwo = frame.size.height >= 2 * spacedHeight(*p, naturalHeight(*p));
        if (twoLinesLeft && roomForTwo && f.previousWidowIndex > p->range.location &&
            previous->range().location < f.previousWidowIndex && f.start < p->range.end()) {
            previous->trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(f.previousWidowIndex, target, 0);
            f.start = f.previousWidowIndex;
        }
    }
    // Copied because the fill walks them forward, which would spoil them for the state or target
    // that holds them.
    f.topics = state && state->topicNumbers() ? state->topicNumbers()->copy()
                                              : (target->previousTargetTopicNumbers() ? target->previousTargetTopicNumbers()->copy()
                                                                                      : RVWPTopicNumberHints::makeAtCharIndex_inStorage(f.start, _storage.get()));
    // After a line was pulled down the topics may stand past the new start; they are then made
    // afresh there.
    if (f.topics->charIndex() > f.start) f.topics = RVWPTopicNumberHints::makeAtCharIndex_inStorage(f.start, _storage.get());
    const std::vector<Ref<RVWPColumn>> old = target->columns();
    // Skipped when a state already stands at the end of some text: the target then gets no
    // columns. Empty text is still filled, which gives the target one empty column.
    if (f.start < length || length == 0 || !state) fill(f);
    target->setColumns(f.columns);
    if (outSync) *outSync = endsLike(old, f.laidOutEnd);
    passDirtyRange(f.laidOutEnd);
    if (f.stopped || f.laidOutEnd >= length || target->isLastTarget()) return nullptr;
    f.topics->advanceToCharIndex_inStorage(f.laidOutEnd, _storage.get());
    return RVWPLayoutState::makeWithCharIndex_previousWidowIndex_topicNumbers(f.laidOutEnd, f.nextWidow, f.topics.get());
}

// Lays out just the range, in one column, and answers the height used. No state comes in or goes
// out, so widow control and line hints play no part.
double RVWPLayoutManager::layoutIntoTarget_withRange(RVWPLayoutTarget* target, OBRange range) {
    if (!target) return 0;
    const OBRange clamped = _storage->clampRange(range, "-[RVWPLayoutManager layoutIntoTarget:withRange:]");
    OBRange expanded = target->expandedRangeForLayoutRange_styleProvider(clamped, styleProvider());
    // The target may widen the range but not shrink it or leave the text: for {5, 10} in 40
    // characters {0, 30} is accepted, while {8, 4} falls back to {5, 10}.
    if (expanded.location > clamped.location || expanded.end() < clamped.end() || expanded.end() > _storage->length())
        expanded = clamped;
    Fill f;
    f.target = target;
    f.start = expanded.location;
    f.end = expanded.end();
    // Makes end a limit for each line too, so a range that stops inside a paragraph cuts its last
    // line there.
    f.forced = true;
    f.oneAutosizedColumn = true;
    f.topics = RVWPTopicNumberHints::makeAtCharIndex_inStorage(f.start, _storage.get());
    fill(f);
    target->setColumns(f.columns);
    // A flow layout lays its whole body out this way and waits on the dirty range clearing.
    if (_dirtyRange.location != OBNotFound && f.start <= _dirtyRange.location) passDirtyRange(f.laidOutEnd);
    return f.usedHeight;
}

// Answers the state for the text after the hinted target without laying it out: the hint holds the
// end and widow index, and the topic numbers are walked up to that end.
Ref<RVWPLayoutState> RVWPLayoutManager::layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(
    RVWPLayoutTarget*, RVWPTargetHint* hint, RVDHint*, RVWPTopicNumberHints* topicNumbers, bool) {
    const uint64_t length = _storage->length();
    if (!hint || !hint->isValidForStorageLength(length)) return nullptr;
    const uint64_t end = hint->range().end();
    // Given numbers serve only if they do not stand past the end already; otherwise they are
    // counted again from the hint's start.
    Ref<RVWPTopicNumberHints> topics = topicNumbers && topicNumbers->charIndex() <= end
                                           ? topicNumbers->copy()
                                           : RVWPTopicNumberHints::makeAtCharIndex_inStorage(hint->range().location, _storage.get());
    topics->advanceToCharIndex_inStorage(end, _storage.get());
    return RVWPLayoutState::makeWithCharIndex_previousWidowIndex_topicNumbers(end, hint->nextWidowPullsDownFromCharIndex(),
                                                                              topics.get());
}

void RVWPLayoutManager::destroyLayoutState(RVWPLayoutState* state) {
    // The caller may still hold the state; layoutIntoTarget refuses it from now on.
    if (state) state->destroy();
}

// Boils the columns down to a hint with range, frame, column count and widow index, then empties
// the target. inflateTarget can lay out the same range from it later.
void RVWPLayoutManager::deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(
    RVWPLayoutTarget* target, std::vector<Ref<RVWPTargetHint>>* hints, std::vector<Ref<RVDHint>>*,
    std::map<uint64_t, GFPoint>* anchoredAttachmentPositions, Ref<RVWPTopicNumberHints>* topicNumbers,
    RVWPLayoutState* layoutState) {
    if (!target) return;
    const std::vector<Ref<RVWPColumn>> columns = target->columns();
    if (columns.empty()) return;
    Ref<RVWPTargetHint> hint = RVWPTargetHint::make();
    // The null rectangle adds nothing to a union, so the first column's frame is taken as it is.
    GFRect frame = GFRectNull;
    for (const Ref<RVWPColumn>& column : columns) {
        frame = GFRectUnion(frame, column->frameBounds());
        if (anchoredAttachmentPositions)
            for (const RVWPLineFragment& line : column->lineFragments())
                for (const RVWPLineAttachment& a : line.attachments)
                    if (a.anchored) (*anchoredAttachmentPositions)[a.charIndex] = a.frame.origin;
    }
    const uint64_t start = columns.front()->range().location;
    const uint64_t end = columns.back()->range().end();
    // A target that took nothing keeps a frame anyway, so its hint still tells its size.
    hint->setFrameBounds(GFRectIsNull(frame) ? GFRectMake(0, 0, target->currentSize().width, target->currentSize().height) : frame);
    hint->setRange({start, end - start});
    hint->setAnchoredRange({start, end - start});
    hint->setNextWidowPullsDownFromCharIndex(columns.back()->nextWidowPullsDownFromCharIndex());
    hint->setColumnCount(columns.size());
    if (hints) hints->push_back(hint);
    if (topicNumbers) {
        // These are the numbers at the target's start, not its end, because inflation counts
        // through the range again.
        RVWPTopicNumberHints* given = layoutState ? layoutState->topicNumbers() : nullptr;
        *topicNumbers = given && given->charIndex() <= start ? given->copy()
                                                             : RVWPTopicNumberHints::makeAtCharIndex_inStorage(start, _storage.get());
        (*topicNumbers)->advanceToCharIndex_inStorage(start, _storage.get());
    }
    target->setColumns({});
}

// Lays out the hinted range again from the front hint alone, and answers false when there is none
// or it is not valid for the text's present length.
bool RVWPLayoutManager::inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(
    RVWPLayoutTarget* target, const std::vector<Ref<RVWPTargetHint>>& hints, RVDHint*,
    const std::map<uint64_t, GFPoint>*, RVWPTopicNumberHints* topicNumbers) {
    if (!target || hints.empty() || !hints.front() || !hints.front()->isValidForStorageLength(_storage->length())) return false;
    const RVWPTargetHint& hint = *hints.front();
    Fill f;
    f.target = target;
    f.start = hint.range().location;
    f.end = hint.range().end();
    f.forced = true;
    f.topics = topicNumbers && topicNumbers->charIndex() <= f.start
                   ? topicNumbers->copy()
                   : RVWPTopicNumberHints::makeAtCharIndex_inStorage(f.start, _storage.get());
    RVWPLayoutOwner* owner = _ownerObject.lock() ? _owner : nullptr;
    f.lineHints = owner ? owner->lineHintsForTarget(target) : nullptr;
    if (f.lineHints && !f.lineHints->isValidForStorageLength(_storage->length())) f.lineHints = nullptr;
    fill(f);
    // fill works this index out afresh; the hint's value is put back so that it matches the one
    // recorded at deflation.
    if (!f.columns.empty()) f.columns.back()->setNextWidowPullsDownFromCharIndex(hint.nextWidowPullsDownFromCharIndex());
    target->setColumns(f.columns);
    return true;
}

// --- Changes -------------------------------------------------------------------------

void RVWPLayoutManager::storage_didChangeRange_delta_broadcastKind(RVWPStorage* storage, OBRange range, int64_t delta,
                                                                   int32_t) {
    if (storage != _storage.get()) return;
    clearTypesetterCache();  // shaped text of the old characters or styles
    Ref<OBObject> ownerObject = _ownerObject.lock();
    // Without a living, interested owner no dirty range is kept; the cache above is cleared all
    // the same.
    if (!ownerObject || !_owner->caresAboutStorageChanges()) return;
    if (_dirtyRange.location == OBNotFound) {
        _dirtyRange = range;
    } else {
        // The old range moves with the edit when it lies after it.
        OBRange old = _dirtyRange;
        // With {50, 10} dirty, an edit at 20 of length 5 and delta 3 moves the old start to 53,
        // and the union runs from 20 to 63. A delta of -40 would move it to 10, before the edit,
        // so it stops at 20.
        if (old.location > range.location)
            old.location = uint64_t(std::max<int64_t>(int64_t(range.location), int64_t(old.location) + delta));
        const uint64_t start = std::min(old.location, range.location);
        const uint64_t end = std::max(old.end(), range.end());
        _dirtyRange = {start, end - start};
    }
    // Edits add up until the range is passed on, so the owner gets one total.
    _dirtyDelta += delta;
    _owner->layoutManagerNeedsLayout(this);
}

// Drops the dirty range once layout has reached its end and tells the owner. The end is held to
// the text's length, since after a deletion it may lie beyond the text and would otherwise not be
// reached.
void RVWPLayoutManager::passDirtyRange(uint64_t laidOutEnd) {
    if (_dirtyRange.location == OBNotFound || laidOutEnd < std::min(_dirtyRange.end(), _storage->length())) return;
    const int64_t delta = _dirtyDelta;
    const uint64_t after = _dirtyRange.end();
    // Reset before the owner is called, so that a change it makes during the call opens a range of
    // its own.
    _dirtyRange = {OBNotFound, 0};
    _dirtyDelta = 0;
    if (_ownerObject.lock()) _owner->layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(this, delta, after);
}

void RVWPLayoutManager::obRegister(OBRegistry& r) {
    r.def<RVWPLayoutManager, OBObject>("RVWPLayoutManager")
        .factory({})
        .exposed("storage:didChangeRange:delta:broadcastKind:", &RVWPLayoutManager::storage_didChangeRange_delta_broadcastKind)
        .exposed("clearTypesetterCache", &RVWPLayoutManager::clearTypesetterCache)
        .exposed("dirtyRange", &RVWPLayoutManager::dirtyRange);
}
