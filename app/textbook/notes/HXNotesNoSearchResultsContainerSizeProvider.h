#pragma once
// "HXNotesNoSearchResultsContainerSizeProvider": who decides the intrinsic size of a no-results panel's part.

#include "platform/draw/GFGeometry.h"

class HXNotesNoSearchResultContainerView;

class HXNotesNoSearchResultsContainerSizeProvider {
public:
    virtual ~HXNotesNoSearchResultsContainerSizeProvider() = default;
    virtual GFSize sizeForContainerView(HXNotesNoSearchResultContainerView*) = 0;
};
