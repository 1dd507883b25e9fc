#pragma once
// Several results of one element in order (an `svg` with two drawables, a text
// box with its shapes): what the readers and the placement take for an array result.

#include "platform/core/OBObject.h"

#include <vector>

class PFXResultArray : public OBObject {
public:
    static Ref<PFXResultArray> make(std::vector<Ref<OBObject>> items) {
        Ref<PFXResultArray> made = adopt(new PFXResultArray());
        made->items = std::move(items);
        return made;
    }
    std::vector<Ref<OBObject>> items;

private:
    PFXResultArray() = default;
};
