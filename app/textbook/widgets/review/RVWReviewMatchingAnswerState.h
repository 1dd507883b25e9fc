#pragma once
// The answer of an image-with-targets question: for each placard, the target
// it lies on, or OBNotFound while it is off every target. Placard i belongs to
// choice i and target i is choice i's region, so placard i is right on target i.

#include "app/textbook/widgets/review/HXWReviewTypes.h"
#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr std::string_view RVWReviewAnswerStateChoiceForSourceKey = "RVWReviewAnswerStateChoiceForSource";

class RVWReviewMatchingAnswerState : public RVWReviewAnswerState {
public:
    static Ref<RVWReviewMatchingAnswerState> make() { return adopt(new RVWReviewMatchingAnswerState()); }
    // A state whose placards and targets are those of a question with that many choices.
    static Ref<RVWReviewMatchingAnswerState> makeWithChoiceCount(uint64_t choiceCount);

    bool hasMap() const noexcept { return _map.has_value(); }
    std::vector<uint64_t> placardToTargetMap() const { return _map.value_or(std::vector<uint64_t>()); }
    // Keeps a copy. A map longer than the choices, or naming a target past them, is refused.
    void setPlacardToTargetMap(const std::vector<uint64_t>& map);
    // How many placards and targets the state may name (the question's choices); the most a question
    // can have until told.
    uint64_t choiceLimit() const noexcept { return _choiceLimit; }

    uint64_t targetForPlacard(uint64_t placard) const;
    // The lowest placard on the target; for OBNotFound, the first unplaced placard.
    uint64_t placardForTarget(uint64_t target) const;
    // A placard or target past the choices is refused, so no index grows the map without bound.
    void setTarget_forPlacard(uint64_t target, uint64_t placard);
    uint64_t numSelectedTargets() const;
    bool hasUserSelected() const override { return numSelectedTargets() > 0; }
    std::string description() const override;

    // Kept as an array of the targets, placard by placard. A stored array that is longer than a question
    // can have choices, or holds anything but targets and OBNotFound, reads as no map.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    RVWReviewMatchingAnswerState() = default;
    bool acceptsTarget(uint64_t target) const noexcept;
    bool acceptsMap(const std::vector<uint64_t>& map) const;

    std::optional<std::vector<uint64_t>> _map;
    uint64_t _choiceLimit = HXWReviewMaximumChoiceCount;
};
