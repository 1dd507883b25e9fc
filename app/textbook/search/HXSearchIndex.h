#pragma once
// The in-memory search index of one textbook: every stem of the book with the word forms that reduce to it, each
// with the places it occurs (rank, instance, page, reference), and the CFI of every reference. Filled from the
// book's index document by the load operation, then read by the search controller: which occurrences a query
// reaches, which of them really match once the reference texts are fetched, what to suggest while the reader
// types, and which single paragraph a piece of text comes from.
//
// The tree, terms, word forms and records are plain C++ owned by the index; reference ids and page labels are
// shared strings of the index, one copy each. No lock: the load operation writes, the controller reads once
// loaded is set, and the two are kept apart by the controller.

#include "app/textbook/search/HXModelSearchIndexTerm.h"
#include "app/textbook/search/HXSearchOccurrenceMap.h"
#include "app/textbook/search/RVLSearchTree.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class HXModelSearchResult;
class OBRegistry;
class RVLStemmer;

// Reference id -> the reference's text, fetched per query for the references that need a context check.
using HXSearchContextMap = std::unordered_map<std::string, std::string>;

class HXSearchIndex : public RVPObject {
public:
    using TermTree = RVLSearchTree<std::unique_ptr<HXModelSearchIndexTerm>>;

    // "initWithContext:": empty and not loaded.
    static Ref<HXSearchIndex> makeWithContext(RVPObjectContext* context);
    ~HXSearchIndex() override;

    // "unload": empty again (no terms, no references, a new stemmer), not loaded; it can be loaded again.
    void unload();
    void finishLoading() { _loaded = true; }
    bool loaded() const noexcept { return _loaded; }

    // "addTermWithStem:": a new term under the stem, replacing one already there.
    HXModelSearchIndexTerm& addTermWithStem(std::string stem);
    // The term of exactly that stem, or none.
    HXModelSearchIndexTerm* termWithStem(std::string_view stem) const;
    // "addReference:cfi:": the reference's CFI, replacing an earlier one.
    void addReference_cfi(std::string_view reference, std::string cfi);
    // The index's one copy of a reference id or page label, by number (for the records).
    uint32_t sharedString(std::string_view s);
    const std::string& stringNamed(uint32_t name) const;  // empty for HXSearchNoString
    const std::string& cfiForReference(uint32_t reference) const;  // empty: none

    const TermTree& terms() const noexcept { return _terms; }
    RVLStemmer* stemmer() const noexcept { return _stemmer.get(); }

    // "p_isIndexedWord:": some term whose stem begins with the word's stem holds an occurrence of the word.
    bool p_isIndexedWord(std::string_view word) const;
    // "p_firstIndexedWordInQuery:outWordRange:outHasMultipleWords:", on a lowercased query: the first indexed word,
    // else the last word; OBInvalidRange when there is none.
    OBRange p_firstIndexedWordInQuery(std::string_view query, bool* hasMultipleWords) const;

    // "occurrenceMapForQuery:": every occurrence of every word form whose stem begins with the chosen word's stem,
    // the word shortened letter by letter (down to three) while it reaches nothing.
    HXSearchOccurrenceMap occurrenceMapForQuery(std::string_view query) const;
    // "filterOutGlossaryKeysFromOccurrenceMap:": the references holding no glossary term: those whose texts the
    // controller fetches.
    std::vector<std::string> filterOutGlossaryKeysFromOccurrenceMap(const HXSearchOccurrenceMap& map) const;
    // "resultsForQuery:occurrenceMap:searchContextMap:suggestions:": a set (no two equal results).
    std::vector<Ref<HXModelSearchResult>> resultsForQuery(std::string_view query, const HXSearchOccurrenceMap& map,
                                                          const HXSearchContextMap& contexts, bool suggestions);
    // "p_createModelSearchResultForTerm:searchContext:occurrence:occurrenceIndex:previousEntry:": one occurrence as a
    // result; with a previous entry, it stands for one occurrence more than that entry.
    virtual Ref<HXModelSearchResult> p_createModelSearchResult(const std::string& term, const std::string* context,
                                                               const HXSearchOccurrence& occurrence,
                                                               uint64_t occurrenceIndex, const HXModelSearchResult* previous);

    // The text with every character of the paragraph break set (line and paragraph ends, vertical tab and the
    // engine's break characters) as a paragraph separator, so the paragraph tokenizer splits it as the engine does.
    static std::string withParagraphSeparators(std::string_view text);

    // "unambiguousCFIForString:": the CFI of the one reference the text's first decisive paragraph comes from.
    std::string unambiguousCFIForString(std::string_view s) const;
    // "p_cfiForString:paragraphRange:" (the string lowercased, the range in UTF-16 units).
    std::string p_cfiForString_paragraphRange(std::string_view s, OBRange paragraph) const;

    static void obRegister(OBRegistry&);

protected:
    explicit HXSearchIndex(RVPObjectContext* context);

private:
    void initWithContext(RVPObjectContext* context) { setContext(context); }

    bool _loaded = false;
    TermTree _terms;
    std::vector<std::string> _strings;
    std::unordered_map<std::string, uint32_t> _stringNames;
    std::unordered_map<uint32_t, std::string> _references;
    Ref<RVLStemmer> _stemmer;
};
