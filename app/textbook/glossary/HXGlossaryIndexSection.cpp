/*
 * Keeps one letter's entries and puts off sorting them: adding only appends and raises a flag, and
 * the next read through entryAtIndex or entries sorts once and lowers it. indexForEntry is const
 * and never sorts, so a position in sorted order needs one of those two reads first.
 */
#include "app/textbook/glossary/HXGlossaryIndexSection.h"

#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"

#include <algorithm>

OB_REGISTERS(HXGlossaryIndexSection);

// With one entry at most there is nothing to sort, so the flag stays down; a null entry gives an
// empty section.
Ref<HXGlossaryIndexSection> HXGlossaryIndexSection::makeWithSectionTitle_andEntry(std::string title, HXModelGlossaryEntry* entry) {
    Ref<HXGlossaryIndexSection> section = adopt(new HXGlossaryIndexSection());
    section->mSectionTitle = std::move(title);
    if (entry) section->mEntries.emplace_back(entry);
    return section;
}

// A null section compares as one with an empty title.
OBComparisonResult HXGlossaryIndexSection::compare(const HXGlossaryIndexSection* other) const {
    return obLocalizedCaseInsensitiveCompare(mSectionTitle, other ? other->mSectionTitle : std::string());
}

void HXGlossaryIndexSection::addEntry(HXModelGlossaryEntry* entry) {
    if (!entry) return;
    mEntries.emplace_back(entry);
    mEntriesNeedSorting = true;
}

// Only addEntry asks for a new sort, so a term changed while its entry is already here keeps its
// old place until another entry is added.
void HXGlossaryIndexSection::sortIfNeeded() {
    if (!mEntriesNeedSorting) return;
    mEntriesNeedSorting = false;
    // Stable, so terms that compare the same keep the order they were added in.
    std::stable_sort(mEntries.begin(), mEntries.end(), [](const Ref<HXModelGlossaryEntry>& a, const Ref<HXModelGlossaryEntry>& b) {
        // Equal terms must answer false here, as stable_sort needs a strict order.
        return obLocalizedCaseInsensitiveCompare(a->term(), b->term()) == OBOrderedAscending;
    });
}

HXModelGlossaryEntry* HXGlossaryIndexSection::entryAtIndex(uint64_t index) {
    sortIfNeeded();
    return index < mEntries.size() ? mEntries[size_t(index)].get() : nullptr;
}

// Compares addresses, not terms; an object added twice answers its first place.
uint64_t HXGlossaryIndexSection::indexForEntry(const HXModelGlossaryEntry* entry) const {
    auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Ref<HXModelGlossaryEntry>& e) { return e.get() == entry; });
    return it == mEntries.end() ? OBNotFound : uint64_t(it - mEntries.begin());
}

// The caller gets its own copy of the list, so later additions do not reach it.
std::vector<Ref<HXModelGlossaryEntry>> HXGlossaryIndexSection::entries() {
    sortIfNeeded();
    return mEntries;
}

void HXGlossaryIndexSection::obRegister(OBRegistry& r) {
    using C = HXGlossaryIndexSection;
    r.def<C, OBObject>("HXGlossaryIndexSection")
        .factory(nullptr)
        .ivar("mSectionTitle", &C::mSectionTitle)
        .ivar("mSectionIndex", &C::mSectionIndex)
        .ivar("mEntriesNeedSorting", &C::mEntriesNeedSorting)
        .exposed("entryCount", &C::entryCount)
        .exposed("entries", &C::entries)
        .exposed("sectionTitle", &C::sectionTitle)
        .property("sectionIndex", &C::sectionIndex, &C::setSectionIndex)
        .exposed("addEntry:", &C::addEntry)
        .exposed("entryAtIndex:", &C::entryAtIndex)
        .exposed("indexForEntry:", &C::indexForEntry);
}
