/*
 * Hands the read to the shared PFEIHtmlDocument and returns its result, or false for a null state.
 */
#include "app/import/epub/PFEIContentDocument.h"

#include "app/import/epub/PFEIHtmlDocument.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFEIContentDocument);

bool PFEIContentDocument::readWithState(PFXXmlStreamReaderState* state) {
    return state && PFEIHtmlDocument::shared()->readWithState(state);
}

// The class is registered without a factory; an argument of another class becomes null in the cast
// and the call returns false.
void PFEIContentDocument::obRegister(OBRegistry& r) {
    r.def<PFEIContentDocument, OBObject>("PFEIContentDocument")
        .factory(nullptr)
        .classMethod("readWithState:", +[](OBObject* state) {
            return readWithState(dynamic_cast<PFXXmlStreamReaderState*>(state));
        });
}
