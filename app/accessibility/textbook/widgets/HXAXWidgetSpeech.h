#pragma once
// What the widget categories say, as plain values: the string keys for a quiz answer's letter and state, a
// question's result, the review and step buttons, and the page a page-dot control moves to. The categories
// read their targets and look the keys up; nothing here touches the runtime.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HXAXWidgetSpeech {

// "a" to "f" for the answers at 0 to 5; none past them.
std::string_view answerLetterKey(uint64_t index);
// A text or image answer's state: 1 correct, 2 incorrect; none otherwise.
std::string_view answerStateKey(int64_t state);
// A checked question: 3 incorrect, 4 partially correct, 5 missing answers, 6 correct; none otherwise.
std::string_view questionStateKey(int64_t state);
// The review widget's buttons by tag (0 previous, 1 next, 2 check) and the check button's state.
std::string_view reviewButtonKey(uint64_t tag, uint64_t checkState);
// The step transport's first, previous and next buttons.
std::string_view transportButtonKey(uint64_t tag);

// The page a page-dot control selects when asked for `wanted` (one past or before the current): the last page
// for anything past it, none for a page before the first, for the current one and when there are no pages.
std::optional<uint64_t> pageToSelect(uint64_t current, uint64_t count, int64_t wanted);
// The page one step after (or before) the current one, as above; with no current page among them, a step
// forward goes to the first.
std::optional<uint64_t> pageForStep(uint64_t current, uint64_t count, bool forward);

// A position counted from 1 for speaking, saturating instead of wrapping.
uint64_t spokenPosition(uint64_t index);

// The parts that are not empty, joined with ", ".
std::string joined(const std::vector<std::string>& parts);
// Two texts of one thing (an author's description and a caption, an answer's description and text): the first
// alone when they are equal, else both joined.
std::string joinedUnlessEqual(const std::string& first, const std::string& second);

}  // namespace HXAXWidgetSpeech
