/*
 * Builds the section titles of an indexed list from ICU's alphabetic index and keeps one collation
 * for each locale identifier. The titles are worked out on the first request for an identifier,
 * and later requests get the same object.
 */
#include "platform/ui/UXLocalizedIndexedCollation.h"

#include "platform/core/OBLocale.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <unicode/alphaindex.h>
#include <unicode/locid.h>

#include <map>
#include <mutex>

OB_REGISTERS(UXLocalizedIndexedCollation);

namespace {

// The language's own letters as ICU's index has them (its normal buckets), then "#".
std::vector<std::string> titlesForLocale(const std::string& identifier) {
    std::vector<std::string> titles;
    UErrorCode status = U_ZERO_ERROR;
    icu::AlphabeticIndex index(icu::Locale(identifier.c_str()), status);
    if (U_SUCCESS(status)) {
        // The caller owns the built index, and the LocalPointer deletes it on leaving the block.
        icu::LocalPointer<icu::AlphabeticIndex::ImmutableIndex> built(index.buildImmutableIndex(status));
        for (int32_t i = 0; U_SUCCESS(status) && built.isValid() && i < built->getBucketCount(); ++i) {
            const icu::AlphabeticIndex::Bucket* bucket = built->getBucket(i);
            // Skips the buckets ICU adds for text before, between and after the language's own
            // letters.
            if (!bucket || bucket->getLabelType() != U_ALPHAINDEX_NORMAL) continue;
            std::string label;
            bucket->getLabel().toUTF8String(label);
            titles.push_back(std::move(label));
        }
    }
    // If ICU fails or has no normal bucket, A to Z stand in, which makes 27 titles with the "#".
    if (titles.empty())
        for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
    titles.emplace_back("#");
    return titles;
}

}  // namespace

Ref<UXLocalizedIndexedCollation> UXLocalizedIndexedCollation::collationWithLocaleIdentifier(const std::string& identifier) {
    static std::mutex lock;
    static std::map<std::string, Ref<UXLocalizedIndexedCollation>> made;
    // Held while the titles are built too, so two threads asking for one locale get one object.
    std::lock_guard hold(lock);
    // The lookup inserts an empty Ref for a new identifier, and the assignment below fills that
    // map entry in place.
    Ref<UXLocalizedIndexedCollation>& collation = made[identifier];
    if (!collation) collation = adopt(new UXLocalizedIndexedCollation(titlesForLocale(identifier)));
    return collation;
}

Ref<UXLocalizedIndexedCollation> UXLocalizedIndexedCollation::currentCollation() {
    // The locale is read on each call, so a changed identifier leads to another collation.
    return collationWithLocaleIdentifier(OBLocale::currentLocaleIdentifier());
}

void UXLocalizedIndexedCollation::obRegister(OBRegistry& r) {
    using C = UXLocalizedIndexedCollation;
    r.def<C, OBObject>("UXLocalizedIndexedCollation")
        .factory(nullptr)
        .classMethod("currentCollation", &C::currentCollation)
        .exposed("sectionTitles", &C::sectionTitles)
        .exposed("sectionIndexTitles", &C::sectionIndexTitles)
        .exposed("sectionForSectionIndexTitleAtIndex:", &C::sectionForSectionIndexTitleAtIndex);
}
