/*
 * Sorts glossary entries into lettered sections and answers a table's questions about them. An
 * index is built once, from a whole glossary or from the entries that match a prefix: entries are
 * grouped by title, the sections sorted and numbered, and the result flattened into one list.
 * Look-ups then work by section and row, by position in the flat list or by a letter of the index
 * strip. The title map serves both the grouping and the letters, so the order of the building
 * steps matters.
 */
#include "app/textbook/glossary/HXGlossaryIndex.h"

#include "app/textbook/glossary/HXGlossaryIndexSection.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLocalizedIndexedCollation.h"

#include <algorithm>

OB_REGISTERS(HXGlossaryIndex);

namespace {

// The first UTF-16 unit of the normalized term, upper-cased, when it is a letter; "#" for anything else.
std::string sectionTitleForEntry(const HXModelGlossaryEntry& entry) {
    static const Ref<OBCharacterSet> letters = OBCharacterSet::letterCharacterSet();
    // Works on the normalized term, so grouping does not depend on how the term is written. A
    // normalized term "water" goes under "W", while an empty one or one that begins with a digit
    // goes under "#".
    const std::u16string term = obUTF16String(entry.normalizedTerm());
    if (term.empty() || !letters->characterIsMember(term[0])) return "#";
    return obUppercaseString(obUTF8String(term.substr(0, 1)));
}

}  // namespace

Ref<HXGlossaryIndex> HXGlossaryIndex::alphabeticalIndexForEntries(const std::vector<Ref<HXModelGlossaryEntry>>& entries) {
    Ref<HXGlossaryIndex> index = adopt(new HXGlossaryIndex());
    index->p_buildAlphabeticalIndexForGlossaryEntries(entries);
    return index;
}

// Chooses the entries and leaves the grouping to alphabeticalIndexForEntries. A null or empty
// prefix takes the whole glossary, and a null glossary gives an index without entries.
Ref<HXGlossaryIndex> HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(HXModelGlossary* glossary, const std::string* prefix) {
    std::vector<Ref<HXModelGlossaryEntry>> kept;
    const uint64_t count = glossary ? glossary->entryCount() : 0;
    kept.reserve(size_t(count));
    if (prefix && !prefix->empty()) {
        // White space only normalizes to nothing, which begins no word.
        const std::string normalized = normalizedStringForSearch(*prefix);
        // The emptiness check stands in the loop condition, so a prefix of white space gives an
        // index with no entries, unlike an empty prefix, which lists everything.
        for (uint64_t i = 0; i < count && !normalized.empty(); ++i) {
            Ref<HXModelGlossaryEntry> entry = glossary->entryAtIndex(int64_t(i));
            if (entry && entry->containsPrefix(normalized)) kept.push_back(std::move(entry));
        }
    } else {
        for (uint64_t i = 0; i < count; ++i) {
            Ref<HXModelGlossaryEntry> entry = glossary->entryAtIndex(int64_t(i));
            if (!entry) continue;
            // A term without text is reported and left out, and the rest of the glossary is still
            // indexed.
            if (entry->term().empty()) {
                RVU_ASSERT_FAILURE("+[HXGlossaryIndex alphabeticalIndexForGlossary:withPrefix:]", "Zero length glossary term");
                continue;
            }
            kept.push_back(std::move(entry));
        }
    }
    return alphabeticalIndexForEntries(kept);
}

// The order of steps is fixed: grouping fills the title map, sorting settles the sections' places,
// and only then can they be numbered, flattened and matched with the index letters.
void HXGlossaryIndex::p_buildAlphabeticalIndexForGlossaryEntries(const std::vector<Ref<HXModelGlossaryEntry>>& entries) {
    for (const Ref<HXModelGlossaryEntry>& entry : entries) {
        if (!entry) continue;
        std::string title = sectionTitleForEntry(*entry);
        auto found = mSectionTitleToSectionMap.find(title);
        if (found != mSectionTitleToSectionMap.end()) {
            found->second->addEntry(entry.get());
            continue;
        }
        Ref<HXGlossaryIndexSection> section = HXGlossaryIndexSection::makeWithSectionTitle_andEntry(title, entry.get());
        // The title is moved only now, after the section was made from it. The map gets a plain
        // pointer and mSections the reference, so the sections must stay in mSections as long as
        // the map is used.
        mSectionTitleToSectionMap.emplace(std::move(title), section.get());
        mSections.push_back(std::move(section));
    }
    std::stable_sort(mSections.begin(), mSections.end(), [](const Ref<HXGlossaryIndexSection>& a, const Ref<HXGlossaryIndexSection>& b) {
        // True only for strictly ascending pairs, as the sort requires. Sections that compare
        // equal keep the order in which their first entries came.
        return a->compare(b.get()) == OBOrderedAscending;
    });
    // Numbers are given after the sort, since the index paths handed out later use them as
    // positions in mSections.
    for (size_t i = 0; i < mSections.size(); ++i) mSections[i]->setSectionIndex(int64_t(i));
    // Flattens the sections in table order. With two entries under "C" and one under "W", the flat
    // positions are 0, 1 and 2.
    for (const Ref<HXGlossaryIndexSection>& section : mSections) {
        for (uint64_t row = 0; row < section->entryCount(); ++row) {
            HXModelGlossaryEntry* entry = section->entryAtIndex(row);
            // An entry listed twice keeps its first place.
            mEntryToIndexMap.emplace(entry, mSortedEntries.size());
            mSortedEntries.emplace_back(entry);
        }
    }
    mSectionIndexTitles = UXLocalizedIndexedCollation::currentCollation()->sectionIndexTitles();
    // Comes last, because it starts from the first section in sorted order and adds letters to the
    // map that the grouping above must not find.
    p_mapIndexTitlesToSections();
}

// A letter without terms leads to the nearest section before it, or to the first section when none is before.
void HXGlossaryIndex::p_mapIndexTitlesToSections() {
    // Without sections there is nothing for a letter to lead to, and front() below needs at least
    // one. The map then stays empty, and each letter is answered with section 0.
    if (mSections.empty()) return;
    HXGlossaryIndexSection* current = mSections.front().get();
    for (const std::string& title : mSectionIndexTitles) {
        // With sections "C" and "W" and the letters A, C, D and W, A leads to "C" as the first
        // section, C to its own, D back to "C", and W to its own.
        auto found = mSectionTitleToSectionMap.find(title);
        if (found != mSectionTitleToSectionMap.end()) current = found->second;
        else mSectionTitleToSectionMap.emplace(title, current);
    }
}

// Gives null for a negative or too large index, which lets the callers pass on a table's numbers
// unchecked.
HXGlossaryIndexSection* HXGlossaryIndex::p_sectionAtIndex(int64_t index) const {
    return index >= 0 && uint64_t(index) < mSections.size() ? mSections[size_t(index)].get() : nullptr;
}

// Compares titles by the locale's rules and without regard to case, whereas the title map needs
// the exact string. Only real sections are searched, not the letters that merely lead to one.
HXGlossaryIndexSection* HXGlossaryIndex::p_sectionForSectionTitle(const std::string& title) const {
    for (const Ref<HXGlossaryIndexSection>& section : mSections)
        if (obLocalizedCaseInsensitiveCompare(section->sectionTitle(), title) == OBOrderedSame) return section.get();
    return nullptr;
}

HXModelGlossaryEntry* HXGlossaryIndex::entryForRowAtIndexPath(const OBIndexPath* path) const {
    if (!path) return nullptr;
    HXGlossaryIndexSection* section = p_sectionAtIndex(path->section());
    const int64_t row = path->row();
    // The sign is checked before the cast, because a negative row would turn into a huge unsigned
    // number.
    if (!section || row < 0 || uint64_t(row) >= section->entryCount()) return nullptr;
    return section->entryAtIndex(uint64_t(row));
}

Ref<OBIndexPath> HXGlossaryIndex::indexPathForEntry(const HXModelGlossaryEntry* entry) const {
    HXGlossaryIndexSection* section = nullptr;
    if (entry) {
        // The entry's own section is under its title: index letters never take a section's own title.
        auto found = mSectionTitleToSectionMap.find(sectionTitleForEntry(*entry));
        if (found != mSectionTitleToSectionMap.end()) section = found->second;
    }
    // The map may lead an unlisted entry to a neighbouring section. With no section under "D", an
    // entry beginning with D is looked for in the one before it, so the row has to be checked too.
    const uint64_t row = section ? section->indexForEntry(entry) : OBNotFound;
    if (row == OBNotFound) {
        // An entry that is not listed, or a null one, is reported and answered with row 0 of
        // section 0, so a caller still gets a valid path object.
        RVU_ASSERT_FAILURE("-[HXGlossaryIndex indexPathForEntry:]", "Entry %@ out of bounds.", entry ? entry->term() : std::string());
        return OBIndexPath::indexPathForRow_inSection(0, 0);
    }
    return OBIndexPath::indexPathForRow_inSection(int64_t(row), section->sectionIndex());
}

int64_t HXGlossaryIndex::numberOfRowsInSection(int64_t section) const {
    HXGlossaryIndexSection* s = p_sectionAtIndex(section);
    return s ? int64_t(s->entryCount()) : 0;
}

// Only the title counts; its position in the strip is ignored. An unknown title gives section 0.
int64_t HXGlossaryIndex::sectionForSectionIndexTitle_atIndex(const std::string& title, int64_t) const {
    auto found = mSectionTitleToSectionMap.find(title);
    return found == mSectionTitleToSectionMap.end() ? 0 : found->second->sectionIndex();
}

std::string HXGlossaryIndex::titleForHeaderInSection(int64_t section) const {
    HXGlossaryIndexSection* s = p_sectionAtIndex(section);
    return s ? s->sectionTitle() : std::string();
}

// Counts through all sections in table order, unlike entryForRowAtIndexPath, which takes a section
// and a row.
HXModelGlossaryEntry* HXGlossaryIndex::entryAtIndex(int64_t index) const {
    return index >= 0 && uint64_t(index) < mSortedEntries.size() ? mSortedEntries[size_t(index)].get() : nullptr;
}

uint64_t HXGlossaryIndex::indexForEntry(const HXModelGlossaryEntry* entry) const {
    if (!entry) return OBNotFound;
    auto found = mEntryToIndexMap.find(entry);
    return found == mEntryToIndexMap.end() ? OBNotFound : found->second;
}

// In a section of three rows only row 2 is the last. An unknown section has 0 rows, which no row
// from 0 upwards can match, so the answer is false.
bool HXGlossaryIndex::isLastInSection(const OBIndexPath* path) const {
    return path && path->row() >= 0 && path->row() + 1 == numberOfRowsInSection(path->section());
}

bool HXGlossaryIndex::isEqual(const OBObject* other) const {
    auto* index = dynamic_cast<const HXGlossaryIndex*>(other);
    if (!index) return false;
    // Compares the flat lists in order, entry by entry. Passing both ends makes lists of different
    // length unequal without reading past the shorter one.
    return std::equal(mSortedEntries.begin(), mSortedEntries.end(), index->mSortedEntries.begin(), index->mSortedEntries.end(),
                      [](const Ref<HXModelGlossaryEntry>& a, const Ref<HXModelGlossaryEntry>& b) { return a->isEqual(b.get()); });
}

// As a list's: its count, which equal indexes share.
size_t HXGlossaryIndex::hash() const { return mSortedEntries.size(); }

void HXGlossaryIndex::obRegister(OBRegistry& r) {
    using C = HXGlossaryIndex;
    // Called by selector, a prefix that is not a string is passed on as null and so asks for the
    // whole glossary. There is no factory, as an index is made from its entries by the class
    // methods.
    r.def<C, OBObject>("HXGlossaryIndex")
        .factory(nullptr)
        .ivar("mSortedEntries", &C::mSortedEntries)
        .ivar("mSections", &C::mSections)
        .ivar("mSectionIndexTitles", &C::mSectionIndexTitles)
        .classMethod("alphabeticalIndexForEntries:", &C::alphabeticalIndexForEntries)
        .classMethod("alphabeticalIndexForGlossary:withPrefix:", +[](HXModelGlossary* glossary, const OBValue& prefix) {
            return C::alphabeticalIndexForGlossary_withPrefix(glossary, prefix.isString() ? &prefix.string() : nullptr);
        })
        .exposed("numberOfEntries", &C::numberOfEntries)
        .exposed("numberOfSections", &C::numberOfSections)
        .exposed("sectionIndexTitles", &C::sectionIndexTitles)
        .exposed("entryForRowAtIndexPath:", &C::entryForRowAtIndexPath)
        .exposed("indexPathForEntry:", &C::indexPathForEntry)
        .exposed("numberOfRowsInSection:", &C::numberOfRowsInSection)
        .exposed("sectionForSectionIndexTitle:atIndex:", &C::sectionForSectionIndexTitle_atIndex)
        .exposed("titleForHeaderInSection:", &C::titleForHeaderInSection)
        .exposed("entryAtIndex:", &C::entryAtIndex)
        .exposed("indexForEntry:", &C::indexForEntry)
        .exposed("isLastInSection:", &C::isLastInSection)
        .exposed("p_sectionAtIndex:", &C::p_sectionAtIndex)
        .exposed("p_sectionForSectionTitle:", &C::p_sectionForSectionTitle);
}
