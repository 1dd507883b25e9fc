#pragma once
// A glossary's terms as the glossary screens list them: an immutable snapshot of some entries, in letter sections
// ("#" first for terms that do not begin with a letter), each sorted by term, with every entry's place among
// the rows and in the whole list, and every letter of the language's index leading to a section. A new filter
// builds a new index. Main thread only.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class HXGlossaryIndexSection;
class HXModelGlossary;
class HXModelGlossaryEntry;
class OBIndexPath;
class OBRegistry;

class HXGlossaryIndex : public OBObject {
public:
    // "alphabeticalIndexForEntries:": exactly these entries.
    static Ref<HXGlossaryIndex> alphabeticalIndexForEntries(const std::vector<Ref<HXModelGlossaryEntry>>& entries);
    // "alphabeticalIndexForGlossary:withPrefix:": with a prefix, the entries with a word that begins with it;
    // without one (none or empty), every entry with a term.
    static Ref<HXGlossaryIndex> alphabeticalIndexForGlossary_withPrefix(HXModelGlossary* glossary, const std::string* prefix);

    uint64_t numberOfEntries() const noexcept { return mSortedEntries.size(); }
    uint64_t numberOfSections() const noexcept { return mSections.size(); }
    const std::vector<std::string>& sectionIndexTitles() const noexcept { return mSectionIndexTitles; }

    // Out of range: none, 0 or an empty title, never a failure.
    HXModelGlossaryEntry* entryForRowAtIndexPath(const OBIndexPath* path) const;
    // An entry not in the index is reported and answers row 0 of section 0.
    Ref<OBIndexPath> indexPathForEntry(const HXModelGlossaryEntry* entry) const;
    int64_t numberOfRowsInSection(int64_t section) const;
    // The section the index letter leads to; 0 for a title the index does not know.
    int64_t sectionForSectionIndexTitle_atIndex(const std::string& title, int64_t index) const;
    std::string titleForHeaderInSection(int64_t section) const;
    HXModelGlossaryEntry* entryAtIndex(int64_t index) const;
    // OBNotFound for none or an entry not in the index.
    uint64_t indexForEntry(const HXModelGlossaryEntry* entry) const;
    bool isLastInSection(const OBIndexPath* path) const;

    HXGlossaryIndexSection* p_sectionAtIndex(int64_t index) const;
    // The first section whose title compares the same, localized and case-insensitive.
    HXGlossaryIndexSection* p_sectionForSectionTitle(const std::string& title) const;

    // Another index of equal entries in the same order.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    HXGlossaryIndex() = default;
    void p_buildAlphabeticalIndexForGlossaryEntries(const std::vector<Ref<HXModelGlossaryEntry>>& entries);
    void p_mapIndexTitlesToSections();

    std::vector<Ref<HXModelGlossaryEntry>> mSortedEntries;
    // By identity: equal entries of two books are two rows.
    std::unordered_map<const HXModelGlossaryEntry*, uint64_t> mEntryToIndexMap;
    std::vector<Ref<HXGlossaryIndexSection>> mSections;
    // Each section under its title, and each index letter of the language under the section it leads to.
    std::unordered_map<std::string, HXGlossaryIndexSection*> mSectionTitleToSectionMap;
    std::vector<std::string> mSectionIndexTitles;
};
