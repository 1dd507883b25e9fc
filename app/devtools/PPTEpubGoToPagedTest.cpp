/*
 * Reuses the parent's switch and measurement; the constructor only replaces the scrolled target
 * the parent's constructor has just set.
 */
#include "app/devtools/PPTEpubGoToPagedTest.h"

#include "app/devtools/DXTestDriver.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PPTEpubGoToPagedTest);

PPTEpubGoToPagedTest::PPTEpubGoToPagedTest() { setTargetLayout(std::string(kDXTestDriverEpubLayoutPaged)); }

void PPTEpubGoToPagedTest::obRegister(OBRegistry& r) { r.def<PPTEpubGoToPagedTest, PPTEpubGoToScrolledTest>("PPTEpubGoToPagedTest"); }
