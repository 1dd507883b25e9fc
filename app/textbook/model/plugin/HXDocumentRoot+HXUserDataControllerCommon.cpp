/*
 * Saves the document root's pending user data by sending save: to its moc, and offers this as a
 * method on the root class. A failed save is reported as an assertion and not returned to the
 * caller.
 */
#include "HXDocumentRoot+HXUserDataControllerCommon.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS_FN(hxRegisterRootUserDataCommon);

void commitUserDataChanges(HXDocumentRoot* root) {
    static const OBSel saveSel = obSel("save:");
    Ref<OBObject> moc = root ? root->moc() : nullptr;
    if (!moc || !obRespondsToSelector(moc.get(), saveSel)) return;
    Ref<OBError> error;
    // Either sign counts as failure: a false result, or an error set despite a true one.
    if (!obSend<bool>(moc.get(), saveSel, &error) || error)
        RVU_ASSERT_FAILURE("-[HXDocumentRoot(HXUserDataControllerCommon) commitUserDataChanges]", "Error saving user data:%@",
                           error ? error->description() : std::string("(null)"));
}

void hxRegisterRootUserDataCommon(OBRegistry& r) {
    r.extend<HXDocumentRoot>().method("commitUserDataChanges", std::function<void(OBObject*)>([](OBObject* self) {
        // A self of another type casts to null, which commitUserDataChanges ignores.
        commitUserDataChanges(dynamic_cast<HXDocumentRoot*>(self));
    }));
}
