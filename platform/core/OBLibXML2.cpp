/*
 * Fills one process-wide table with libxml2's functions by name; the chain of && stops at the
 * first failed lookup, and the parser then stays uninitialised.
 */
#include "platform/core/OBLibXML2.h"

#include "platform/core/OBSharedLibrary.h"

const OBLibXML2& OBLibXML2::shared() {
    static const OBLibXML2 functions = [] {
        static OBSharedLibrary library("libxml2.so.2");
        OBLibXML2 x;
#define OB_LIBXML2_LOAD(name) && library.function("xml" #name, x.name, &x.failure)
        (void)(true OB_LIBXML2_FUNCTIONS(OB_LIBXML2_LOAD));
#undef OB_LIBXML2_LOAD
        if (x.available()) x.InitParser();
        return x;
    }();
    return functions;
}
