#pragma once
// Who finds the books of a series for the cover cache, and the resolver of their covers.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <vector>

class FLSeriesCoverResolving {
public:
    virtual ~FLSeriesCoverResolving() = default;
    // The resolver of the books' covers (an object adopting FLBookCoverResolving).
    virtual Ref<OBObject> bookResolver() = 0;
    // "withBooksInSeries:performBlockAsync:": the series' books (objects adopting FLBookCoverInfo), stack order.
    virtual void withBooksInSeries_performBlockAsync(const std::string& seriesID,
                                                     std::function<void(std::vector<Ref<OBObject>>)> block) = 0;
};
