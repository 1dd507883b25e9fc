#pragma once
// A book's text index: the media-core index whose text units are the book's
// documents by ordinal ("%lu"), named by the book's database key and kept as
// one file per book under the caches folder ("searchIndices/NAME.index").
// Pagination fills it as it lays documents out; search asks it which
// documents can hold a query, so the others are never loaded.

#include "app/mediacore/text/VXTextIndex.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class FLTextIndexQueryResult;

class FLTextIndex : public VXTextIndex {
public:
    static constexpr uint64_t kVersion = 5;
    // The by-name factory (for the unarchiver): no name until decoded.
    static Ref<FLTextIndex> make() { return makeWithName(std::string()); }
    static Ref<FLTextIndex> makeWithName(const std::string& name);

    // The loaded index of the name, else the one in its file (of this version), else a new empty one;
    // registered as loaded. None, logged, for no name or one that cannot name a file.
    static Ref<FLTextIndex> bookIndexWithName(const std::string& name);
    // An index of the name is loaded or has a file; *isLoaded tells which.
    static bool doesBookIndexWithNameExist_isLoaded(const std::string& name, bool* isLoaded);
    // The file of the name, its folder made when missing; raises "BTTextIndexException" when it cannot be.
    static std::string _cachedIndexFileNameForName(const std::string& name);

    // Whether search takes the query: three characters at least, but a query all of ideographs, kana
    // or hangul from one (common words there are one or two characters long). Blanks around it do not count.
    static bool isSearchableQuery(std::string_view query);

    const std::string& name() const noexcept { return _name; }
    uint64_t version() const noexcept { return _version; }
    bool isDirty() const;

    void indexTextUnit_withOrdinal_indexSynchronously(const std::string& text, uint64_t ordinal, bool synchronously);
    void indexTextUnit_withOrdinal(const std::string& text, uint64_t ordinal) {
        indexTextUnit_withOrdinal_indexSynchronously(text, ordinal, false);
    }
    bool containsTextUnitWithOrdinal(uint64_t ordinal) const;
    // Which documents may hold the query; none when the index holds every one of maxOrdinal documents
    // and none can. maxOrdinal -1: no bound.
    Ref<FLTextIndexQueryResult> queryForString_maxOrdinal(const std::string& query, int64_t maxOrdinal);
    // Waits for pending indexing, then writes the file when text was added since the last save.
    // False when it had to be written and could not be (logged).
    bool save();

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static bool supportsSecureCoding() { return true; }

    static void obRegister(OBRegistry&);

protected:
    explicit FLTextIndex(std::string name);

private:
    static Ref<FLTextIndex> loadFromFile(const std::string& name);

    std::string _name;
    uint64_t _version = kVersion;
    bool _dirty = false;
    mutable std::recursive_mutex _lock;  // the index's own: dirty mark, saving and encoding
};
