/*
 * Keeps one choices object per target index in an ordered map and carries that map through an
 * archive. An absent map differs from an empty one: encoding writes the key just when a map
 * exists, and a lookup or an accepted set creates it. Decoding fills a local map and installs it
 * once every key has passed, so a damaged archive still decodes, but without a map.
 */
#include "app/textbook/widgets/review/RVWReviewAssociativeAnswerState.h"

#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"

#include <charconv>
#include <string>

OB_REGISTERS(RVWReviewAssociativeAnswerState);

namespace {

std::optional<uint64_t> targetFromKey(std::string_view key) {
    uint64_t target = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), target);
    // from_chars stops at the first non-digit without an error, so the end pointer is compared
    // too: "12" gives 12, while "12a", "-1", "" and "1024" give nothing.
    if (error != std::errc() || end != key.data() + key.size() || target >= HXWReviewMaximumChoiceCount) return std::nullopt;
    return target;
}

}  // namespace

std::map<uint64_t, OBValue>& RVWReviewAssociativeAnswerState::map() {
    if (!_map) _map.emplace();
    return *_map;
}

// Because it goes through map(), even a lookup that finds nothing leaves an empty map behind,
// which encodeWithCoder() then writes as an empty dictionary.
OBValue RVWReviewAssociativeAnswerState::choicesForTargetIndex(uint64_t target) {
    const auto& entries = map();
    auto it = entries.find(target);
    return it == entries.end() ? OBValue() : it->second;
}

void RVWReviewAssociativeAnswerState::setChoices_forTargetIndex(OBValue choices, uint64_t target) {
    if (target >= HXWReviewMaximumChoiceCount) return;
    map()[target] = std::move(choices);
}

void RVWReviewAssociativeAnswerState::encodeWithCoder(OBCoder* coder) {
    RVWReviewAnswerState::encodeWithCoder(coder);
    if (!_map) return;
    OBDictionary stored;
    for (const auto& [target, choices] : *_map) stored.set(std::to_string(target), choices);
    coder->encodeObject_forKey(OBValue(std::move(stored)), RVWReviewAnswerStateChoicesForTargetKey);
}

bool RVWReviewAssociativeAnswerState::initWithCoder(OBCoder* coder) {
    if (!RVWReviewAnswerState::initWithCoder(coder)) return false;
    if (!coder->containsValueForKey(RVWReviewAnswerStateChoicesForTargetKey)) return true;
    const OBValue stored = coder->decodeObjectOfClasses_forKey(
        {"OBDictionary", "OBArray", "OBNumber", "OBString", "OBIndexSet"}, RVWReviewAnswerStateChoicesForTargetKey);
    // There are at most 1024 distinct valid targets, so a larger dictionary is dropped before any
    // key is parsed.
    if (!stored.isDictionary() || stored.dictionary().size() > HXWReviewMaximumChoiceCount) return true;
    std::map<uint64_t, OBValue> entries;
    for (const auto& [key, choices] : stored.dictionary()) {
        const std::optional<uint64_t> target = targetFromKey(std::string_view(key));
        if (!target) return true;
        // "7" and "07" both parse to 7; the one visited later replaces the other.
        entries[*target] = choices;
    }
    _map = std::move(entries);
    return true;
}

void RVWReviewAssociativeAnswerState::obRegister(OBRegistry& r) {
    using C = RVWReviewAssociativeAnswerState;
    r.def<C, RVWReviewAnswerState>("RVWReviewAssociativeAnswerState")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("OBSecureCoding")
        .exposed("choicesForTargetIndex:", &C::choicesForTargetIndex)
        .exposed("setChoices:forTargetIndex:", &C::setChoices_forTargetIndex)
        .exposed("encodeWithCoder:", &C::encodeWithCoder)
        .exposed("initWithCoder:", &C::initWithCoder)
        .classMethod("supportsSecureCoding", &C::supportsSecureCoding);
}
