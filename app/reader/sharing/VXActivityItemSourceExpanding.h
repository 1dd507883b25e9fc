#pragma once
// An item that stands for the item sources it returns (which may stand for more).

#include "platform/core/OBValue.h"

class VXActivityItemSourceExpanding {
public:
    virtual ~VXActivityItemSourceExpanding() = default;
    // "expandedItemProviders"
    virtual OBArray expandedItemProviders() = 0;
};
