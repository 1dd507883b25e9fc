#pragma once
// The data provider of store requests that speak the store's protocol: the
// body is a property list, and a dictionary answer is processed before it
// becomes the output. The base processing presents a server dialog (under
// kVIDialogKey) and fails with the server's customer message when the answer
// carries one (VIErrorDomain VIErrorServerFailure). The provider also keeps
// what the request reads after processing: the error handler's response type
// and the redirect address, and the account the request ran as.
//
// An answer that asks for a sign-in (failure type 2034 with a dialog) is
// handed to the daemon's server authentication operation, found by name, through
// `_runServerAuthenticationOperation:error:`; without that class (outside the
// daemon) its dialog is presented as any other.
//
// `processDictionary:error:`, `_presentDialog:` and
// `_runServerAuthenticationOperation:error:` are override points.

#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIPropertyListDataProvider.h"

#include <mutex>

class OBOperation;
class OBRegistry;
class VIDialog;
class VIOperation;

inline constexpr int64_t VIErrorServerFailure = 102;
inline constexpr std::string_view kVIFailureTypeKey = "failureType";
// The failure type of an answer that wants the user signed in first.
inline constexpr int64_t VIFailureTypeServerAuthenticationRequired = 2034;
// The authentication context's keys (a dictionary, as the daemon reads requests).
inline constexpr std::string_view kVIAuthenticationContextRequiredUniqueIdentifierKey = "requiredUniqueIdentifier";
inline constexpr std::string_view kVIAuthenticationContextDisplaysOnLockScreenKey = "displaysOnLockScreen";
// No error handler answered; one answered to send the request to the redirect URL.
inline constexpr int64_t VIErrorHandlerResponseTypeNone = -1;
inline constexpr int64_t kVIErrorHandlerResponseTypeRedirect = 1;

class VIProtocolDataProvider : public VIPropertyListDataProvider {
public:
    static Ref<VIProtocolDataProvider> make() { return adopt(new VIProtocolDataProvider()); }

    bool processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError);
    void _presentDialog(VIDialog* dialog);
    // Presents the dictionary's dialog when dialogs are processed; true.
    bool processDialogFromDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError);
    bool _runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError);
    // Runs an operation to its end on the calling thread (the request's); its success, and its error.
    bool runSubOperation_error(OBOperation* operation, Ref<OBError>* outError);

    bool shouldProcessProtocol() const;
    void setShouldProcessProtocol(bool process);
    bool shouldProcessDialogs() const;
    void setShouldProcessDialogs(bool process);
    int64_t errorHandlerResponseType() const;
    void setErrorHandlerResponseType(int64_t type);
    Ref<OBURL> redirectURL() const;
    void setRedirectURL(OBURL* url);
    OBValue authenticatedAccountDSID() const;
    void setAuthenticatedAccountDSID(OBValue dsid);
    OBValue authenticationContext() const;
    void setAuthenticationContext(OBValue context);
    // Read from the authentication context.
    bool displaysOnLockScreen() const;
    OBValue requiredUniqueIdentifier() const;

    static void obRegister(OBRegistry&);

protected:
    VIProtocolDataProvider() = default;
    OBValue decode(const OBData& data, Ref<OBError>* outError) override;
    bool impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError);
    void impl__presentDialog(VIDialog* dialog);
    bool impl__runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError);

private:
    // The daemon's sign-in operation for an answer asking for one, with the request's context; none
    // outside the daemon or for other answers.
    Ref<VIOperation> newServerAuthenticationOperation(const OBDictionary& dictionary) const;
    OBValue contextValue(std::string_view key) const;

    mutable std::mutex _lock;
    bool _shouldProcessProtocol = true;
    bool _shouldProcessDialogs = true;
    int64_t _errorHandlerResponseType = VIErrorHandlerResponseTypeNone;
    Ref<OBURL> _redirectURL;
    OBValue _authenticatedAccountDSID;
    OBValue _authenticationContext;
};
