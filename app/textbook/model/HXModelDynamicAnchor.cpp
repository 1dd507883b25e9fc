/*
 * Turns the two XPointer texts of a package link into an anchor. Each text is checked for its
 * prefix and closing parenthesis, split at commas into exactly five fields, and its last three
 * fields are read as numbers. Form is strict but numbers are lenient: a wrong field count refuses
 * the point, while a field that is no number reads as 0.
 */
#include "HXModelDynamicAnchor.h"

#include "platform/core/OBRegistry.h"

#include <cctype>
#include <vector>

OB_REGISTERS(HXModelDynamicAnchor);

namespace {

constexpr std::string_view kPrefix = "xpointer(";

// A number as the package writes it: leading blanks and a sign allowed, digits up to the
// first other character; anything else reads as 0. A negative reads as 0 (no position is
// negative) and a number too big saturates at the not-found index.
uint64_t readNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Takes at most one sign, so "-3" is remembered as negative and its digits are still read; the
    // result becomes 0 at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const uint64_t digit = uint64_t(text[i] - '0');
        // Tests before multiplying, so value * 10 + digit never passes OBNotFound or wraps. With a
        // limit of 25 and digit 7, (25 - 7) / 10 is 1: value 1 gives 17 and fits, value 2 would
        // give 27 and saturates.
        if (value > (OBNotFound - digit) / 10) {
            value = OBNotFound;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? 0 : value;
}

std::vector<std::string_view> splitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // Empty fields are kept: "sec2,,0" gives "sec2", "" and "0", and empty text gives one
        // empty field. The parts are views into the given text and must not outlive it.
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

std::optional<HXModelDynamicAnchor::Point> HXModelDynamicAnchor::pointFromXPointer(std::string_view xpointer) {
    // The text needs at least ten characters, nine for the prefix and one for the parenthesis, so
    // the subtraction below cannot wrap.
    if (xpointer.size() < kPrefix.size() + 1 || !xpointer.starts_with(kPrefix) || !xpointer.ends_with(')')) return {};
    const auto parts = splitAtCommas(xpointer.substr(kPrefix.size(), xpointer.size() - kPrefix.size() - 1));
    if (parts.size() != 5) return {};
    // The id and pattern are copied, so the point does not depend on the caller's text.
    return Point{std::string(parts[0]), std::string(parts[1]), readNumber(parts[2]),
                 OBRange{readNumber(parts[3]), readNumber(parts[4])}};
}

Ref<HXModelDynamicAnchor> HXModelDynamicAnchor::makeWithContentNode_start_end(HXModelContentNode* node, Point start,
                                                                              Point end) {
    return adopt(new HXModelDynamicAnchor(node, std::move(start), std::move(end)));
}

Ref<HXModelDynamicAnchor> HXModelDynamicAnchor::makeWithContentNode_startXPointer_endXPointer(HXModelContentNode* node,
                                                                                             std::string_view start,
                                                                                             std::string_view end) {
    auto first = pointFromXPointer(start);
    auto second = pointFromXPointer(end);
    if (!first || !second) return {};
    return makeWithContentNode_start_end(node, std::move(*first), std::move(*second));
}

void HXModelDynamicAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelDynamicAnchor, HXModelBoundAnchor>("HXModelDynamicAnchor")
        .exposed("startElementId", &HXModelDynamicAnchor::startElementId)
        .exposed("startPattern", &HXModelDynamicAnchor::startPattern)
        .exposed("startOccurrence", &HXModelDynamicAnchor::startOccurrence)
        .exposed("startRange", &HXModelDynamicAnchor::startRange)
        .exposed("endElementId", &HXModelDynamicAnchor::endElementId)
        .exposed("endPattern", &HXModelDynamicAnchor::endPattern)
        .exposed("endOccurrence", &HXModelDynamicAnchor::endOccurrence)
        .exposed("endRange", &HXModelDynamicAnchor::endRange);
}
