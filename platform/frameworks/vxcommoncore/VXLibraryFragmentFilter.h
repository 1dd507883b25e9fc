#pragma once
// A document filter: it holds text documents under string identifiers and, for
// a query string, names the documents that may contain it. It never leaves out
// a document whose text contains the query; it may name some that do not.
//
// Each document is cut into fragments: every run of 1 to 4 characters (by the filter
// settings) at every position. Characters are compared folded: decomposed,
// fully case-folded ("ß" as "ss"), without their combining marks, with line ends
// as spaces, so a query matches through case, accents and the way a character
// is composed, as a case- and diacritic-insensitive search would. A
// query no longer than the longest fragment is one look-up; a longer one is the
// intersection of the documents of its longest fragments.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBRegistry;

// The three values a filter is made with.
struct VXLibraryFragmentFilterSpecification {
    // The share (0 to 1] of a long query's fragments that are looked up; fewer
    // look-ups answer faster and name more documents that turn out not to match.
    double queryFragmentCoverage = 1.0;
    // The shortest and longest fragments indexed (clamped to 1 ... 8). A query
    // shorter than the shortest names every document.
    int64_t minimumFragmentLength = 1;
    int64_t maximumFragmentLength = 4;
};

class VXLibraryFragmentFilter : public OBObject, public OBSecureCoding {
public:
    // initWithFilterSpecification:
    static Ref<VXLibraryFragmentFilter> makeWithFilterSpecification(const VXLibraryFragmentFilterSpecification& spec);
    // The by-name factory (for the unarchiver): the default settings.
    static Ref<VXLibraryFragmentFilter> make() { return makeWithFilterSpecification({}); }

    // Adding text under an identifier already present adds to that document.
    void addDocument_withIdentifier(std::string_view text, const std::string& identifier);
    // The same in two steps, so a caller that locks the filter can cut the text
    // into fragments outside its lock: the first step reads only the filter settings.
    std::vector<uint64_t> fragmentKeysOfText(std::string_view text) const;
    void addFragmentKeys_withIdentifier(const std::vector<uint64_t>& keys, const std::string& identifier);
    bool containsDocumentWithIdentifier(const std::string& identifier) const;
    uint64_t documentCount() const { return _identifiers.size(); }
    // In the order they were first added.
    std::vector<std::string> allIdentifiers() const { return _identifiers; }
    std::set<std::string> candidateIdentifiersForQuery(std::string_view query) const;

    const VXLibraryFragmentFilterSpecification& filterSpecification() const noexcept { return _spec; }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static bool supportsSecureCoding() { return true; }

    static void obRegister(OBRegistry&);

private:
    explicit VXLibraryFragmentFilter(const VXLibraryFragmentFilterSpecification& spec);

    // The documents of one fragment key: the first inline, the rest in a list.
    struct Slot {
        uint64_t key = 0;
        uint32_t first = kEmpty;
        uint32_t more = kNone;  // index into _lists
    };
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr uint32_t kNone = UINT32_MAX;

    void normalizeSpecification();
    std::vector<uint64_t> fragmentKeys(const std::vector<char32_t>& text) const;
    uint64_t keyOf(const char32_t* characters, size_t length) const;
    Slot* find(uint64_t key);
    const Slot* find(uint64_t key) const;
    Slot& insertSlot(uint64_t key);
    void grow();
    void addPosting(uint64_t key, uint32_t document);
    std::vector<uint32_t> documentsOf(const Slot& slot) const;
    void reset();

    VXLibraryFragmentFilterSpecification _spec;
    std::vector<std::string> _identifiers;
    std::unordered_map<std::string, uint32_t> _numbers;
    std::vector<Slot> _slots;  // open addressing, a power of two
    size_t _used = 0;
    std::vector<std::vector<uint32_t>> _lists;
};

// The folded characters a filter compares (decomposed, case-folded, marks dropped, line ends as spaces).
std::vector<char32_t> VXLibraryFragmentFilterFold(std::string_view text);
