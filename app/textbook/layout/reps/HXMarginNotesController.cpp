/*
 * Gives the textbook's marker controller its construction and its runtime registration, with a
 * factory that goes through the same make() as C++ callers, so both routes yield the same kind of
 * object.
 */
#include "HXMarginNotesController.h"

#include "app/reader/annotations/views/DXMarginNote.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationMarker.h"

OB_REGISTERS(HXMarginNotesController);

// Out of line: the base's marker entries are complete only here.
HXMarginNotesController::HXMarginNotesController() = default;
HXMarginNotesController::~HXMarginNotesController() = default;
Ref<HXMarginNotesController> HXMarginNotesController::make() { return adopt(new HXMarginNotesController()); }

void HXMarginNotesController::obRegister(OBRegistry& r) {
    r.def<HXMarginNotesController, DXMarginNotesController>("HXMarginNotesController")
        .factory([] { return Ref<OBObject>(HXMarginNotesController::make()); });
}
