#pragma once
// The book list's table: in multi-select editing an unselected row's circle is the toolkit's own,
// tinted with the table's colour. The tinted circle is drawn once per process and shared by every
// tinted table; a table given a different colour drops it, and the next table that asks draws it
// again in its own colour.

#include "platform/ui/UXTableView.h"

class UXColor;

class FLTintedTableView : public UXTableView {
public:
    static Ref<FLTintedTableView> make(GFRect frame) { return makeWithFrame<FLTintedTableView>(frame); }

    const Ref<UXColor>& multiselectNotCheckmarkColor() const noexcept { return _multiselectNotCheckmarkColor; }
    void setMultiselectNotCheckmarkColor(Ref<UXColor> color);

    static void obRegister(OBRegistry&);

private:
    Ref<UXImage> impl_multiselectNotCheckmarkImage();

    Ref<UXColor> _multiselectNotCheckmarkColor;
};
