/*
 * Builds the resume point passed from one target's layout to the next, and lets its holder shut it
 * down through a flag that stays set.
 */
#include "RVWPLayoutState.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTopicNumberHints.h"

OB_REGISTERS(RVWPLayoutState);

Ref<RVWPLayoutState> RVWPLayoutState::makeWithCharIndex_previousWidowIndex_topicNumbers(
    uint64_t charIndex, uint64_t previousWidowIndex, RVWPTopicNumberHints* topicNumbers) {
    Ref<RVWPLayoutState> state = adopt(new RVWPLayoutState());
    state->_charIndex = charIndex;
    state->_previousWidowIndex = previousWidowIndex;
    // Copied, so later changes to the caller's numbering don't reach this state; null stays null.
    state->_topicNumbers = topicNumbers ? topicNumbers->copy() : nullptr;
    return state;
}

RVWPLayoutState::~RVWPLayoutState() = default;

void RVWPLayoutState::destroy() {
    // The character index stays readable afterwards; only the numbering is released.
    _destroyed = true;
    _topicNumbers = nullptr;
}

void RVWPLayoutState::obRegister(OBRegistry& r) {
    r.def<RVWPLayoutState, OBObject>("RVWPLayoutState").exposed("charIndex", &RVWPLayoutState::charIndex);
}
