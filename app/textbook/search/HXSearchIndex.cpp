/*
 * Answers queries from a tree of stems in two passes. The first picks one word of the query and
 * gathers all occurrences filed under stems that begin with that word's stem; the caller then
 * fetches the texts of the references that need checking. The second pass lines the whole query up
 * with those texts, keeps what matches, and for suggestions merges hits by text and extends
 * phrases to the end of a word. Both passes must get the same query, because each works out the
 * chosen word again. A separate path finds the one paragraph that a piece of text comes from by
 * intersecting the CFIs of its words.
 */
#include "app/textbook/search/HXSearchIndex.h"

#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/RVLStemmer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"
#include "platform/core/OBStringEnumeration.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

OB_REGISTERS(HXSearchIndex);

namespace {

// Lets the lookups that return a reference answer "none" with a string that outlives the call.
const std::string kNone;

std::string lowercase(std::string_view s) { return obLowercaseString(s); }

// The word without its last character (code point).
std::string withoutLastCharacter(const std::string& word) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the walk back stops just after the lead
    // byte and the cut removes the whole character: the five bytes of "café" become the three of
    // "caf". An empty word stays empty.
    size_t end = word.size();
    while (end > 0 && (static_cast<unsigned char>(word[end - 1]) & 0xC0) == 0x80) --end;
    return word.substr(0, end > 0 ? end - 1 : 0);
}

// Results as a set: equal results are one.
class ResultSet {
public:
    // The first of several equal results is kept, in order of arrival. The lookup set holds bare
    // pointers that stay valid because the vector owns the results, so take() has to be the last
    // call.
    void add(Ref<HXModelSearchResult> r) {
        if (_seen.insert(r.get()).second) _results.push_back(std::move(r));
    }
    std::vector<Ref<HXModelSearchResult>> take() { return std::move(_results); }

private:
    // Hash and equality go by the result's content; with plain pointers, two separately made equal
    // results would both be kept.
    struct Hash {
        size_t operator()(const HXModelSearchResult* r) const { return r->hash(); }
    };
    struct Equal {
        bool operator()(const HXModelSearchResult* a, const HXModelSearchResult* b) const { return a->isEqualToResult(b); }
    };
    std::vector<Ref<HXModelSearchResult>> _results;
    std::unordered_set<const HXModelSearchResult*, Hash, Equal> _seen;
};

// What the check of one exact pair against its reference's text found.
struct ContextCheck {
    bool matched = false;
    // Lets suggestions tell "the word is there but the phrase around it differs" from "nothing to
    // look at"; the first case still offers the word itself.
    bool examinedAnInstance = false;
    uint64_t occurrenceIndex = 0;  // the hit's ordinal among the instances that matched
    // Set only by a successful text check. Glossary and inexact hits match without one, so it
    // stays invalid for them and no phrase completion is tried.
    OBRange matchRange = OBInvalidRange;
};

// The instances of one word form in one reference's text (ignoring case, left to right, without overlaps, as a walk
// from each instance's end finds them), each lined up with the query's chosen word at most once: every record of the
// form in that text walks the same instances, so the text is searched once per form, not once per record and instance.
class FormInstances {
public:
    // Text and probe are kept by reference, so the caller's strings must outlive this object. The
    // instances are found before the fits are sized from them, which relies on the declaration
    // order of the members.
    FormInstances(const std::string& text, int64_t textLength, const std::string& form, const std::string& probe, OBRange word)
        : _text(text), _length(textLength), _probe(probe), _probeLength(int64_t(obUTF16Length(probe))), _word(word),
          _instances(obRangesOfString(text, form, OBCaseInsensitiveSearch, {0, uint64_t(textLength)})),
          _fits(_instances.size(), Fit::Unknown) {}

    // Walks the first n instances; offsets are signed and checked, so no instance before the word's place or probe
    // past the text wraps.
    ContextCheck check(uint64_t n) {
        // Starts the ordinal at n and takes one off for each instance where the query does not
        // fit. With n = 3 and fits of here, elsewhere, here, the third instance matches and its
        // ordinal is 2. If the nth instance itself does not fit, the check ends unmatched.
        ContextCheck check;
        check.occurrenceIndex = n;
        for (uint64_t i = 1; i <= n; ++i) {
            // The record names an instance that the text does not contain, so there is no match.
            if (i > _instances.size()) return check;
            check.examinedAnInstance = true;
            const Fit fit = fitAt(i - 1);
            // Instances run left to right, so once the query would pass the end of the text, it
            // would do so for each later instance too.
            if (fit == Fit::PastTheEnd) return check;
            if (i == n && fit == Fit::Here) {
                check.matched = true;
                check.matchRange = {uint64_t(start(i - 1)), uint64_t(_probeLength)};
                return check;
            }
            if (fit != Fit::Here) --check.occurrenceIndex;
        }
        return check;
    }

private:
    enum class Fit : uint8_t { Unknown, Here, Elsewhere, PastTheEnd };

    // Where the whole query would begin if its chosen word lay on this instance. In "the light
    // reaction" the word "light" is at 4, so an instance at 10 puts the query at 6, and one at 2
    // gives -2, which cannot fit.
    int64_t start(size_t k) const { return int64_t(_instances[k].location) - int64_t(_word.location); }
    Fit fitAt(size_t k) {
        if (_fits[k] != Fit::Unknown) return _fits[k];
        const int64_t at = start(k);
        Fit fit = Fit::Elsewhere;  // the query cannot fit before an instance that starts before the word's place
        if (at >= 0) {
            if (at + _probeLength > _length) fit = Fit::PastTheEnd;
            else if (obCompare(_text, _probe, OBCaseInsensitiveSearch, {uint64_t(at), uint64_t(_probeLength)}) == OBOrderedSame)
                fit = Fit::Here;
        }
        return _fits[k] = fit;
    }

    const std::string& _text;
    const int64_t _length;
    const std::string& _probe;
    const int64_t _probeLength;
    const OBRange _word;
    const std::vector<OBRange> _instances;
    // Remembers each comparison, so further records of the same form reuse it instead of comparing
    // again.
    std::vector<Fit> _fits;
};

// The first word of the text at or after the position, in absolute UTF-16 units.
OBRange firstWordFrom(const std::string& text, uint64_t position) {
    // A position inside a word yields the rest of that word: in "light reaction" position 2 gives
    // location 2, length 3. The tokenizer counts from the start of the tail, so the position is
    // added back.
    const std::string tail = obSubstringFromIndex(text, position);
    const std::vector<OBRange> words = obTokenRanges(tail, OBTokenUnit::Word);
    if (words.empty()) return OBInvalidRange;
    return {words.front().location + position, words.front().length};
}

}  // namespace

Ref<HXSearchIndex> HXSearchIndex::makeWithContext(RVPObjectContext* context) { return adopt(new HXSearchIndex(context)); }

HXSearchIndex::HXSearchIndex(RVPObjectContext* context) : RVPObject(context), _stemmer(RVLStemmer::makeWithLocale({})) {}

// Defined here because the header only forward-declares RVLStemmer, and releasing the reference
// needs the full type.
HXSearchIndex::~HXSearchIndex() = default;

// Numbering of shared strings starts again at 0 after this, so numbers handed out earlier must not
// be used any more.
void HXSearchIndex::unload() {
    _terms = TermTree();
    _references.clear();
    _strings.clear();
    _stringNames.clear();
    _stemmer = RVLStemmer::makeWithLocale({});
    _loaded = false;
}

HXModelSearchIndexTerm& HXSearchIndex::addTermWithStem(std::string stem) {
    willModify();
    auto term = std::make_unique<HXModelSearchIndexTerm>(stem);
    // Taken before ownership moves into the tree. The term lives on the heap, so the reference
    // holds until the term is replaced or the index unloaded.
    HXModelSearchIndexTerm& added = *term;
    _terms.insertWord(stem, std::move(term));
    return added;
}

HXModelSearchIndexTerm* HXSearchIndex::termWithStem(std::string_view stem) const {
    HXModelSearchIndexTerm* found = nullptr;
    // The walk also visits longer stems that begin with this one, hence the test for equality.
    _terms.enumerateWordsForPrefix(stem, [&](const std::unique_ptr<HXModelSearchIndexTerm>& term) {
        if (!found && term->stem() == stem) found = term.get();
    });
    return found;
}

// A string's number is its position in the list: the first gets 0, the next new one 1, and a
// repeat gets its old number. Entries are not removed one by one, so a number stays valid until
// unload.
uint32_t HXSearchIndex::sharedString(std::string_view s) {
    if (auto found = _stringNames.find(std::string(s)); found != _stringNames.end()) return found->second;
    const uint32_t name = uint32_t(_strings.size());
    _strings.emplace_back(s);
    _stringNames.emplace(_strings.back(), name);
    return name;
}

const std::string& HXSearchIndex::stringNamed(uint32_t name) const { return name < _strings.size() ? _strings[name] : kNone; }

void HXSearchIndex::addReference_cfi(std::string_view reference, std::string cfi) {
    _references[sharedString(reference)] = std::move(cfi);
}

const std::string& HXSearchIndex::cfiForReference(uint32_t reference) const {
    auto found = _references.find(reference);
    return found == _references.end() ? kNone : found->second;
}

bool HXSearchIndex::p_isIndexedWord(std::string_view word) const {
    const std::string stem = _stemmer ? _stemmer->stemWord(word) : std::string();
    // An empty stem is a prefix of every term, so going on would walk the whole tree.
    if (stem.empty()) return false;
    bool indexed = false;
    _terms.enumerateWordsForPrefix(stem, [&](const std::unique_ptr<HXModelSearchIndexTerm>& term) {
        indexed = indexed || term->containsOccurrenceOfWord(word);
    });
    return indexed;
}

// Moves on while the current word is not indexed. If only "light" is indexed, "the light reaction"
// gives location 4, length 5. The last word is returned without being looked up, so a range does
// not prove that the word is indexed. The flag is set even when there are no words.
OBRange HXSearchIndex::p_firstIndexedWordInQuery(std::string_view query, bool* hasMultipleWords) const {
    const std::vector<OBRange> words = obTokenRanges(query, OBTokenUnit::Word);
    if (hasMultipleWords) *hasMultipleWords = words.size() > 1;
    if (words.empty()) return OBInvalidRange;
    OBRange candidate = words.front();
    for (size_t i = 1; i < words.size(); ++i) {
        if (p_isIndexedWord(obSubstringWithRange(query, candidate))) break;
        candidate = words[i];
    }
    return candidate;
}

HXSearchOccurrenceMap HXSearchIndex::occurrenceMapForQuery(std::string_view query) const {
    HXSearchOccurrenceMap map;
    const std::string q = lowercase(query);
    const OBRange range = p_firstIndexedWordInQuery(q, nullptr);
    if (range.isNotFound() || !_stemmer) return map;
    for (std::string word = obSubstringWithRange(q, range);; word = withoutLastCharacter(word)) {
        const std::string stem = _stemmer->stemWord(word);
        if (!stem.empty())
            _terms.enumerateWordsForPrefix(stem, [&](const std::unique_ptr<HXModelSearchIndexTerm>& term) {
                term->enumerateOccurrences([&](const HXModelSearchIndexInflection& f, const HXSearchOccurrence& o) { map.add(f, o); });
            });
        // Stops at the first length that reaches anything, or when the next cut would leave fewer
        // than three units: "xyzq" is tried, then "xyz", and no further. A word that starts
        // shorter is tried once.
        if (!map.empty() || obUTF16Length(withoutLastCharacter(word)) < 3) break;
    }
    return map;
}

std::vector<std::string> HXSearchIndex::filterOutGlossaryKeysFromOccurrenceMap(const HXSearchOccurrenceMap& map) const {
    std::vector<std::string> references;
    for (const HXSearchOccurrenceMap::Entry& entry : map.entries()) {
        // One glossary hit drops the whole reference from the fetch, since glossary terms are
        // checked against their own form. Other exact hits in that reference then have no text to
        // be checked against and do not match.
        const bool glossary = std::any_of(entry.hits.begin(), entry.hits.end(), [](const HXSearchOccurrenceMap::Hit& h) {
            return h.occurrence->rank == HXSearchRankGlossaryTerm;
        });
        if (!glossary) references.push_back(stringNamed(entry.reference));
    }
    return references;
}

Ref<HXModelSearchResult> HXSearchIndex::p_createModelSearchResult(const std::string& term, const std::string* context,
                                                                  const HXSearchOccurrence& o, uint64_t occurrenceIndex,
                                                                  const HXModelSearchResult* previous) {
    Ref<HXModelSearchResult> r = HXModelSearchResult::makeWithTerm(term, o.rank, cfiForReference(o.reference), o.pageIndex,
                                                                   stringNamed(o.displayPageNumber), occurrenceIndex,
                                                                   context ? *context : std::string());
    // Carries the running count over when a better occurrence takes the place of an earlier one.
    if (previous) r->setOccurenceCount(previous->occurenceCount() + 1);
    return r;
}

std::vector<Ref<HXModelSearchResult>> HXSearchIndex::resultsForQuery(std::string_view query, const HXSearchOccurrenceMap& map,
                                                                     const HXSearchContextMap& contexts, bool suggestions) {
    ResultSet results;
    const std::string q = lowercase(query);
    bool multi = false;
    // Repeats the choice made for the occurrence map, so the word's offset in the query belongs to
    // the forms found there.
    const OBRange word = p_firstIndexedWordInQuery(q, &multi);
    if (word.isNotFound()) return {};

    // Suggestions: the best occurrence of each text (lowest rank), with how many occurrences it stands for.
    std::vector<std::string> order;
    // The map has no stable order, so the separate list of keys keeps suggestions in the order
    // they were first seen.
    std::unordered_map<std::string, Ref<HXModelSearchResult>> best;
    const auto merge = [&](const std::string& key, const std::string* context, const HXSearchOccurrence& o, uint64_t n) {
        Ref<HXModelSearchResult>& entry = best[key];
        if (!entry) order.push_back(key);
        // A strictly lower rank takes over and inherits the count; at equal rank the earlier one
        // stays. Ranks 5, 2, 4 under one key leave the rank 2 occurrence, with its count raised
        // twice.
        if (!entry || o.rank < entry->rank()) entry = p_createModelSearchResult(key, context, o, n, entry.get());
        else entry->setOccurenceCount(entry->occurenceCount() + 1);
    };

    for (const HXSearchOccurrenceMap::Entry& entry : map.entries()) {
        const auto found = contexts.find(stringNamed(entry.reference));
        const std::string* context = found == contexts.end() ? nullptr : &found->second;
        const int64_t contextLength = context ? int64_t(obUTF16Length(*context)) : 0;
        // Lives for one reference only, because the cached instances belong to that reference's
        // text.
        std::unordered_map<const HXModelSearchIndexInflection*, FormInstances> instancesOfForm;
        for (const HXSearchOccurrenceMap::Hit& hit : entry.hits) {
            const std::string& f = hit.inflection->inflection();
            const HXSearchOccurrence& o = *hit.occurrence;
            // With several words, or a form equal to the query, the hit must be proved in the
            // text. A single word that reached another form, such as "light" reaching "lights",
            // counts as it is, under that form.
            const bool exact = multi || f == q;
            const std::string& probe = multi ? q : f;
            ContextCheck check;
            check.occurrenceIndex = o.occurrenceIndex;
            // The term has to begin with the probe: "light rea" matches "light reaction", while
            // "reaction light" does not.
            if (o.rank == HXSearchRankGlossaryTerm) check.matched = obHasPrefix(f, probe);
            else if (!exact) check.matched = true;
            else if (o.occurrenceIndex >= 1 && context)
                check = instancesOfForm.try_emplace(hit.inflection, *context, contextLength, f, probe, word).first->second.check(o.occurrenceIndex);

            if (!suggestions) {
                if (check.matched)
                    results.add(p_createModelSearchResult(o.rank == HXSearchRankGlossaryTerm ? f : probe, context, o,
                                                          check.occurrenceIndex, nullptr));
                continue;
            }
            const std::string form = lowercase(f);
            if (!check.matched) {
                // The word occurs but the phrase does not continue as typed, so only the word form
                // is offered.
                if (check.examinedAnInstance) merge(form, context, o, check.occurrenceIndex);
                continue;
            }
            merge(form, context, o, check.occurrenceIndex);
            if (o.rank == HXSearchRankGlossaryTerm || !exact || obUTF16Length(q) <= 2 || check.matchRange.isNotFound()) continue;
            // Phrase completion: the match carried on to the end of the word it stops in (or the next one).
            const uint64_t end = check.matchRange.location + check.matchRange.length;
            // Stepping back one unit lands in the last matched word. For "light rea" in "the light
            // reaction" the match covers 4 to 13, the search from 12 finds "action" with length 6,
            // and the completion runs from 4 for 14 units: "light reaction".
            const OBRange next = firstWordFrom(*context, check.matchRange.length == 1 ? end : end - 1);
            if (next.isNotFound()) continue;
            const std::string completion =
                lowercase(obSubstringWithRange(*context, {check.matchRange.location, next.location + next.length - check.matchRange.location}));
            if (!completion.empty() && completion != form) merge(completion, context, o, check.occurrenceIndex);
            // The next word starting at or after the match means the query stopped outside a word,
            // so the typed phrase is a suggestion in its own right.
            if (next.location >= end && q != form) merge(q, context, o, check.occurrenceIndex);
        }
    }
    // Added only now, once ranks and counts are final. In a plain search the list is empty and
    // this does nothing.
    for (const std::string& key : order) results.add(best[key]);
    return results.take();
}

std::string HXSearchIndex::p_cfiForString_paragraphRange(std::string_view s, OBRange paragraph) const {
    if (!_stemmer) return {};
    const std::string text = obSubstringWithRange(s, paragraph);
    // Unset means no word has counted yet, which differs from a set that has become empty.
    std::optional<std::unordered_set<std::string>> candidates;
    for (const OBRange w : obTokenRanges(text, OBTokenUnit::Word)) {
        const std::string word = obSubstringWithRange(text, w);
        const std::string stem = _stemmer->stemWord(word);
        if (stem.empty()) continue;
        std::unordered_set<std::string> cfis;
        _terms.enumerateWordsForPrefix(stem, [&](const std::unique_ptr<HXModelSearchIndexTerm>& term) {
            term->enumerateOccurrencesOfWord(word, [&](const HXModelSearchIndexInflection&, const HXSearchOccurrence& o) {
                const std::string& cfi = cfiForReference(o.reference);
                if (cfi.empty())
                    OBAssertionHandler::reportFormat("-[HXSearchIndex p_cfiForString:paragraphRange:]", __FILE__, __LINE__,
                                                     "invalid nil value for '%s'", "cfi");
                else
                    cfis.insert(cfi);
            });
        });
        // A word the index does not know is skipped rather than ruling out every paragraph.
        if (cfis.empty()) continue;
        if (!candidates) {
            candidates = std::move(cfis);
        } else {
            // Keeps only the CFIs shared by all counted words: {A, B} for one word and {B, C} for
            // the next leave B. Once nothing is left, later words cannot bring a CFI back.
            std::erase_if(*candidates, [&](const std::string& c) { return !cfis.count(c); });
            if (candidates->empty()) return {};
        }
    }
    // Two or more remaining CFIs are ambiguous and give an empty string, just like none.
    return candidates && candidates->size() == 1 ? *candidates->begin() : std::string();
}

std::string HXSearchIndex::withParagraphSeparators(std::string_view text) {
    static const std::u16string breaks = u"\u000A\u000D\u2029\u000B\u0005\u000C\u0006\u000F\u0004";
    std::u16string units = obUTF16String(text);
    // Each unit is replaced by exactly one unit, so ranges found in the result also fit the text
    // before it.
    for (char16_t& u : units)
        if (breaks.find(u) != std::u16string::npos) u = u'\u2029';
    return obUTF8String(units);
}

std::string HXSearchIndex::unambiguousCFIForString(std::string_view s) const {
    const std::string text = withParagraphSeparators(lowercase(s));
    // Paragraphs that are ambiguous or unknown are passed over, and the first that yields a single
    // CFI decides.
    for (const OBRange paragraph : obTokenRanges(text, OBTokenUnit::Paragraph))
        if (std::string cfi = p_cfiForString_paragraphRange(text, paragraph); !cfi.empty()) return cfi;
    return {};
}

void HXSearchIndex::obRegister(OBRegistry& r) {
    using C = HXSearchIndex;
    r.def<C, RVPObject>("HXSearchIndex")
        .factory([] { return Ref<OBObject>(adopt(new C(nullptr))); })
        .ivar("loaded", &C::_loaded)
        .exposed("initWithContext:", &C::initWithContext)
        .exposed("unload", &C::unload)
        .exposed("finishLoading", &C::finishLoading)
        .exposed("loaded", &C::loaded)
        .exposed("addReference:cfi:", &C::addReference_cfi)
        .exposed("unambiguousCFIForString:", &C::unambiguousCFIForString)
        .exposed("p_isIndexedWord:", &C::p_isIndexedWord);
}
