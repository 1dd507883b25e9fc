/*
 * Collects one style sheet's rules, font faces and pages while the grammar parser runs. Strings,
 * pairs, lists and selectors live in vectors here, and the grammar refers to them by int32_t
 * handles, which are indexes into those vectors. Begin and end calls open and close the current
 * rule, font face, page or slot, and each declaration goes to whichever is open. Imported sheets
 * go back through PFSStyleParser with the shared import state, which holds the chain of open
 * sheets, the byte count and the sheets already parsed.
 */
#include "app/import/css/PFSParseContext.h"

#include "app/import/css/PFSStyleParser.h"
#include "app/import/css/PFSUtilities.h"

#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/QCCommonMessages.h"
#include "app/import/reader/QCMessageContext.h"

#include <algorithm>
#include <cstdio>
#include <set>

int pfsStyleGrammarParse(PFSParseContext* ctx);

namespace {

// The handle is the new item's index. Storing may move the vector's items, so do not keep a
// reference to an item across another store into the same vector.
int32_t store(auto& vector, auto&& item) {
    vector.push_back(std::forward<decltype(item)>(item));
    return int32_t(vector.size() - 1);
}

// Merges extend the declarations they store, so a remembered sheet is merged as a copy.
PFSRuleDictionary copied(const PFSRuleDictionary& rules) {
    PFSRuleDictionary copy;
    // Only the map of declarations is new; the value lists in it stay shared with the remembered
    // sheet, so they must not be changed in place.
    for (const auto& [selector, declarations] : rules.entries()) copy.set(selector, std::make_shared<PFSDeclarations>(*declarations));
    return copy;
}

PFSFontDictionary copied(const PFSFontDictionary& fonts) {
    PFSFontDictionary copy;
    for (const auto& [key, declarations] : fonts) copy.emplace(key, std::make_shared<PFSDeclarations>(*declarations));
    return copy;
}

}  // namespace

PFSParseContext::PFSParseContext(const char* text, const PFSSheetSource& source, PFSPageCache* pageCache,
                                 PFSImportState* imports)
    : _lexer(text, this), _pageCache(pageCache), _source(source), _imports(imports) {}

bool PFSParseContext::run() {
    // 1 is a syntax error, 2 the parser's stack past its 10,000 states: both stop the parse.
    if (pfsStyleGrammarParse(this) != 0) _error = true;
    return !_error;
}

int PFSParseContext::lex(PFSSemanticValue* value) {
    const int code = _lexer.nextToken();
    // A token without text gets -1, which is no index, so an action may use the handle only for
    // kinds that carry text.
    value->handle = PFSCssLexer::tokenCarriesText(code) ? newString(std::string(_lexer.text())) : -1;
    return code;
}

int32_t PFSParseContext::newString(std::string s) { return store(_strings, std::move(s)); }
int32_t PFSParseContext::newPair(Ref<PFSPair> p) { return store(_pairs, std::move(p)); }

int32_t PFSParseContext::newValueList(int32_t firstPair) {
    return store(_valueLists, std::make_shared<PFSValueList>(PFSValueList{pair(firstPair)}));
}

// Changes the list in place. declaration() hands out this same list, so all values must be
// appended before it is declared.
void PFSParseContext::appendValue(int32_t list, int32_t pairHandle) { _valueLists[size_t(list)]->push_back(pair(pairHandle)); }

int32_t PFSParseContext::newStringList(int32_t firstString) {
    return store(_stringLists, std::vector<std::string>{string(firstString)});
}

void PFSParseContext::appendString(int32_t list, int32_t stringHandle) { _stringLists[size_t(list)].push_back(string(stringHandle)); }

int32_t PFSParseContext::newSlotItems(SlotItem item) { return store(_slotItems, std::vector<SlotItem>{std::move(item)}); }

void PFSParseContext::appendSlotItems(int32_t list, int32_t more) {
    // The items are moved out, so the second list must be a different one and is of no use
    // afterwards.
    for (SlotItem& item : _slotItems[size_t(more)]) _slotItems[size_t(list)].push_back(std::move(item));
}

int32_t PFSParseContext::newSelectorList(int32_t firstSelector) { return store(_selectorLists, std::vector<int32_t>{firstSelector}); }
void PFSParseContext::appendSelector(int32_t list, int32_t selector) { _selectorLists[size_t(list)].push_back(selector); }

// --- terms ---

int32_t PFSParseContext::term2(int kind, int32_t text) {
    std::string value = string(text);
    switch (kind) {
    // "#fff" is kept as "fff".
    case PFSTokenHASH: value.erase(0, 1); break;
    case PFSTokenSTRING: value = withoutQuotes(value); break;
    case PFSTokenIDENT: break;
    default: {
        // A number's kind carries its digits alone ("12.5px" → "12.5"; a unicode range → "").
        auto end = std::find_if(value.begin(), value.end(), [](char c) { return !(c == '.' || (c >= '0' && c <= '9')); });
        value.erase(end, value.end());
    }
    }
    return newPair(PFSPair::pairWithType_value(kind, std::move(value)));
}

// Makes a new pair of the same kind, "12" becoming "-12", and leaves the old one as it was. A pair
// without a string value gives "-" alone.
int32_t PFSParseContext::negated(int32_t pairHandle) {
    const PFSPair& p = *pair(pairHandle);
    const std::string* s = p.stringValue();
    return newPair(PFSPair::pairWithType_value(p.type(), "-" + (s ? *s : std::string())));
}

int32_t PFSParseContext::function(int32_t name, int32_t arguments) {
    return newPair(PFSPair::functionPair(string(name), *valueList(arguments)));
}

int32_t PFSParseContext::operatorPair(char op) { return newPair(PFSPair::pairWithType_value(op, std::string(1, op))); }

int32_t PFSParseContext::uri(int32_t text) {
    // The wrapper and quotes come off first, so that only the bare reference is resolved against
    // this sheet's path.
    return newPair(PFSPair::pairWithType_value(PFSTokenURI, PFSStyleParser::newFullUri_sourceUrl(strippedURL(string(text)), _source.path)));
}

// Each end is tested separately and the quotes need not match. A text of one quote is empty after
// the first step, hence the second emptiness test.
std::string PFSParseContext::withoutQuotes(std::string_view text) {
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) text.remove_prefix(1);
    if (!text.empty() && (text.back() == '"' || text.back() == '\'')) text.remove_suffix(1);
    return std::string(text);
}

// Peels from the outside in: url( "a.png" ) loses "url", the brackets with the spaces inside them,
// and then the quotes, leaving a.png. Each step is optional, so a plain quoted string works too.
std::string PFSParseContext::strippedURL(std::string_view text) {
    if (text.starts_with("url")) text.remove_prefix(3);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '(') text.remove_prefix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.back() == ')') text.remove_suffix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return withoutQuotes(text);
}

// --- selectors ---

int32_t PFSParseContext::newSelector(char mark, int32_t name) {
    Ref<PFSStyleSelector> selector = PFSStyleSelector::makeWithParseOrder(_parseOrder++);
    // The first compound must exist before addToSelector() is called with newCompound false, since
    // that adds to the current one.
    selector->addSimpleSelector();
    const int32_t h = store(_selectors, std::move(selector));
    return addToSelector(h, mark, name, false);
}

int32_t PFSParseContext::addToSelector(int32_t selector, char mark, int32_t name, bool newCompound) {
    PFSStyleSelector& s = *_selectors[size_t(selector)];
    PFSStyleSimpleSelector* compound = newCompound ? s.addSimpleSelector() : s.curSimpleSelector();
    const std::string& text = string(name);
    switch (mark) {
    case '!': PFSSelectorAddElementName(compound, text); break;
    // The text still has its "#", so "#top" is added as "top". It must not be empty, as substr(1)
    // would throw.
    case '#': PFSSelectorAddIdentifier(compound, std::string_view(text).substr(1)); break;
    case '.': PFSSelectorAddClassName(compound, text); break;
    case '$': PFSSelectorAddAttribute(compound, text); break;
    default: PFSSelectorAddPseudoClass(compound, text); break;
    }
    return selector;
}

int32_t PFSParseContext::attribute(int32_t name, std::string_view op, int32_t value) {
    // Joined into one string, "lang", "=" and "en" give "lang=en".
    return newString(string(name) + std::string(op) + string(value));
}

// --- statements ---

void PFSParseContext::beginRuleset(int32_t selectors) {
    // In a skipped media block no rule is opened, so _inRule stays false and endRuleset() has
    // nothing to merge.
    if (_skip) return;
    _currentRule.clear();
    for (int32_t h : _selectorLists[size_t(selectors)]) {
        Ref<PFSStyleSelector>& selector = _selectors[size_t(h)];
        selector->freeze();
        // A selector repeated in a group, as in "p, p", gets one entry. Each entry has its own
        // declarations map, so a later merge into one selector does not reach the others.
        auto same = std::find_if(_currentRule.begin(), _currentRule.end(),
                                 [&](const PFSRuleDictionary::Entry& e) { return e.first->isEqual(selector.get()); });
        if (same == _currentRule.end()) _currentRule.emplace_back(selector, std::make_shared<PFSDeclarations>());
    }
    _inRule = true;
}

void PFSParseContext::endRuleset() {
    if (_skip || !_inRule) return;
    PFSRuleDictionary completed;
    for (auto& [selector, declarations] : _currentRule) completed.set(selector, declarations);
    // The rule reaches _rules only when it closes, so one cut off by a syntax error adds nothing.
    PFSStyleParser::mergeCSSDict_intoCSSDict(completed, &_rules);
    _currentRule.clear();
    _inRule = false;
}

void PFSParseContext::declaration(int32_t property, int32_t values) {
    const std::string& name = string(property);
    const PFSValueListRef& list = valueList(values);
    // The slot is tested before the page because a slot is open inside its page: in "@page m {
    // ::slot(s) { a: 1 } }" the value belongs to s, not m. A repeated name replaces the earlier
    // list, and with no target open the declaration is dropped.
    if (_currentSlot) {
        _currentSlot->addPropertyValue_forProperty(list, name);
    } else if (_currentPage) {
        _currentPage->properties().insert_or_assign(name, list);
    } else if (_inRule) {
        for (auto& entry : _currentRule) entry.second->insert_or_assign(name, list);
    } else if (_currentFont) {
        _currentFont->insert_or_assign(name, list);
    }
}

void PFSParseContext::beginMedia(int32_t mediums) {
    if (!PFSStyleParser::mediaListIncludesScreen(stringList(mediums))) _skip = true;
}

void PFSParseContext::beginMasterPage(int32_t name, bool pseudoPage) {
    // Without a cache, or for a pseudo page, the current page becomes null, and beginSlot() and
    // positionSlots() then do nothing for it.
    _currentPage = !pseudoPage && _pageCache ? _pageCache->addMasterPageWithName(string(name)) : nullptr;
}

void PFSParseContext::beginPage() { _currentPage = _pageCache ? _pageCache->addPage() : nullptr; }

void PFSParseContext::beginSlot(int32_t id) { _currentSlot = _currentPage ? _currentPage->addSlotWithId(string(id)) : nullptr; }

// Prunes the page to the slots that are positioned, so it has to run after those slots were added.
void PFSParseContext::positionSlots(int32_t items) {
    if (!_currentPage) return;
    std::set<std::string, std::less<>> keep;
    // A negative handle means no items, so nothing is kept and the page loses all its slots.
    if (items >= 0) {
        for (const SlotItem& item : _slotItems[size_t(items)]) {
            if (!item.isFlow) {
                keep.insert(item.names.front());
                continue;
            }
            _currentPage->addFlow(item.names);
            // The last name is the flow's own, not a slot id: for "a", "b", "main" the slots a and
            // b are kept. A flow needs at least one name here.
            keep.insert(item.names.begin(), item.names.end() - 1);
        }
    }
    // The ids are gathered first because erasing from the map while iterating over it would
    // invalidate the iterator.
    std::vector<std::string> drop;
    for (const auto& [id, slot] : _currentPage->slots())
        if (!keep.count(id)) drop.push_back(id);
    for (const std::string& id : drop) _currentPage->removeSlotWithId(id);
}

void PFSParseContext::beginFontFace() { _currentFont = std::make_shared<PFSDeclarations>(); }

void PFSParseContext::endFontFace() {
    PFSDeclarationsRef declarations = std::move(_currentFont);
    _currentFont = nullptr;
    if (!declarations) return;
    // Gives the last term of a property, or null when the property is missing or has no terms.
    auto last = [&](const char* name) -> const PFSPair* {
        auto it = declarations->find(name);
        return it == declarations->end() || it->second->empty() ? nullptr : it->second->back().get();
    };
    const PFSPair* weightPair = last("font-weight");
    // 400 serves both as the weight when none is declared and as the parent weight that relative
    // values start from.
    const double weight = weightPair ? PFSUtilities::fontWeightFromHtmlStr_parentWeight(*weightPair, 400) : 400;
    std::string style = "normal";
    bool hasStyle = true;
    if (const PFSPair* stylePair = last("font-style")) {
        const std::string* ident = PFSUtilities::identValueOrNilFromPair(*stylePair);
        // A declared style that is no identifier adds nothing to the key, while a missing one
        // counts as "normal".
        hasStyle = ident != nullptr;
        if (ident) style = *ident;
    }
    const PFSPair* family = last("font-family");
    // A font face without a usable family name has no key and is dropped.
    if (!family || (family->type() != PFSTokenIDENT && family->type() != PFSTokenSTRING) || !family->stringValue()) return;
    char weightText[64];
    // "%f" writes six decimals, so family "Body" with neither weight nor style gets the key
    // "Body400.000000normal". Code that looks a font up must build its key in exactly this form.
    std::snprintf(weightText, sizeof weightText, "%f", weight);
    std::string key = *family->stringValue() + weightText + (hasStyle ? style : std::string());
    PFSStyleParser::mergeFontDict_intoFontDict(PFSFontDictionary{{std::move(key), declarations}}, &_fonts);
}

void PFSParseContext::import(int32_t url, int32_t mediums) {
    // A negative handle means the import names no media, so it applies.
    if (mediums >= 0 && !PFSStyleParser::mediaListIncludesScreen(stringList(mediums))) return;
    // Only the package's own entries are read, at most kMaximumImportDepth sheets deep, and
    // never a sheet already being parsed on this chain: a failed import is skipped silently.
    if (!_source.archive || !_imports || _imports->chain.size() > PFSStyleParser::kMaximumImportDepth) return;
    std::optional<std::string> path = PFSStyleParser::packagePathForReference(string(url), _source.path);
    // The test covers only sheets still open above this one, which stops a sheet from importing
    // itself through others; two separate imports of one sheet are allowed.
    if (!path || std::find(_imports->chain.begin(), _imports->chain.end(), *path) != _imports->chain.end()) return;
    const PFSImportState::Sheet* sheet = importedSheet(*path);
    if (!sheet) return;
    // Merged as soon as the import is read, so rules later in this sheet are merged on top of the
    // imported ones.
    PFSStyleParser::mergeCSSDict_intoCSSDict(copied(sheet->rules), &_rules);
    PFSStyleParser::mergeFontDict_intoFontDict(copied(sheet->fonts), &_fonts);
}

const PFSImportState::Sheet* PFSParseContext::importedSheet(const std::string& path) {
    // A remembered sheet is not read or parsed again but is charged its full weight each time, so
    // repeated imports still use up the byte limit.
    if (auto known = _imports->sheets.find(path); known != _imports->sheets.end())
        return chargeImport(known->second.weight) ? &known->second : nullptr;
    Ref<SFUDataRepresentation> entry = _source.archive->entryWithName(path);
    if (!entry || entry->dataLength() == 0) return nullptr;
    if (entry->dataLength() > PFSStyleParser::kMaximumSheetBytes) {
        // Not read at all: the sheet past the limit is declined as parsing it would be.
        QCMessageContext::reportWarning(QCCommonMessages::invalidFileFormat());
        return nullptr;
    }
    // Charged by the stated length before the bytes are fetched, so a refused sheet is never
    // loaded. The charge stays even if reading then fails.
    if (!chargeImport(entry->dataLength())) return nullptr;
    std::optional<OBData> data = entry->bytes();
    if (!data || data->length() == 0) return nullptr;
    // The parser takes null-terminated text, which the entry's bytes need not be.
    std::string text(reinterpret_cast<const char*>(data->bytes()), data->length());
    PFSImportState::Sheet sheet;
    const size_t before = _imports->importedBytes;
    // The path is on the chain only while its sheet is parsed, so that imports inside it can see
    // it; push and pop must stay paired.
    _imports->chain.push_back(path);
    PFSStyleParser::parseImportedCSS(text.c_str(), sheet.rules, sheet.fonts, _source, _pageCache, *_imports);
    _imports->chain.pop_back();
    // The weight includes what nested imports were charged: 1,000 bytes of its own and 300
    // imported inside give 1,300.
    sheet.weight = entry->dataLength() + (_imports->importedBytes - before);
    return &(_imports->sheets[path] = std::move(sheet));
}

bool PFSParseContext::chargeImport(size_t bytes) {
    // Compares with what is left, since adding first could overflow. The count is raised only here
    // and never past the limit, so the subtraction cannot wrap: with 90 of 100 used, 10 more pass
    // and 11 do not.
    if (bytes <= PFSStyleParser::kMaximumImportedBytes - _imports->importedBytes) {
        _imports->importedBytes += bytes;
        return true;
    }
    // Warns once per import state. A refusal leaves the count alone, so a smaller sheet may still
    // fit later.
    if (!_imports->refused) QCMessageContext::reportWarning(QCCommonMessages::invalidFileFormat());
    _imports->refused = true;
    return false;
}
