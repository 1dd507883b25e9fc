#pragma once
// A gradient: colours at locations from 0 to 1, drawn by a context along a
// line or between two circles.

#include "platform/core/OBObject.h"
#include "platform/draw/GFColor.h"

#include <cstdint>
#include <vector>

class OBRegistry;

// Drawing options, combined as bits in the platform's numbering.
enum GFGradientDrawingOptions : uint32_t {
    GFGradientDrawsBeforeStartLocation = 1u << 0,
    GFGradientDrawsAfterEndLocation = 1u << 1,
};

class GFGradient : public OBObject {
public:
    struct Stop {
        GFFloat location;
        GFRGBA color;
    };

    // Locations spread evenly from 0 to 1 when none are given; null when there
    // are no colours or the counts differ.
    static Ref<GFGradient> makeWithColors(const std::vector<Ref<GFColor>>& colors,
                                          const std::vector<GFFloat>& locations = {});

    const std::vector<Stop>& stops() const noexcept { return _stops; }

    static void obRegister(OBRegistry&);

private:
    explicit GFGradient(std::vector<Stop> stops) : _stops(std::move(stops)) {}
    std::vector<Stop> _stops;
};
