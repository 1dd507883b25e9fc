#pragma once
// The claim's response parser. A claim answer that asks for a sign-in (a
// dialog of kind "authenticate") runs the server-driven sign-in; when its
// outcome or the chosen button redirects the claim, the provider keeps the URL
// for the claim to be sent again there.

#include "platform/core/OBURL.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

#include <mutex>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view GratisClaimSignInDialogKind = "authenticate";
inline constexpr std::string_view GratisClaimRedirectSubtarget = "account.upToDateClaim";

class GratisClaimProtocolDataProvider : public DaemonProtocolDataProvider {
public:
    static Ref<GratisClaimProtocolDataProvider> make() { return adopt(new GratisClaimProtocolDataProvider()); }

    Ref<OBURL> redirectedClaimURL() const;
    void setRedirectedClaimURL(OBURL* url);
    // The sign-in hook: true when it succeeded (or redirected with the sign-in's own result).
    bool _runServerAuthenticationOperation_error(const OBDictionary& dialog, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

protected:
    GratisClaimProtocolDataProvider() = default;
    bool impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError);

private:
    mutable std::mutex _redirectLock;
    Ref<OBURL> _redirectedClaimURL;
};
