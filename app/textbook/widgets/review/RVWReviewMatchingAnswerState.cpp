/*
 * Tracks the target each placard lies on in a vector indexed by placard. The vector appears with
 * the first accepted placement or map and grows just as far as the placed placard needs, so a
 * placard past its end reads as unplaced. _choiceLimit bounds placards and targets on each path
 * that writes the map: a single placement, a whole map and decoding. A placement takes the
 * target's former holder off, and a refused call changes nothing and reports nothing.
 */
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"

#include <algorithm>

OB_REGISTERS(RVWReviewMatchingAnswerState);

Ref<RVWReviewMatchingAnswerState> RVWReviewMatchingAnswerState::makeWithChoiceCount(uint64_t choiceCount) {
    Ref<RVWReviewMatchingAnswerState> state = make();
    // A count of 5 gives a limit of 5, while 5000 gives 1024.
    state->_choiceLimit = std::min(choiceCount, HXWReviewMaximumChoiceCount);
    return state;
}

bool RVWReviewMatchingAnswerState::acceptsTarget(uint64_t target) const noexcept {
    // OBNotFound lies far above any limit, so it needs its own test to pass as the mark of an
    // unplaced placard.
    return target == OBNotFound || target < _choiceLimit;
}

bool RVWReviewMatchingAnswerState::acceptsMap(const std::vector<uint64_t>& map) const {
    return map.size() <= _choiceLimit &&
           std::all_of(map.begin(), map.end(), [this](uint64_t target) { return acceptsTarget(target); });
}

void RVWReviewMatchingAnswerState::setPlacardToTargetMap(const std::vector<uint64_t>& map) {
    // All or nothing: one unacceptable entry refuses the whole map and the earlier one stays.
    if (acceptsMap(map)) _map = map;
}

uint64_t RVWReviewMatchingAnswerState::targetForPlacard(uint64_t placard) const {
    return _map && placard < _map->size() ? (*_map)[placard] : OBNotFound;
}

uint64_t RVWReviewMatchingAnswerState::placardForTarget(uint64_t target) const {
    if (!_map) return OBNotFound;
    auto it = std::find(_map->begin(), _map->end(), target);
    return it == _map->end() ? OBNotFound : uint64_t(it - _map->begin());
}

void RVWReviewMatchingAnswerState::setTarget_forPlacard(uint64_t target, uint64_t placard) {
    // Both indexes are checked before the map is made or resized, so a refused call cannot turn an
    // absent map into an empty one.
    if (placard == OBNotFound || placard >= _choiceLimit || !acceptsTarget(target)) return;
    if (!_map) _map.emplace();
    // New slots must be filled with OBNotFound; the default 0 would put each of them on target 0.
    if (placard >= _map->size()) _map->resize(placard + 1, OBNotFound);
    // For map {0, 1}, target 0 and placard 1, placard 0 is found and taken off, giving
    // {OBNotFound, 0}. When the target is OBNotFound, the slot found is already unplaced, so
    // clearing it changes nothing.
    const uint64_t lying = placardForTarget(target);
    if (lying == placard) return;
    if (lying != OBNotFound) (*_map)[lying] = OBNotFound;
    (*_map)[placard] = target;
}

uint64_t RVWReviewMatchingAnswerState::numSelectedTargets() const {
    return _map ? uint64_t(std::count_if(_map->begin(), _map->end(), [](uint64_t t) { return t != OBNotFound; })) : 0;
}

std::string RVWReviewMatchingAnswerState::description() const {
    if (!_map) return "<matchAnswer<>>";
    std::string entries;
    for (uint64_t target : *_map) entries += (entries.empty() ? "" : ",") + std::to_string(target);
    return "matchAnswer<<" + entries + ">>";
}

void RVWReviewMatchingAnswerState::encodeWithCoder(OBCoder* coder) {
    RVWReviewAnswerState::encodeWithCoder(coder);
    // An absent map writes no key and reads back as absent, whereas an empty one is written as an
    // empty array.
    if (!_map) return;
    OBArray targets(_map->begin(), _map->end());
    coder->encodeObject_forKey(OBValue(std::move(targets)), RVWReviewAnswerStateChoiceForSourceKey);
}

bool RVWReviewMatchingAnswerState::initWithCoder(OBCoder* coder) {
    if (!RVWReviewAnswerState::initWithCoder(coder)) return false;
    if (!coder->containsValueForKey(RVWReviewAnswerStateChoiceForSourceKey)) return true;
    const OBValue stored = coder->decodeObjectOfClasses_forKey({"OBArray", "OBNumber"}, RVWReviewAnswerStateChoiceForSourceKey);
    // The registered factory uses make(), so a state it builds is checked here against the default
    // 1024, not one question's count.
    if (!stored.isArray() || stored.array().size() > _choiceLimit) return true;
    std::vector<uint64_t> map;
    map.reserve(stored.array().size());
    for (const OBValue& entry : stored.array()) {
        // Non-integers become -1, so one test rejects them along with negatives before the
        // unsigned cast. A stored OBNotFound, 9223372036854775807, still fits int64_t and passes.
        const int64_t target = entry.isInteger() ? entry.longLongValue() : -1;
        if (target < 0 || !acceptsTarget(uint64_t(target))) return true;
        map.push_back(uint64_t(target));
    }
    _map = std::move(map);
    return true;
}

void RVWReviewMatchingAnswerState::obRegister(OBRegistry& r) {
    using C = RVWReviewMatchingAnswerState;
    r.def<C, RVWReviewAnswerState>("RVWReviewMatchingAnswerState")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("OBSecureCoding")
        .property("placardToTargetMap", &C::placardToTargetMap, &C::setPlacardToTargetMap)
        .exposed("targetForPlacard:", &C::targetForPlacard)
        .exposed("placardForTarget:", &C::placardForTarget)
        .exposed("setTarget:forPlacard:", &C::setTarget_forPlacard)
        .exposed("numSelectedTargets", &C::numSelectedTargets)
        .exposed("hasUserSelected", &C::hasUserSelected)
        .exposed("encodeWithCoder:", &C::encodeWithCoder)
        .exposed("initWithCoder:", &C::initWithCoder)
        .classMethod("supportsSecureCoding", &C::supportsSecureCoding);
}
