#pragma once
// The letters a sectioned table of the current language shows in its index at the side: the language's
// alphabet, then "#" for everything else ("A" … "Z", "#" in English). Made once per language.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

class UXLocalizedIndexedCollation : public OBObject {
public:
    // "currentCollation": the collation of the current locale.
    static Ref<UXLocalizedIndexedCollation> currentCollation();
    // "collationWithLocaleIdentifier:"; our own door, for tools and tests of another language.
    static Ref<UXLocalizedIndexedCollation> collationWithLocaleIdentifier(const std::string& identifier);

    const std::vector<std::string>& sectionTitles() const noexcept { return _sectionTitles; }
    const std::vector<std::string>& sectionIndexTitles() const noexcept { return _sectionTitles; }
    // "sectionForSectionIndexTitleAtIndex:": index titles and section titles are the same list here.
    int64_t sectionForSectionIndexTitleAtIndex(int64_t index) const { return index; }

    static void obRegister(OBRegistry&);

private:
    explicit UXLocalizedIndexedCollation(std::vector<std::string> titles) : _sectionTitles(std::move(titles)) {}
    std::vector<std::string> _sectionTitles;
};
