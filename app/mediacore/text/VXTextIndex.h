#pragma once
// Answers which of a set of text units might contain a string, fast. Each unit
// (in the book app, the plain text of one document of a book) is stored under
// an identifier in the common core's fragment filter, which never leaves out a
// unit that holds the query; the caller then searches only the candidates.
// Units are normalised by the case rule; indexing may run in the background.
// A process-wide registry lets every client of one book share its index until
// the next memory warning.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchGroup;
class OBDispatchQueue;
class OBRecursiveLock;
class OBRegistry;
class VXLibraryFragmentFilter;

class VXTextIndex : public OBObject, public OBSecureCoding {
public:
    // Case rules: 0 keeps case; 1 lower-cases units and queries; any other keeps the
    // units' case and tries queries lower-cased, upper-cased, capitalised and unchanged.
    static Ref<VXTextIndex> makeWithCaseRule(int32_t caseRule);
    // The by-name factory (for the unarchiver): case rule 0 until decoded.
    static Ref<VXTextIndex> make() { return makeWithCaseRule(0); }
    ~VXTextIndex() override;

    int32_t caseRule() const noexcept { return _caseRule; }

    // At once on this thread when synchronous; else on the default global queue,
    // in the index's group, returning at once.
    void indexTextUnit_withIdentifier_indexSynchronously(const std::string& text, const std::string& identifier,
                                                         bool synchronously);
    void indexTextUnit_withIdentifier(const std::string& text, const std::string& identifier) {
        indexTextUnit_withIdentifier_indexSynchronously(text, identifier, false);
    }
    // Returns when every asynchronous request made so far has been indexed.
    void closeIndex();

    bool containsTextUnitWithIdentifier(const std::string& identifier) const;
    uint64_t textUnitCount() const;
    std::vector<std::string> allIdentifiers() const;
    bool isEmpty() const;
    // Every unit that holds the query is among them; some that do not may be too.
    std::set<std::string> candidateIdentifiersForStringQuery(const std::string& query) const;
    // The strings a query is tried as under a case rule, in order.
    static std::vector<std::string> queryStringsForCaseRule(int32_t caseRule, const std::string& query);

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static bool supportsSecureCoding() { return true; }

    // The registry of named indexes, emptied on every memory warning.
    static Ref<VXTextIndex> textIndexWithName(const std::string& name);
    static void addTextIndex_withName(VXTextIndex* index, const std::string& name);
    static void removeTextIndexWithName(const std::string& name);

    static void obRegister(OBRegistry&);

protected:
    explicit VXTextIndex(int32_t caseRule);

private:
    static void initializeClass();
    void _waitAndCleanupDispatchGroup();
    OBDispatchGroup* _indexingDispatchGroup();
    void _indexDispatchGroupDispatchToQueue_block(OBDispatchQueue* queue, std::function<void()> block);
    std::set<std::string> _candidateIdentifiersForStringQueries(const std::vector<std::string>& queries) const;
    void addUnit(const std::string& text, const std::string& identifier);

    int32_t _caseRule;
    Ref<VXLibraryFragmentFilter> _library;
    Ref<OBDispatchGroup> _indexingGroup;  // indexingDispatchGroup: absent until needed
    Ref<OBRecursiveLock> _indexingDispatchGroupLock;
    Ref<OBRecursiveLock> _monitor;  // every use of the filter, one at a time
};
