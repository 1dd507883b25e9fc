#pragma once
// The textbook's margin-note marker controller: the annotation views' own, under
// the textbook's name, so pages and texts own one the runtime reports as theirs.

#include "app/reader/annotations/views/DXMarginNotesController.h"

class OBRegistry;

class HXMarginNotesController : public DXMarginNotesController {
public:
    static Ref<HXMarginNotesController> make();
    ~HXMarginNotesController() override;

    static void obRegister(OBRegistry&);

private:
    HXMarginNotesController();
};
