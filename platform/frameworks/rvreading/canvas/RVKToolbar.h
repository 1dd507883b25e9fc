#pragma once
// The engine's toolbar: the toolkit's bar, under its own class so the buttons
// standing on it can be told apart from those of other bars (the screen reader
// names an engine's "new" button by the document it adds).

#include "platform/ui/UXToolbar.h"

class RVKToolbar : public UXToolbar {
public:
    RVKToolbar() = default;

    static void obRegister(OBRegistry&);
};
