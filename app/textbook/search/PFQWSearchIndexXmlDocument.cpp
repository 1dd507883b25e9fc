#include "app/textbook/search/PFQWSearchIndexXmlDocument.h"

#include "app/textbook/model/HXDisplayPageNumberMap.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/HXSearchIndex.h"
#include "app/textbook/search/PFQWSearchIndexState.h"
#include "app/textbook/search/PFQWSearchXmlReading.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <unordered_set>

namespace {

const char* const kMethod = "+[PFQWSearchIndexXmlDocument readWithState:]";

// The index is outside data, and its values reach the reader's lists and locations: a page label longer than
// this is no label, a page past any book's is no page, and a reference's CFI must read as one (a step from
// the package document, "/" and a number) within a bound and without a ".." step.
constexpr size_t kMaximumLabelBytes = 256;
constexpr size_t kMaximumCFIBytes = 4096;

// A step path ("/6/4!/4/2:3"), alone or after the package file's name ("book.folians#epubcfi(/6/4!/4/2:3)"), as the
// locator hands it on to be resolved.
bool readsAsCFI(const std::string& cfi) {
    if (cfi.size() > kMaximumCFIBytes || cfi.find("..") != std::string::npos) return false;
    constexpr std::string_view kMarker = "#epubcfi(";
    const size_t marker = cfi.find(kMarker);
    const size_t path = marker == std::string::npos ? 0 : marker + kMarker.size();
    if (marker != std::string::npos && (cfi.back() != ')' || cfi.find('/') < marker)) return false;
    return cfi.size() >= path + 2 && cfi[path] == '/' && std::isdigit(static_cast<unsigned char>(cfi[path + 1]));
}

class IndexReading {
public:
    IndexReading(PFQWSearchIndexState* state, HXSearchIndex* index)
        : _state(state), _reader(state->streamAPI()), _index(index) {}

    bool read() {
        bool root = false, terms = false, references = false;
        while (!(root && terms && references) && xmlTextReaderRead(_reader) == 1) {
            if (!root && pfqwIsElement(_reader, 0, "index")) {
                if (!pfqwVersionIsAccepted(_reader)) _state->cancelLoad();
                root = true;
            } else if (!terms && pfqwIsElement(_reader, 1, "ts")) {
                readTerms();
                terms = true;
            } else if (!references && pfqwIsElement(_reader, 1, "rs")) {
                readReferences();
                references = true;
            }
            if (_state->isCancelled()) break;
        }
        return root && terms && references && !_state->isCancelled();
    }

private:
    // Until the end of "ts": stems, their forms, and the forms' occurrences.
    void readTerms() {
        HXModelSearchIndexTerm* term = nullptr;
        HXModelSearchIndexInflection* inflection = nullptr;
        std::optional<std::string> s, sr, rk, ri, oi, pn, dpn;
        if (pfqwEndsElement(_reader, 1)) return;
        while (xmlTextReaderRead(_reader) == 1 && !pfqwEndsElement(_reader, 1)) {
            if (pfqwIsElement(_reader, 2, "t")) {
                pfqwScanAttributes(_reader, {{"s", &s}});
                term = s ? &_index->addTermWithStem(*s) : nullptr;
                inflection = nullptr;
            } else if (term && pfqwIsElement(_reader, 3, "i")) {
                pfqwScanAttributes(_reader, {{"sr", &sr}});
                inflection = sr ? &term->addInflection(*sr) : nullptr;
            } else if (inflection && pfqwIsElement(_reader, 4, "o")) {
                pfqwScanAttributes(_reader, {{"rk", &rk}, {"ri", &ri}, {"oi", &oi}, {"pn", &pn}, {"dpn", &dpn}});
                addOccurrence(*inflection, pfqwIntegerValue(rk), pfqwASCIIString(ri), pfqwIntegerValue(oi),
                              pfqwIntegerValue(pn), dpn);
            }
            if (_state->isCancelled()) return;
        }
    }

    void addOccurrence(HXModelSearchIndexInflection& inflection, int64_t rank, const std::optional<std::string>& reference,
                       int64_t instance, int64_t page, const std::optional<std::string>& label) {
        if (rank < 1 || instance < 1 || !reference) return;
        const uint32_t id = _index->sharedString(*reference);
        _usedReferences.insert(id);
        // The widths the records keep: 16, 16 and 32 bits; a missing page is the largest index, which no page has.
        const bool hasPage = page >= 0 && uint64_t(page) < HXDisplayPageNumberMap::kMaximumPageCount;
        const bool hasLabel = label && label->size() <= kMaximumLabelBytes;
        inflection.addOccurrence(id, uint16_t(rank), uint16_t(instance),
                                 hasPage ? uint32_t(page) : std::numeric_limits<uint32_t>::max(),
                                 hasLabel ? _index->sharedString(*label) : HXSearchNoString);
    }

    // Until the end of "rs": the CFI of each reference an occurrence used.
    void readReferences() {
        std::optional<std::string> ri, fi;
        if (pfqwEndsElement(_reader, 1)) return;
        while (xmlTextReaderRead(_reader) == 1 && !pfqwEndsElement(_reader, 1)) {
            if (pfqwIsElement(_reader, 2, "r")) {
                pfqwScanAttributes(_reader, {{"ri", &ri}, {"fi", &fi}});
                if (ri && fi && readsAsCFI(*fi)) addReference(*ri, *fi);
                else reportReference(ri, fi);
            }
            if (_state->isCancelled()) return;
        }
    }

    void addReference(const std::string& reference, const std::string& cfi) {
        const uint32_t id = _index->sharedString(reference);
        if (_usedReferences.count(id)) _index->addReference_cfi(reference, cfi);
    }

    static void reportReference(const std::optional<std::string>& ri, const std::optional<std::string>& fi) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "textbook");
        const std::string cfi = fi.value_or("(null)"), id = ri.value_or("(null)");
        if (!ri) RVU_ASSERT_FAILURE(kMethod, "No ri for CFI='%@'", cfi);
        else if (!fi) RVU_ASSERT_FAILURE(kMethod, "No CFI for ri='%@'", id);
        log->error("Unable to parse CFI/refID combination '%@'/'%@'.", cfi, id);
    }

    PFQWSearchIndexState* _state;
    xmlTextReaderPtr _reader;
    HXSearchIndex* _index;
    std::unordered_set<uint32_t> _usedReferences;
};

}  // namespace

bool PFQWSearchIndexXmlDocument::readWithState(PFQWSearchIndexState* state) {
    if (!state || !state->streamAPI()) return false;
    HXDocumentRoot* root = state->hxDocumentRoot();
    auto* index = root ? dynamic_cast<HXSearchIndex*>(root->searchIndex().get()) : nullptr;
    if (!index) {
        RVU_ASSERT_FAILURE(kMethod, "invalid nil value for '%s'", "searchIndex");
        return false;
    }
    return IndexReading(state, index).read();
}
