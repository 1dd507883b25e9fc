/*
 * Publishes a highlight line's geometry and flags to the runtime by name, each as a getter and a
 * setter, with a factory for making instances.
 */
#include "HXHighlightLine.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXHighlightLine);

void HXHighlightLine::obRegister(OBRegistry& r) {
    // The layer is the exception: only its getter is registered, so setContentLayer is reached
    // from C++ alone. Names ending in a colon take one argument, and the colon is part of the
    // name.
    r.def<HXHighlightLine, OBObject>("HXHighlightLine")
        .factory([] { return Ref<OBObject>(HXHighlightLine::make()); })
        .exposed("contentLayer", &HXHighlightLine::contentLayer)
        .exposed("fullLineRect", &HXHighlightLine::fullLineRect)
        .exposed("setFullLineRect:", &HXHighlightLine::setFullLineRect)
        .exposed("currentLineRect", &HXHighlightLine::currentLineRect)
        .exposed("setCurrentLineRect:", &HXHighlightLine::setCurrentLineRect)
        .exposed("baseline", &HXHighlightLine::baseline)
        .exposed("setBaseline:", &HXHighlightLine::setBaseline)
        .exposed("underlineOffset", &HXHighlightLine::underlineOffset)
        .exposed("setUnderlineOffset:", &HXHighlightLine::setUnderlineOffset)
        .exposed("includesCapSpace", &HXHighlightLine::includesCapSpace)
        .exposed("setIncludesCapSpace:", &HXHighlightLine::setIncludesCapSpace);
}
