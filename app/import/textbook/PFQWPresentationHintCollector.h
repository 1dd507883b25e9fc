#pragma once
// The line hints of one text storage in one presentation, recorded while the
// content document is read: the indexes where hinted lines start, where hinted
// shapes start (by shape id), and the hint collections of the storage's text
// boxes. A hint recorded just before a paragraph break moves behind it when the
// break follows. At the end of the read each collection takes its line ranges.

#include "app/import/textbook/RVWPLineHintCollection+OrivanePubAdditions.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class OBRegistry;
class RVWPStorage;

class PFQWPresentationHintCollector : public OBObject {
public:
    static constexpr uint64_t kNotFound = 9223372036854775807ull;
    using IndexSet = std::set<uint64_t>;

    static Ref<PFQWPresentationHintCollector> make() { return adopt(new PFQWPresentationHintCollector()); }

    // "addStartHint:withIdref:textStorage:": an empty shape id records nothing.
    void addStartHint_withIdref_textStorage(uint64_t index, const std::string& idref, RVWPStorage* storage);
    void addLineBreakHint_textStorage(uint64_t index, RVWPStorage* storage);
    // The shape's start, then the set's indexes up to the next shape's start, then that start.
    IndexSet lineBreaksForIdref_fromIndexSet(const std::string& idref, const IndexSet& indexes) const;
    IndexSet lineBreaksForIdref(const std::string& idref) const { return lineBreaksForIdref_fromIndexSet(idref, _lineBreakIndexes); }
    void updateLastLineBreakHintWithIndex_textStorage(uint64_t index, RVWPStorage* storage);
    void addHintCollection_idref(Ref<RVWPLineHintCollection> collection, const std::string& idref);
    IndexSet handleExtraIndexForTrailingParagraph_textStorage(const IndexSet& indexes, RVWPStorage* storage);
    IndexSet repairedIndexesForHintCollection_textStorage(const RVWPLineHintCollection* collection, RVWPStorage* storage);
    void processHintCollectionsWithStorage(RVWPStorage* storage);

    const IndexSet& lineBreakIndexes() const noexcept { return _lineBreakIndexes; }
    const IndexSet& startIndexes() const noexcept { return _startIndexes; }
    const std::vector<Ref<RVWPLineHintCollection>>& hintCollections() const noexcept { return _hintCollections; }
    // The shape id a collection was added under; "" for one not added here.
    std::string idrefOfHintCollection(const RVWPLineHintCollection* collection) const;

    static void obRegister(OBRegistry&);

private:
    PFQWPresentationHintCollector() = default;

    std::map<std::string, uint64_t> _idrefStart;
    IndexSet _lineBreakIndexes;
    IndexSet _startIndexes;
    uint64_t _lastLineBreakHint = kNotFound;
    std::string _lastStartIdref;
    uint64_t _lastStartHint = kNotFound;
    bool _lastLineBreakHintAdded = false;
    bool _lastStartHintAdded = false;
    std::vector<Ref<RVWPLineHintCollection>> _hintCollections;
    std::unordered_map<const RVWPLineHintCollection*, std::string> _hintCollectionIdrefs;  // keys held above
};
