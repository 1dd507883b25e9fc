#pragma once
// One letter section of a glossary index: its title (one upper-cased character, or "#"), its place in the index
// and its entries, sorted by term when first read after an entry was added.

#include "platform/core/OBComparisonResult.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class HXModelGlossaryEntry;
class OBRegistry;

class HXGlossaryIndexSection : public OBObject {
public:
    // "initWithSectionTitle:andEntry:"
    static Ref<HXGlossaryIndexSection> makeWithSectionTitle_andEntry(std::string title, HXModelGlossaryEntry* entry);

    // "compare:": the titles, localized and case-insensitive.
    OBComparisonResult compare(const HXGlossaryIndexSection* other) const;
    void addEntry(HXModelGlossaryEntry* entry);
    // Sorts first when needed; the caller keeps the index in range.
    HXModelGlossaryEntry* entryAtIndex(uint64_t index);
    // The very object's place in the current order (no sort first); OBNotFound when absent.
    uint64_t indexForEntry(const HXModelGlossaryEntry* entry) const;
    uint64_t entryCount() const noexcept { return mEntries.size(); }
    // Sorts first when needed.
    std::vector<Ref<HXModelGlossaryEntry>> entries();

    const std::string& sectionTitle() const noexcept { return mSectionTitle; }
    int64_t sectionIndex() const noexcept { return mSectionIndex; }
    void setSectionIndex(int64_t index) { mSectionIndex = index; }

    static void obRegister(OBRegistry&);

private:
    HXGlossaryIndexSection() = default;
    void sortIfNeeded();

    std::string mSectionTitle;
    int64_t mSectionIndex = 0;
    std::vector<Ref<HXModelGlossaryEntry>> mEntries;
    bool mEntriesNeedSorting = false;
};
