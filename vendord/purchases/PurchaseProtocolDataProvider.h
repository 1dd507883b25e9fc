#pragma once
// The data provider of one buy request. A sign-in the store asks for in the
// middle of a buy runs without its buttons acting on their own: the provider
// applies the chosen button itself and keeps a redirect button's parameters
// (`redirectActionParameters`) for the buy to send next.

#include "vendord/frame/DaemonProtocolDataProvider.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class VIOperation;

class PurchaseProtocolDataProvider : public DaemonProtocolDataProvider {
public:
    static Ref<PurchaseProtocolDataProvider> make() { return adopt(new PurchaseProtocolDataProvider()); }

    std::optional<std::string> redirectActionParameters() const;
    void setRedirectActionParameters(std::optional<std::string> parameters);
    // The last answer as the store sent it, also when processing refused it (a failure with a message).
    OBValue answer() const;

    static void obRegister(OBRegistry&);

protected:
    PurchaseProtocolDataProvider() = default;
    OBValue decode(const OBData& data, Ref<OBError>* outError) override;
    bool impl__runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError);

private:
    mutable std::mutex _redirectLock;
    std::optional<std::string> _redirectActionParameters;
    OBValue _answer;
};
