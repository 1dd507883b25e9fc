// The engine's errors, their groups, and the handles that ask the user.
#include "app/library/cloudsync/VXCloudSyncError.h"

#include "app/library/cloudsync/VXAlertCloudSyncErrorHandle.h"
#include "app/library/cloudsync/VXBlockCloudSyncErrorHandle.h"
#include "app/library/cloudsync/VXCloudSyncErrorHandler.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/ui/UXAlertController.h"

#include <gtest/gtest.h>

// Each row pins one code to the groups it belongs to, so a code moved to another group fails here
// with its number printed. In these rows, an error that says the accounts changed is also an
// authentication error: -1001, -1003 and -1007 are both, while -1002 and -1004 are authentication
// only.
TEST(VXCloudSyncError, GroupsOfCodes) {
    struct Case {
        int64_t code;
        bool authentication, accountsChanged, recoverable, clamp, missing, cancelled;
    };
    // Recoverable cuts across the other groups: the clamps -2002 and -2004 are recoverable, as are
    // the authentication codes, while -1005, -1006, -2005 and the two cancelled codes are not.
    const Case cases[] = {
        {-1, false, false, true, false, false, false},     {-1001, true, true, true, false, false, false},
        {-1002, true, false, true, false, false, false},   {-1003, true, true, true, false, false, false},
        {-1004, true, false, true, false, false, false},   {-1005, false, false, false, false, false, false},
        {-1006, false, false, false, false, false, false}, {-1007, true, true, true, false, false, false},
        {-2002, false, false, true, true, false, false},   {-2004, false, false, true, true, false, false},
        {-2005, false, false, false, false, false, false}, {-2006, false, false, true, false, false, false},
        {-3001, false, false, true, false, true, false},   {-4001, false, false, false, false, false, true},
        {-4002, false, false, false, false, false, true},  {-5001, false, false, true, false, false, false},
        {-5002, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The transaction is null throughout, so the groups have to follow from the code alone.
        auto e = VXCloudSyncError::cloudSyncErrorWithCode_localizedDescription_transaction(c.code, "x", nullptr);
        EXPECT_EQ(e->isAuthenticationError(), c.authentication) << c.code;
        EXPECT_EQ(e->isAccountsChangedError(), c.accountsChanged) << c.code;
        EXPECT_EQ(e->isRecoverableError(), c.recoverable) << c.code;
        EXPECT_EQ(e->isClampError(), c.clamp) << c.code;
        EXPECT_EQ(e->isTransactionMissingInformationError(), c.missing) << c.code;
        EXPECT_EQ(e->isTransactionCancelledError(), c.cancelled) << c.code;
    }
}

TEST(VXCloudSyncError, RetrySecondsCopiesAndDescription) {
    auto t = VXCloudSyncTransaction::initWithType_domain_URL_keys(1, "d", nullptr, std::nullopt);
    // Zero seconds leaves the key out of the user info altogether, and retrySeconds() then reads
    // 0, so a caller need not tell a missing wait from a wait of zero.
    auto none = VXCloudSyncError::userClampErrorWithTransaction_retrySeconds(t.get(), 0);
    EXPECT_FALSE(none->userInfo().contains(VXCloudSyncRetrySecondsKey));
    EXPECT_EQ(none->retrySeconds(), 0);
    // A fraction of a second has to survive the trip through the user info: 2.5 must not come back
    // as 2.
    auto some = VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(t.get(), 2.5);
    EXPECT_EQ(some->retrySeconds(), 2.5);
    EXPECT_EQ(some->domain(), "VXCloudSyncErrorDomain");
    EXPECT_EQ(some->localizedDescription(), "VXCloudSyncErrorServerClamp");
    auto copy = some->copy();
    // Compared by pointer: the copy refers to the same transaction rather than to a duplicate of
    // it.
    EXPECT_EQ(copy->transaction(), t.get());
    EXPECT_EQ(copy->code(), -2002);
    // An address that differs from run to run stands in the middle of the description, so only its
    // two ends are checked. Below, rfind with position 0 can match only at the very start.
    EXPECT_TRUE(some->description().ends_with("> \"VXCloudSyncErrorServerClamp\"")) << some->description();
    EXPECT_EQ(some->description().rfind("<VXCloudSyncError:", 0), 0u);
}

TEST(VXCloudSyncErrorHandler, GenericHandlesCoverTheAccountErrors) {
    auto handler = VXCloudSyncErrorHandler::initWithGenericHandles();
    // The count goes by code, not by kind of alert: three kinds of alert serve five codes.
    EXPECT_EQ(handler->allHandles().size(), 5u);
    EXPECT_EQ(VXCloudSyncErrorHandler::handleKeyForErrorDomain_code(VXCloudSyncErrorDomain, -1003), "VXCloudSyncErrorDomain|-1003");
    for (int64_t code : {-1001, -1002, -1003, -1004, -1007})
        EXPECT_TRUE(handler->canHandleError(VXCloudSyncError::cloudSyncErrorWithCode_localizedDescription_transaction(code, "", nullptr).get())) << code;
    // The kill switch error is outside the account codes, so it stands for an error without a
    // handle.
    auto unhandled = VXCloudSyncError::killSwitchErrorWithTransaction(nullptr);
    EXPECT_FALSE(handler->canHandleError(unhandled.get()));
    // The flag is checked straight after the call below, which holds only for a block that would
    // run before the call returns.
    bool called = false;
    handler->handleError_withController_completionBlock(unhandled.get(), nullptr, [&](VXCloudSyncErrorHandle*, bool) { called = true; });
    EXPECT_FALSE(called);
}

TEST(VXAlertCloudSyncErrorHandle, TheMismatchMessageNamesBothAccountsOrFallsBack) {
    auto handle = VXCloudSyncErrorHandler::storeAccountMismatchHandle();
    // The strings table has no texts here: the keys are the texts, so the format is the key itself.
    handle->userInfo().set(std::string(kVXCloudSyncErrorHandleUserInfoKey_Message), OBValue("%@ then %@"));
    // The first placeholder takes the previous account and the second the current one. Swapping
    // them would tell the user the opposite of what happened, hence the test on the whole text.
    auto both = VXCloudSyncError::storeAccountMismatchErrorWithPreviousStoreAccountText_currentStoreAccontText_transaction(
        OBValue("old@example.com"), OBValue("new@example.com"), nullptr);
    // With the previous account null the format cannot be filled, so the handle has to use its
    // other message, which names no account.
    auto previousMissing = VXCloudSyncError::storeAccountMismatchErrorWithPreviousStoreAccountText_currentStoreAccontText_transaction(
        OBValue(), OBValue("new@example.com"), nullptr);
    auto block = VXBlockCloudSyncErrorHandle::make();
    // Keep the handle from presenting: answer through a block handle's resolution instead.
    handle->setCompletionBlock({});
    struct Case {
        VXCloudSyncError* error;
        std::string message;
    };
    // One handle takes both errors in turn, so the second round also shows that the message is
    // worked out anew for each error and that the filled text of the first round does not linger.
    // The cases hold bare pointers; the two references above keep the errors alive through the
    // loop.
    for (const Case& c : {Case{both.get(), "old@example.com then new@example.com"}, Case{previousMissing.get(), "Dsid_Bookmark_Sync_Message"}}) {
        // Without an app-info manager there is nothing to present on: the alert is made, not shown.
        handle->handleError_withController(c.error, nullptr);
        // Read only after the error was handled, because the text depends on that error.
        EXPECT_EQ(handle->_message(), c.message);
        // An assertion that stops the test, since the next check goes through this pointer.
        ASSERT_TRUE(handle->alertController());
        EXPECT_EQ(handle->alertController()->message(), c.message);
    }
    EXPECT_EQ(handle->_title(), "Bookmark_Sync_Title");
    EXPECT_EQ(handle->_cancelButtonTitle(), "Bookmark_Sync_Button_DontSync");
    EXPECT_EQ(VXCloudSyncErrorHandler::storeAccountNeedSignInHandle()->_acceptButtonTitle(), "Bookmark_Sync_Authorization_Continue");

    // Both flags start false, so a true accepted proves that the completion ran and also that it
    // was given yes.
    bool ran = false, accepted = false;
    block->setErrorResolutionBlock([&] { ran = true; });
    block->setCompletionBlock([&](VXCloudSyncErrorHandle*, bool yes) { accepted = yes; });
    // A block handle asks nobody: it runs its resolution block and reports acceptance, all before
    // this call returns and without a controller. Both blocks capture locals by reference, so they
    // must not run after the test body ends.
    block->handleError_withController(both.get(), nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(accepted);
}
