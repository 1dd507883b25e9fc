#pragma once
// The rep of one chunk of a flow page's body text: a body rep, recognised by
// its class (pictures in flow and their groups ask).

#include "app/textbook/layout/reps/HXBodyRep.h"

class OBRegistry;

class HXFlowBodyRep : public HXBodyRep {
public:
    static Ref<HXFlowBodyRep> make();

    static void obRegister(OBRegistry&);

private:
    HXFlowBodyRep() = default;
};
