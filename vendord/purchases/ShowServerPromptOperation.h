#pragma once
// Shows a prompt the store describes, named by its identifier, at most as
// often as the device's prompt bookkeeping allows. The one prompt known is the
// automatic-downloads discovery prompt, for a signed-in account; its address
// is the bag's "discovery-prompt" of "automatic-downloads2" (else of
// "automatic-downloads"), and the dialog comes in the store's answer.

#include "platform/frameworks/storefw/VIOperation.h"

#include <string>

class OBRegistry;
class VIStoreURLOperation;

class ShowServerPromptOperation : public VIOperation {
public:
    static Ref<ShowServerPromptOperation> initWithPromptIdentifier(std::string identifier);
    static Ref<ShowServerPromptOperation> make() { return initWithPromptIdentifier({}); }

    const std::string& promptIdentifier() const noexcept { return _promptIdentifier; }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit ShowServerPromptOperation(std::string identifier) : _promptIdentifier(std::move(identifier)) {}
    bool _promptNeedsDisplay() const;
    static bool _automaticDownloadsPromptNeedsDisplay();
    // The prompt's request, or none for an identifier without one (or a bag without the address).
    Ref<VIStoreURLOperation> _newStoreURLOperation(Ref<OBError>* outError);
    void recordAttempt() const;

    const std::string _promptIdentifier;
};
