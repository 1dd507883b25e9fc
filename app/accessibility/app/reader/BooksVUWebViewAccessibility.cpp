// The store UI's page web view: installed only so that its target is known to
// exist (the web content wrapper tells store pages by it).
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterBooksVUWebViewAccessibility);

void obRegisterBooksVUWebViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("BooksVUWebViewAccessibility", "VUWebView");
    (void)d;
}
