#pragma once
// Objects of the document's model tree. A model that has children answers
// "childModelObjects"; the document model enumerator walks them.

#include "platform/core/OBObject.h"

#include <vector>

class RVKModel {
public:
    virtual ~RVKModel() = default;
    virtual std::vector<Ref<OBObject>> childModelObjects() const { return {}; }
};
