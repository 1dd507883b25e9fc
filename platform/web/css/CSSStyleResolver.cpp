/*
 * Builds an index of the selectors in a document's style sheets and answers the computed style of
 * an element or one of its pseudo-elements. The constructor gathers the sheets, and
 * sheetsDidChange walks them, with nested media rules and imports, to fill the index; that walk
 * must be repeated once rules change. A lookup reads the buckets an element could match, sorts the
 * declarations found by cascade rank, specificity and order, and hands the winners to
 * CSSStyleBuilder. Imports are bounded by depth, number and bytes, and the sheets loaded for them
 * outlive a rebuild of the index.
 */
#include "platform/web/css/CSSStyleResolver.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/css/CSSParsedValue.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSStyleBuilder.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMHTMLLinkElement.h"
#include "platform/web/dom/DOMSelector.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// The values double as cascade ranks: a normal declaration ranks at its origin, an important one
// at 5 minus it. That gives 0, 1, 2 for normal user agent, user and author, then 3, 4, 5 for
// important author, user and user agent, so importance reverses the order of origins.
enum Origin { UserAgent = 0, User = 1, Author = 2 };
// The largest uint32_t, so no selector's specificity can exceed a style attribute's within the
// same rank.
constexpr uint32_t kStyleAttributeSpecificity = 0xFFFFFFFF;

std::string lower(std::string s) { return CSSShorthands::asciiLowercase(std::move(s)); }

// The rightmost compound of a selector: where an index finds its rule.
std::string rightmostCompound(const std::string& selector) {
    // Combinators count only outside brackets and quotes, so the space in [title="a b"] does not
    // split. Each combinator moves the start past itself: "ul > li.item" ends with "li.item".
    // Trailing whitespace would leave an empty compound, which is why add() trims through
    // stripPseudoElement first.
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < selector.size(); ++i) {
        char c = selector[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ' ' || c == '>' || c == '+' || c == '~')) {
            start = i + 1;
        }
    }
    return selector.substr(start);
}

std::vector<std::string> splitGroup(const std::string& group) {
    std::vector<std::string> out;
    int depth = 0;
    size_t start = 0;
    // The loop runs one step past the end and reads a made-up comma there, which flushes the last
    // piece. ":is(a, b), p" gives ":is(a, b)" and " p": the inner comma is at depth 1, and the
    // leading space stays.
    for (size_t i = 0; i <= group.size(); ++i) {
        char c = i < group.size() ? group[i] : ',';
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            out.push_back(group.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// A selector ending in a pseudo-element names that box of the element it matches: the
// pseudo-element is cut off and answered.
CSSPseudoElement stripPseudoElement(std::string& selector) {
    while (!selector.empty() && std::isspace(static_cast<unsigned char>(selector.back()))) selector.pop_back();
    // The two-colon spellings come before their one-colon forms because "::before" also ends in
    // ":before"; matching the short one first would leave a stray colon on the selector.
    static const std::pair<const char*, CSSPseudoElement> suffixes[] = {
        {"::before", CSSPseudoElement::Before}, {":before", CSSPseudoElement::Before}, {"::after", CSSPseudoElement::After},
        {":after", CSSPseudoElement::After}, {"::marker", CSSPseudoElement::Marker}};
    // Only the comparison uses the lowered copy. The cut is made on the original text, so ids and
    // class names keep their case.
    const std::string folded = lower(selector);
    for (const auto& [suffix, pseudo] : suffixes) {
        const size_t n = strlen(suffix);
        if (folded.size() < n || folded.compare(folded.size() - n, n, suffix) != 0) continue;
        selector.resize(selector.size() - n);
        // A pseudo-element standing alone implies any element. Cutting "ul > ::before" leaves "ul
        // > ", which is not a complete selector, so it becomes "ul > *".
        if (selector.empty() || std::isspace(static_cast<unsigned char>(selector.back())) || strchr(">+~", selector.back()))
            selector += "*";
        return pseudo;
    }
    return CSSPseudoElement::None;
}

std::string nameAfter(const std::string& s, size_t from) {
    // Bytes from 0x80 up count as name characters, which keeps UTF-8 names whole. The result is
    // empty when no name starts at that position, as with "*" or "[hidden]"; add() relies on this
    // to choose the universal list.
    size_t end = from;
    while (end < s.size() && (isalnum((unsigned char)s[end]) || s[end] == '-' || s[end] == '_' || (unsigned char)s[end] >= 0x80)) ++end;
    return s.substr(from, end - from);
}

}  // namespace

struct CSSStyleResolver::Index {
    // One selector of a rule's group. The style member is a plain pointer that keeps nothing
    // alive, so an entry is good only as long as its rule's declarations are; the index has to be
    // rebuilt before the next lookup when they go away.
    struct Entry {
        std::shared_ptr<const DOMSelector> selector;
        const DOMCSSStyleDeclaration* style;
        int origin;
        uint32_t order;
        CSSPseudoElement pseudo;
    };
    // An entry is filed in one place only, by id, class, tag or universal, so styleFor has to look
    // in all four kinds.
    std::unordered_map<std::string, std::vector<Entry>> byID, byClass, byTag;
    std::vector<Entry> universal;
    uint32_t next = 0;
    // Applies to tag names alone; id and class keys keep their case. It must be set before the
    // first add(), since keys are folded as they are stored.
    bool foldCase = false;
    bool hasPseudo[4] = {};

    void add(const std::string& selectorText, const DOMCSSStyleDeclaration* style, int origin) {
        // One number per rule, shared by the selectors of its group. It breaks ties of equal rank
        // and specificity, so rules must be added in source order.
        uint32_t order = next++;
        for (auto one : splitGroup(selectorText)) {
            const CSSPseudoElement pseudo = stripPseudoElement(one);
            std::shared_ptr<const DOMSelector> selector = DOMSelector::parse(one);
            // A selector that does not parse is dropped by itself; the others in its group still
            // take effect.
            if (!selector) continue;
            hasPseudo[size_t(pseudo)] = true;
            const std::string compound = rightmostCompound(one);
            Entry e{selector, style, origin, order, pseudo};
            // The id is tried first, then the class, then the tag: "li#main.item" is filed under
            // the id "main" and "li.item" under the class "item". The full selector is still
            // matched at lookup, so the bucket merely narrows the candidates.
            if (auto hash = compound.find('#'); hash != std::string::npos) byID[nameAfter(compound, hash + 1)].push_back(e);
            else if (auto dot = compound.find('.'); dot != std::string::npos) byClass[nameAfter(compound, dot + 1)].push_back(e);
            else if (auto tag = nameAfter(compound, 0); !tag.empty()) byTag[foldCase ? lower(tag) : tag].push_back(e);
            else universal.push_back(e);
        }
    }
};

CSSStyleResolver::CSSStyleResolver(DOMDocument* document, CSSStyleResolverSources sources)
    : _sources(std::move(sources)), _index(std::make_unique<Index>()) {
    // Set before sheetsDidChange runs, which replaces the index but carries this flag over.
    _index->foldCase = document->isHTMLDocument();
    _baseURL = document->URL() ? document->URL()->absoluteString() : "";
    // The user agent sheet has to be the first in _otherSheets: sheetsDidChange gives index 0 the
    // UserAgent origin and whatever follows the User origin.
    _otherSheets.push_back(DOMCSSStyleSheet::makeWithText(userAgentSheetText()));
    if (!_sources.userSheet.empty()) _otherSheets.push_back(DOMCSSStyleSheet::makeWithText(_sources.userSheet));
    for (DOMElement* source : document->styleSources()) {
        std::optional<std::string> text;
        std::string href;
        if (source->localName() == "style" || source->localName() == "STYLE") {
            text = source->textContent();
        } else {
            if (auto* link = dynamic_cast<DOMHTMLLinkElement*>(source)) href = link->href();
            if (_sources.linkedSheet) text = _sources.linkedSheet(source);
        }
        // A source without text, such as a link whose sheet was not supplied, adds no sheet. An
        // empty text is still a sheet.
        if (!text) continue;
        _authorSheets.push_back(DOMCSSStyleSheet::makeWithText(*text, href, source));
    }
    sheetsDidChange();
}

// Starts from an empty index, so order numbers begin again at 0. The counts of imports taken
// restart too, because every import is admitted anew during the walk, while _importedSheets and
// _importedBytesHeld stay, so sheets are not loaded twice.
void CSSStyleResolver::sheetsDidChange() {
    const bool foldCase = _index->foldCase;
    _index = std::make_unique<Index>();
    _index->foldCase = foldCase;
    _importsTaken = _importBytesTaken = 0;
    _importsRefused = false;
    std::vector<std::string> chain;
    for (size_t i = 0; i < _otherSheets.size(); ++i) addSheet(_otherSheets[i].get(), i == 0 ? UserAgent : User, 0, chain);
    for (const auto& sheet : _authorSheets) {
        if (!CSSStyleResolver::mediaMatches(sheet->mediaText(), _sources.media)) continue;
        // The chain holds the URLs of the sheets being walked, outermost first. It starts with the
        // sheet's own URL, or the document's for one without, so relative imports resolve against
        // it and an import leading back to it is seen as a cycle. For user agent and user sheets
        // it starts empty and _baseURL serves instead.
        chain = {sheet->href().empty() ? _baseURL : sheet->href()};
        addSheet(sheet.get(), Author, 0, chain);
    }
}

CSSStyleResolver::~CSSStyleResolver() = default;

std::unique_ptr<CSSStyleResolver> CSSStyleResolver::make(DOMDocument* document, CSSStyleResolverSources sources) {
    return std::unique_ptr<CSSStyleResolver>(new CSSStyleResolver(document, std::move(sources)));
}

void CSSStyleResolver::addSheet(DOMCSSStyleSheet* sheet, int origin, int depth, std::vector<std::string>& chain) {
    // Media rules nest; walk them with an explicit stack (the parser bounds their depth).
    std::vector<const std::vector<Ref<DOMCSSRule>>*> lists = {&sheet->cssRules()};
    // Runs parallel to lists: the next rule to visit in each open list. Both must be pushed and
    // popped together.
    std::vector<size_t> positions = {0};
    while (!lists.empty()) {
        auto& rules = *lists.back();
        size_t& i = positions.back();
        if (i >= rules.size()) {
            lists.pop_back();
            positions.pop_back();
            continue;
        }
        // The position advances before the rule is handled, because the push for a media rule may
        // reallocate positions and leave the reference i dangling. It also makes the outer list
        // resume after the media rule.
        DOMCSSRule* rule = rules[i++].get();
        switch (rule->ruleType()) {
        case DOMCSSRuleType::Style: _index->add(rule->selectorText(), rule->style(), origin); break;
        case DOMCSSRuleType::Media:
            if (mediaMatches(rule->mediaText(), _sources.media)) {
                // The nested list is walked next, before the rest of the outer one, which keeps
                // order numbers in source order.
                lists.push_back(&rule->cssRules());
                positions.push_back(0);
            }
            break;
        case DOMCSSRuleType::Import:
            if (mediaMatches(rule->mediaText(), _sources.media)) {
                const std::string base = chain.empty() ? _baseURL : chain.back();
                Ref<OBURL> url = OBURL::URLWithString_relativeToURL(rule->href(), OBURL::URLWithString(base));
                // Leaves the switch, not the loop: an import whose URL cannot be formed is skipped
                // and the walk goes on.
                if (!url) break;
                // A sheet indexed again keeps the imports it loaded (and what script changed in them).
                Ref<DOMCSSStyleSheet> imported(rule->styleSheet());
                if (!imported) imported = loadImport(url->absoluteString(), depth + 1, chain);
                // Depth and cycle are tested again because a sheet the rule already held did not
                // pass through loadImport. admitImport must stay last: it uses up part of the
                // bound, which a sheet rejected by the other tests should not do.
                if (imported && mediaMatches(imported->mediaText(), _sources.media) && depth + 1 <= kMaximumImportDepth &&
                    std::find(chain.begin(), chain.end(), url->absoluteString()) == chain.end() &&
                    admitImport(_importedBytes[url->absoluteString()])) {
                    rule->setStyleSheet(imported);
                    // The URL is on the chain only while its sheet is walked, so it lists
                    // ancestors, not siblings. Two sibling imports of one URL are therefore no
                    // cycle; each is indexed and counted.
                    chain.push_back(url->absoluteString());
                    // The imported rules are numbered here, before the importing sheet's later
                    // rules, so those win ties against them.
                    addSheet(imported.get(), origin, depth + 1, chain);
                    chain.pop_back();
                }
            }
            break;
        default: break;
        }
    }
}

Ref<DOMCSSStyleSheet> CSSStyleResolver::loadImport(const std::string& href, int depth, std::vector<std::string>& chain) {
    if (depth > kMaximumImportDepth || std::find(chain.begin(), chain.end(), href) != chain.end()) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "style");
        log->notice("Style sheet import of %@ refused: %@", href, std::string(depth > kMaximumImportDepth ? "too deep" : "a cycle"));
        return nullptr;
    }
    // The stored sheet may be null, from an earlier load that failed or was too large, and that
    // null is the answer again.
    if (auto known = _importedSheets.find(href); known != _importedSheets.end()) return known->second;
    // What is loaded is held for the document's life: as bounded as what is taken.
    if (!_sources.importedSheet || _importedSheets.size() >= kMaximumImports || _importedBytesHeld >= kMaximumImportBytes)
        return nullptr;
    auto text = _sources.importedSheet(href);
    // The subtraction cannot wrap, as the check above returned when the bytes held had reached the
    // maximum. A text too large for what remains is treated like one that did not load.
    if (text && text->size() > kMaximumImportBytes - _importedBytesHeld) text.reset();
    Ref<DOMCSSStyleSheet> sheet = text ? DOMCSSStyleSheet::makeWithText(*text, href) : nullptr;
    _importedSheets[href] = sheet;  // one that did not load is not asked for again either
    _importedBytes[href] = text ? text->size() : 0;
    _importedBytesHeld += text ? text->size() : 0;
    return sheet;
}

// Counts one sheet against the bounds of the current walk, and changes the totals only when it
// fits. Comparing with the remainder avoids overflow in a sum: with a bound of 100 and 90 taken,
// 10 bytes pass and 11 do not. After a refusal a smaller sheet can still be admitted.
bool CSSStyleResolver::admitImport(size_t bytes) {
    if (_importsTaken < kMaximumImports && bytes <= kMaximumImportBytes - _importBytesTaken) {
        ++_importsTaken;
        _importBytesTaken += bytes;
        return true;
    }
    // Logs once per walk; sheetsDidChange clears the flag.
    if (!_importsRefused) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "style");
        log->notice("Style sheet imports past the document's bound (%d sheets, %d bytes) are skipped", int(kMaximumImports),
                    int(kMaximumImportBytes));
    }
    _importsRefused = true;
    return false;
}

// True once a parsed selector in the index ends in this pseudo-element, whether or not it matches
// some element.
bool CSSStyleResolver::hasRulesFor(CSSPseudoElement pseudo) const { return _index->hasPseudo[size_t(pseudo)]; }

// Collects a record for each declaration of each matching entry, sorts them from weakest to
// strongest, and lets later ones overwrite earlier ones. For a pseudo-element, the selector is
// matched against the element that owns it.
ComputedStyle CSSStyleResolver::styleFor(const DOMElement* element, const ComputedStyle* parent, CSSPseudoElement pseudo) const {
    struct Applied {
        int rank;
        uint32_t specificity, order;
        const DOMCSSProperty* property;
    };
    std::vector<Applied> applied;
    auto consider = [&](const std::vector<Index::Entry>& entries) {
        for (const auto& e : entries) {
            // The pseudo-elements must be equal, so rules for ::before stay out of the element's
            // own style and the reverse.
            if (e.pseudo != pseudo || !e.selector->matches(element)) continue;
            uint32_t spec = e.selector->specificityOfMatch(element);
            // Importance belongs to the declaration, not the rule, so one block can yield records
            // of two ranks: in an author rule, 2 for the normal ones and 3 for the important ones.
            for (const auto& p : e.style->properties())
                applied.push_back({p.important ? 5 - e.origin : e.origin, spec, e.order, &p});
        }
    };
    auto bucket = [&](const std::unordered_map<std::string, std::vector<Index::Entry>>& map, const std::string& key) {
        if (auto it = map.find(key); it != map.end()) consider(it->second);
    };
    if (auto id = element->attribute("id")) bucket(_index->byID, *id);
    for (const auto& cls : CSSShorthands::splitWords(element->getAttribute("class"))) bucket(_index->byClass, cls);
    // The key must be folded just as add() folded it, or tag rules would not be found.
    bucket(_index->byTag, _index->foldCase ? lower(element->localName()) : element->localName());
    consider(_index->universal);
    // Declared outside the if because applied and winners point into its properties until compute
    // has returned.
    Ref<DOMCSSStyleDeclaration> inlineStyle;
    if (auto attr = pseudo == CSSPseudoElement::None ? element->attribute("style") : std::nullopt) {
        inlineStyle = DOMCSSStyleDeclaration::makeWithText(*attr);
        // Rank 3 is 5 minus Author. A normal declaration in the attribute has rank 2, so it beats
        // normal author rules through its specificity but loses to an important one in a sheet.
        for (const auto& p : inlineStyle->properties())
            applied.push_back({p.important ? 3 : Author, kStyleAttributeSpecificity, 0, &p});
    }
    // The sort has to be stable: declarations of one block tie on all three keys, and keeping
    // their written order lets the later one win.
    std::stable_sort(applied.begin(), applied.end(), [](const Applied& a, const Applied& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.specificity != b.specificity) return a.specificity < b.specificity;
        return a.order < b.order;
    });
    // The last declaration of each property wins: known ones by id, others by name.
    CSSStyleBuilder::Winners winners{};
    CSSStyleBuilder::Others others;
    for (const auto& a : applied) {
        const DOMCSSProperty* p = a.property;
        if (p->id != CSSPropertyID::kUnknown) {
            winners[size_t(p->id)] = p;
            continue;
        }
        // The key is a view of the first declaration's name and stays so when a later one replaces
        // the value; the properties behind both must live until compute returns.
        auto known = std::find_if(others.begin(), others.end(), [&](const auto& o) { return o.first == p->name; });
        if (known != others.end()) known->second = p;
        else others.emplace_back(p->name, p);
    }
    return CSSStyleBuilder::compute(parent, _sources.textZoom, winners, std::move(others));
}

// The comma-separated queries are alternatives, so the first that holds decides, while the parts
// within one query must all hold. An empty list matches.
bool CSSStyleResolver::mediaMatches(const std::string& rawMedia, const CSSMediaEnvironment& env) {
    const std::string media = lower(rawMedia);
    if (media.empty()) return true;
    for (const auto& query : splitGroup(media)) {
        bool ok = true;
        auto words = CSSShorthands::splitWords(query);
        bool negate = !words.empty() && words[0] == "not";
        for (size_t i = negate ? 1 : 0; i < words.size() && ok; ++i) {
            const std::string& w = words[i];
            if (w == "and" || w == "only" || w == "screen" || w == "all") continue;
            // A bare word other than those above, such as "print", fails its query; the loop then
            // stops on ok.
            if (w.front() != '(') {
                ok = false;
                continue;
            }
            // Splitting on spaces broke the feature apart, so its words are joined again up to the
            // closing bracket: "(min-width:" and "600px)" become "(min-width: 600px)".
            std::string feature = w;
            while (feature.back() != ')' && i + 1 < words.size()) feature += " " + words[++i];
            auto colon = feature.find(':');
            std::string name = nameAfter(feature, 1);
            // The count leaves out the colon and the closing bracket. In "(min-width: 600px)" the
            // size is 18 and the colon is at 10, so 6 characters are taken, " 600px", and the
            // leading space is erased next.
            std::string value = colon == std::string::npos ? "" : feature.substr(colon + 1, feature.size() - colon - 2);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            CSSParsedValue length;
            // A value that is not a length goes through strtod, which answers 0 for a word like
            // "portrait"; orientation compares the text and ignores n.
            const double n = CSSParsedValue::readLength(value, length.unit, length.length) ? length.lengthIn(16) : std::strtod(value.c_str(), nullptr);
            // Equal sides count as portrait: 800 by 800 matches "portrait", not "landscape".
            if (name == "orientation") ok = value == (env.height >= env.width ? "portrait" : "landscape");
            else if (name == "min-width" || name == "min-device-width") ok = env.width >= n;
            else if (name == "max-width" || name == "max-device-width") ok = env.width <= n;
            else if (name == "width") ok = env.width == n;
            else if (name == "min-height" || name == "min-device-height") ok = env.height >= n;
            else if (name == "max-height" || name == "max-device-height") ok = env.height <= n;
            else if (name == "height") ok = env.height == n;
            else if (name.find("min-") == 0 && name.find("pixel-ratio") != std::string::npos) ok = env.pixelRatio >= n;
            else if (name.find("max-") == 0 && name.find("pixel-ratio") != std::string::npos) ok = env.pixelRatio <= n;
            else if (name.find("pixel-ratio") != std::string::npos) ok = env.pixelRatio == n;
            else ok = false;
        }
        // The negation is applied to the whole query: "not print" leaves ok false and negate true,
        // so it matches, while "not screen" does not.
        if (ok != negate) return true;
    }
    return false;
}

// The string is allocated once and not freed, so the reference stays valid even while statics are
// being destroyed. Order matters in the sheet: caption is first a block, then a table-caption by
// the later rule of equal specificity. [hidden] beats the display of a tag rule wherever it
// stands, since an attribute selector is more specific.
const std::string& CSSStyleResolver::userAgentSheetText() {
    static const std::string* sheet = new std::string(R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, section, article, aside, nav, header, footer, figure,
figcaption, main, hgroup, details, summary, legend, caption { display: block }
head, script, style, title, link, meta, base, noscript, template, rp, datalist, param { display: none }
[hidden] { display: none }
li { display: list-item }
table { display: table; border-spacing: 2px }
tr { display: table-row }
thead { display: table-header-group }
tbody { display: table-row-group }
tfoot { display: table-footer-group }
col { display: table-column }
colgroup { display: table-column-group }
td, th { display: table-cell; padding: 1px }
caption { display: table-caption; text-align: center }
ruby { display: ruby }
rt { display: ruby-text; font-size: 50% }
img, video, iframe, object, embed, input, svg { display: inline-block }
body { margin: 8px }
p, dl, blockquote, figure, ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em }
blockquote, figure { margin-left: 40px; margin-right: 40px }
dd { margin-left: 40px }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em }
h4 { margin-top: 1.33em; margin-bottom: 1.33em }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold }
i, cite, em, var, dfn, address { font-style: italic }
pre, tt, code, kbd, samp { font-family: monospace }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em }
ol, ul, menu, dir { padding-left: 40px }
ol { list-style-type: decimal }
hr { border: 1px inset; margin-top: 0.5em; margin-bottom: 0.5em }
sub { vertical-align: sub; font-size: smaller }
sup { vertical-align: super; font-size: smaller }
center { text-align: center }
)");
    return *sheet;
}
