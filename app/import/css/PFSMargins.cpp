/*
 * Works out the four margins of an element in points from its style properties. For each side the
 * property set offers either the side's own value or the shorthand, which is first spread over the
 * four sides. The value is converted to a length and added to what the caller's variable already
 * holds, so repeated calls add up.
 */
#include "app/import/css/PFSMargins.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/css/PFSUtilities.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <array>

OB_REGISTERS(PFSMargins);

// Three values a, b, c give top a, right b, bottom c and left b. An empty list sets each side to
// null, and a null out pointer is skipped.
void PFSMargins::valuesFromMarginValueList(const PFSValueList& list, const PFSPair** top, const PFSPair** right,
                                           const PFSPair** bottom, const PFSPair** left) {
    // By the list's length: which element each side takes (top, right, bottom, left).
    static constexpr std::array<std::array<size_t, 4>, 5> kSides{{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}}};
    const size_t n = list.size();
    // Five or more values fall back to row 0, where every side takes the first element.
    const std::array<size_t, 4>& from = kSides[n < 5 ? n : 0];
    const std::array<const PFSPair**, 4> out{top, right, bottom, left};
    for (size_t i = 0; i < 4; ++i)
        if (out[i]) *out[i] = n ? list[from[i]].get() : nullptr;
}

void PFSMargins::mapMarginStyleProperty(const PFSPropertySet& properties, const PFSMarginPropertyNames& names, double* left,
                                        double* top, double* right, double* bottom, double parentFontSize,
                                        double percentageBasis) {
    const struct {
        std::string_view name;
        double* place;
        int side;  // 0 top, 1 right, 2 bottom, 3 left
    } sides[] = {{names.top, top, 0}, {names.right, right, 1}, {names.bottom, bottom, 2}, {names.left, left, 3}};
    for (const auto& s : sides) {
        size_t index = 0;
        // The index tells which candidate was found: 0 for the side's own name, otherwise the
        // shorthand.
        const PFSValueListRef* values = properties.firstValueFromCandidatePropertyNames_selectedIndex({s.name, names.shorthand}, &index);
        if (!values || (*values)->empty() || !s.place) continue;
        const PFSPair* pair = nullptr;
        if (index == 0) {
            // Of several values given for a single side, the last one counts.
            pair = (*values)->back().get();
        } else {
            std::array<const PFSPair*, 4> expanded{};
            valuesFromMarginValueList(**values, &expanded[0], &expanded[1], &expanded[2], &expanded[3]);
            pair = expanded[size_t(s.side)];
        }
        if (!pair) continue;
        const double length = PFSUtilities::htmlValueToPointLength_parentFontSize_percentageBasis(*pair, parentFontSize, percentageBasis);
        // A length that cannot be given leaves the side untouched. Otherwise a place still at
        // kNotGiven takes the length and any other is added to, so 10 followed by 5 gives 15;
        // callers must therefore set their variables before the first call.
        if (length == kNotGiven) continue;
        *s.place = *s.place == kNotGiven ? length : *s.place + length;
    }
}

void PFSMargins::obRegister(OBRegistry& r) { r.def<PFSMargins, OBObject>("PFSMargins").factory(nullptr); }
