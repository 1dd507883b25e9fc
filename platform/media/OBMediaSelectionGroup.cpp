/*
 * Builds a selection group and finds its options by language, comparing tags as plain text and
 * keeping the group's order.
 */
#include "OBMediaSelectionGroup.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBMediaSelectionGroup);

Ref<OBMediaSelectionGroup> OBMediaSelectionGroup::make(std::vector<Ref<OBMediaSelectionOption>> options,
                                                       bool allowsEmptySelection) {
    return adopt(new OBMediaSelectionGroup(std::move(options), allowsEmptySelection));
}

// A longer tag counts only when a hyphen follows the prefix: en finds en-GB but not eng, and en-GB
// does not find en. The length check comes first so that the hyphen's index lies inside the tag.
std::vector<Ref<OBMediaSelectionOption>> OBMediaSelectionGroup::optionsWithLanguage(std::string_view language) const {
    std::vector<Ref<OBMediaSelectionOption>> found;
    for (const auto& o : _options) {
        const std::string& tag = o->extendedLanguageTag();
        if (tag == language || (tag.size() > language.size() && tag.compare(0, language.size(), language) == 0 &&
                                tag[language.size()] == '-'))
            found.push_back(o);
    }
    return found;
}

void OBMediaSelectionGroup::obRegister(OBRegistry& r) {
    r.def<OBMediaSelectionGroup, OBObject>("OBMediaSelectionGroup")
        .factory(nullptr)
        .exposed("allowsEmptySelection", &OBMediaSelectionGroup::allowsEmptySelection);
}
