#include "app/shell/root/FLMainViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

bool FLMainViewController::handleURL_sourceApplication_annotation_isLaunch_transaction(OBURL* url, const std::string&, const OBValue&, bool,
                                                                                     OBObject*) {
    return url && false;
}

void FLMainViewController::registerURLRouting(OBRegistry& r) {
    using C = FLMainViewController;
    r.extend<C>().exposed("handleURL:sourceApplication:annotation:isLaunch:transaction:",
                          &C::handleURL_sourceApplication_annotation_isLaunch_transaction);
}
