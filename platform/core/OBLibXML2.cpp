#include "platform/core/OBLibXML2.h"

const OBLibXML2& OBLibXML2::shared() {
    static const OBLibXML2 functions = [] {
        OBLibXML2 x{OBLibXML2Functions::load()};
        if (x.available()) x.InitParser();
        return x;
    }();
    return functions;
}
