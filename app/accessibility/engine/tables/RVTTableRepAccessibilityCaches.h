#pragma once
// The element lists one table rep keeps for the screen reader, held in the
// rep's associated storage: the cells flat and by row, the index and whole
// column or row elements, the list last answered and the shared header texts.
#include "platform/core/OBObject.h"

#include <vector>

class RVTTableRepAccessibilityCaches : public OBObject {
public:
    static Ref<RVTTableRepAccessibilityCaches> make() { return adopt(new RVTTableRepAccessibilityCaches()); }

    std::vector<Ref<OBObject>> cells;                    // row-major
    std::vector<std::vector<Ref<OBObject>>> cellsByRow;  // [row][column]
    std::vector<Ref<OBObject>> columnIndexElements, rowIndexElements, columnElements, rowElements;
    std::vector<Ref<OBObject>> containerElements;
    bool containerElementsValid = false;
    std::vector<Ref<OBObject>> headerElements;

    static void obRegister(OBRegistry&);

private:
    RVTTableRepAccessibilityCaches() = default;
};
