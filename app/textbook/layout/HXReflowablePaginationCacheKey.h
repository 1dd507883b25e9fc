#pragma once
// What the pagination cache keys its results by: a copyable, archivable key that
// names the presentation type (size fixed) its results were laid out for.

#include "platform/core/OBObject.h"

class HXPresentationType;

class HXReflowablePaginationCacheKey {
public:
    virtual ~HXReflowablePaginationCacheKey() = default;
    virtual HXPresentationType* presentationType() const = 0;  // "presentationType"
};
