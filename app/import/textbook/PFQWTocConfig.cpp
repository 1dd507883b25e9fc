/*
 * Hands a reader state to the one shared contents-page document inside a timing scope that closes
 * when the read returns, and exposes the same call to the runtime, where the untyped state is cast
 * first.
 */
#include "app/import/textbook/PFQWTocConfig.h"

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/textbook/PFQWTocConfigHtmlDocument.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"

OB_REGISTERS(PFQWTocConfig);

bool PFQWTocConfig::readWithState(PFXXmlStreamReaderState* state) {
    RVUPerformanceTest::Scoped timed("RarozAro:TocConfig");
    return PFQWTocConfigHtmlDocument::shared()->readWithState(state);
}

void PFQWTocConfig::obRegister(OBRegistry& r) {
    r.def<PFQWTocConfig, OBObject>("PFQWTocConfig")
        .factory(nullptr)
        .classMethod("readWithState:", +[](OBObject* state) { return readWithState(dynamic_cast<PFXXmlStreamReaderState*>(state)); });
}
