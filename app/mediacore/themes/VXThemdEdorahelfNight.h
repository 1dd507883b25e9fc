#pragma once
// The library's night look: dark shelves with a faint top gradient, light texts.
#include "app/mediacore/themes/VXThemdEdorahelf.h"

class VXThemdEdorahelfNight : public VXThemdEdorahelf {
public:
    VXThemdEdorahelfNight();
    static void obRegister(OBRegistry&);

private:
    bool impl_isNight() const { return true; }
};
