/*
 * Pure functions that choose what the widget categories say and which page a step leads to. The
 * key functions turn numeric tags and states into names of localized strings, and an empty result
 * means there is nothing to say for that number. The page functions return no value when the page
 * would not change, with pageForStep working out the wanted page and pageToSelect deciding whether
 * it counts. The rest turn indexes into spoken positions and join phrases.
 */
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"

#include <array>
#include <limits>

namespace HXAXWidgetSpeech {

std::string_view answerLetterKey(uint64_t index) {
    static constexpr std::array<std::string_view, 6> keys = {
        "widgets.review.question.option.letter.a", "widgets.review.question.option.letter.b",
        "widgets.review.question.option.letter.c", "widgets.review.question.option.letter.d",
        "widgets.review.question.option.letter.e", "widgets.review.question.option.letter.f"};
    // Index 5 gives the key for f; 6 and above give an empty key instead of reading past the
    // array.
    return index < keys.size() ? keys[index] : std::string_view();
}

std::string_view answerStateKey(int64_t state) {
    switch (state) {
    case 1: return "review.answer.correct";
    case 2: return "review.answer.incorrect";
    default: return {};
    }
}

// These numbers are not those of answerStateKey: incorrect is 3 here and 2 there, so the two must
// not be swapped.
std::string_view questionStateKey(int64_t state) {
    switch (state) {
    case 3: return "widgets.review.answer.incorrect";
    case 4: return "widgets.review.answer.partially.correct";
    case 5: return "widgets.review.answer.missing.answers";
    case 6: return "widgets.review.answer.correct";
    default: return {};
    }
}

// The check state matters only for tag 2; the previous and next buttons ignore it.
std::string_view reviewButtonKey(uint64_t tag, uint64_t checkState) {
    if (tag == 0) return "widgets.review.previous.description";
    if (tag == 1) return "widgets.review.next.description";
    if (tag != 2) return {};
    switch (checkState) {
    case 0: return "widgets.review.check.description";
    case 1: return "widgets.review.tryagain.description";
    case 2: return "widgets.review.clear.description";
    case 3: return "widgets.review.start.description";
    default: return {};
    }
}

std::string_view transportButtonKey(uint64_t tag) {
    switch (tag) {
    case 0: return "widgets.showdeck.gotofirststep";
    case 1: return "widgets.showdeck.gotopreviousstep";
    case 2: return "widgets.showdeck.gotonextstep";
    default: return {};
    }
}

// Too high a page is pulled back to the last one, while a negative one is refused. With 5 pages,
// wanted 9 gives 4, or no value if 4 is already current.
std::optional<uint64_t> pageToSelect(uint64_t current, uint64_t count, int64_t wanted) {
    // Both tests must come first: count - 1 would wrap round for 0, and a negative page would turn
    // into a huge unsigned one.
    if (count == 0 || wanted < 0) return std::nullopt;
    const uint64_t page = uint64_t(wanted) >= count - 1 ? count - 1 : uint64_t(wanted);
    if (page == current) return std::nullopt;
    return page;
}

// With 5 pages, forward from 2 gives 3. Forward from 4 asks for 5, is pulled back to 4 and gives
// no value; back from 0 asks for -1 and gives none either.
std::optional<uint64_t> pageForStep(uint64_t current, uint64_t count, bool forward) {
    // Dots with no current page (or one past them) start from before the first.
    if (current >= count) return forward && count ? std::optional<uint64_t>(0) : std::nullopt;
    // Capped before the cast, and not raised at the cap, so neither the conversion nor the
    // addition can overflow a signed 64-bit number.
    constexpr uint64_t top = uint64_t(std::numeric_limits<int64_t>::max());
    const int64_t at = int64_t(current > top ? top : current);
    return pageToSelect(current, count, forward ? (at == int64_t(top) ? at : at + 1) : at - 1);
}

// Index 0 is spoken as 1; the largest value is returned unchanged because adding 1 would wrap it
// to 0.
uint64_t spokenPosition(uint64_t index) { return index == std::numeric_limits<uint64_t>::max() ? index : index + 1; }

// Empty parts leave no stray comma: "a", "" and "b" give "a, b".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// Equal phrases are spoken once; if just one of the two is empty, the other is returned alone.
std::string joinedUnlessEqual(const std::string& first, const std::string& second) {
    return first == second ? first : joined({first, second});
}

}  // namespace HXAXWidgetSpeech
