#pragma once
// "HXFloatingHeaderControllerProtocol": what the floating header controller asks of the table's owner: how many
// headers, and for each its layer, the first row of its section and the section's row count.

#include <cstdint>

class HXFloatingHeaderController;
class UXLayer;

class HXFloatingHeaderControllerProtocol {
public:
    virtual ~HXFloatingHeaderControllerProtocol() = default;
    // "numberOfFloatingHeaders:"
    virtual uint64_t numberOfFloatingHeaders(HXFloatingHeaderController* controller) = 0;
    // "layerForFloatingHeaderAtIndex:forController:"
    virtual UXLayer* layerForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController* controller) = 0;
    // "rowNumberForFloatingHeaderAtIndex:forController:"
    virtual uint64_t rowNumberForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController* controller) = 0;
    // "numberOfRowsForFloatingHeaderAtIndex:forController:"
    virtual uint64_t numberOfRowsForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController* controller) = 0;
};
