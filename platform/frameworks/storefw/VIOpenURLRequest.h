#pragma once
// A URL to open in the application that handles it, and whether it is a
// store URL (opened in the store application) or any other (settings pages,
// other applications' schemes).

#include "platform/core/OBObject.h"

class OBRegistry;
class OBURL;

class VIOpenURLRequest : public OBObject {
public:
    static Ref<VIOpenURLRequest> initWithURL(Ref<OBURL> url);

    OBURL* URL() const noexcept { return _URL.get(); }
    bool isMelodexStoreURL() const noexcept { return _melodexStoreURL; }
    void setMelodexStoreURL(bool store) { _melodexStoreURL = store; }
    // The application to open it in; empty for the one that claims the scheme.
    const std::string& targetIdentifier() const noexcept { return _targetIdentifier; }
    void setTargetIdentifier(std::string identifier) { _targetIdentifier = std::move(identifier); }

    static void obRegister(OBRegistry&);

private:
    VIOpenURLRequest();
    ~VIOpenURLRequest() override;
    Ref<OBURL> _URL;
    bool _melodexStoreURL = true;
    std::string _targetIdentifier;
};
