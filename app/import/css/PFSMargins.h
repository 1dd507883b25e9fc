#pragma once
// The four sides of a margin or padding in points, from a property set's side
// properties and its shorthand: a side's own property wins over the shorthand
// whatever their order; a side given nowhere, or by no length, stays as it was.

#include "app/import/css/PFSPair.h"

#include "platform/core/OBObject.h"

#include <string_view>

class OBRegistry;
class PFSPropertySet;

// The shorthand, then the left, right, top and bottom side properties.
struct PFSMarginPropertyNames {
    std::string_view shorthand, left, right, top, bottom;
};

class PFSMargins : public OBObject {
public:
    static constexpr double kNotGiven = -65536.0;

    // The shorthand's pair for each side that is asked for (null: none).
    static void valuesFromMarginValueList(const PFSValueList& list, const PFSPair** top, const PFSPair** right,
                                          const PFSPair** bottom, const PFSPair** left);
    // Each given side's length goes to its place: it becomes the length when the place is
    // kNotGiven, and is added to it otherwise.
    static void mapMarginStyleProperty(const PFSPropertySet& properties, const PFSMarginPropertyNames& names, double* left,
                                       double* top, double* right, double* bottom, double parentFontSize,
                                       double percentageBasis);
    static void obRegister(OBRegistry&);

private:
    PFSMargins() = default;
};
