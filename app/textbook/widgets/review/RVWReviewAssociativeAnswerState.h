#pragma once
// An answer kept per target: for each target index, the object holding the
// choices given for it. No question type makes one yet; stored ones still read.

#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include "platform/core/OBValue.h"

#include <map>
#include <optional>

inline constexpr std::string_view RVWReviewAnswerStateChoicesForTargetKey = "RVWReviewAnswerStateChoicesForTarget";

class RVWReviewAssociativeAnswerState : public RVWReviewAnswerState {
public:
    static Ref<RVWReviewAssociativeAnswerState> make() { return adopt(new RVWReviewAssociativeAnswerState()); }

    // Null for a target with none; the empty map is made on first use.
    OBValue choicesForTargetIndex(uint64_t target);
    // A target past the most a question can have is refused.
    void setChoices_forTargetIndex(OBValue choices, uint64_t target);
    uint64_t targetCount() const noexcept { return _map ? _map->size() : 0; }

    // Kept as a dictionary keyed by the targets' decimal numbers; a stored map with other keys, or more
    // targets than a question can have, reads as none.
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    RVWReviewAssociativeAnswerState() = default;
    std::map<uint64_t, OBValue>& map();
    std::optional<std::map<uint64_t, OBValue>> _map;
};
