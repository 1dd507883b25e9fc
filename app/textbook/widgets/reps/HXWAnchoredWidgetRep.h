#pragma once
// The rep of a widget inline in body text. Controls in its stack that look for
// their control host through the canvas's ancestor search reach the wrapped
// widget's rep.

#include "app/textbook/widgets/reps/HXContainerRep.h"

#include <string>

class HXWAnchoredWidgetRep : public HXContainerRep {
public:
    // "_controlHostRep": the canvas's rep for the wrapped widget's layout, when it hosts controls.
    RVDRep* _controlHostRep() const;
    // "delegateConformingToProtocol:forRep:": the control host rep for "HXWControlHosting", else none.
    OBObject* delegateConformingToProtocol_forRep(const std::string& protocol, OBObject* rep) const;
    static void obRegister(OBRegistry&);

private:
    HXWAnchoredWidgetRep() = default;
};
