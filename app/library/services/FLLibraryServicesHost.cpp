/*
 * Passes a host's sign-in request to the app's shared requester, moving the completion along with
 * it.
 */
#include "FLLibraryServicesHost.h"

#include "FLAuthenticationAlertRequest.h"

void FLLibraryServicesHost::requestAuthenticationPolitely_completion(bool politely, AuthenticationCompletion completion) {
    FLAuthenticationAlertRequest::sharedRequester()->requestAuthenticationPolitely_completion(politely, std::move(completion));
}
