#pragma once
// What the daemon's run of a server's sign-in dialog ended with: the account
// that signed in, the address the client is to follow, and the places among
// the dialog's buttons of the one chosen and of the one whose action the
// client is to carry out (-1 for none).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

class VSVServerAuthenticateResponse : public OBObject {
public:
    static Ref<VSVServerAuthenticateResponse> make() { return adopt(new VSVServerAuthenticateResponse()); }
    // Null unless the encoding is a dictionary; values of the wrong class read as none.
    static Ref<VSVServerAuthenticateResponse> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    std::optional<int64_t> authenticatedAccountDSID() const noexcept { return _authenticatedAccountDSID; }
    void setAuthenticatedAccountDSID(std::optional<int64_t> dsid) { _authenticatedAccountDSID = dsid; }
    const std::string& redirectURL() const noexcept { return _redirectURL; }
    void setRedirectURL(std::string url) { _redirectURL = std::move(url); }
    int64_t performedButtonIndex() const noexcept { return _performedButtonIndex; }
    void setPerformedButtonIndex(int64_t index) { _performedButtonIndex = index; }
    int64_t selectedButtonIndex() const noexcept { return _selectedButtonIndex; }
    void setSelectedButtonIndex(int64_t index) { _selectedButtonIndex = index; }

    static void obRegister(OBRegistry&);

private:
    VSVServerAuthenticateResponse() = default;
    std::optional<int64_t> _authenticatedAccountDSID;
    std::string _redirectURL;
    int64_t _performedButtonIndex = -1;
    int64_t _selectedButtonIndex = -1;
};
