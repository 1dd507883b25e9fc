#include "vendord/purchases/StoreExtrasServiceRunners.h"

#include "platform/core/OBRuntime.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/purchases/RedeemCodesOperation.h"
#include "vendord/purchases/ShowServerPromptOperation.h"
#include "vendord/purchases/SideStoreServiceRunners.h"

OB_REGISTERS(StoreExtrasServiceRunners);
OB_REGISTERS_FN(obRegisterStoreExtrasServiceRunners);

namespace {

OBValue argument(const FrameServiceOperation* standIn, size_t index) {
    const OBArray& arguments = standIn->initArguments();
    return index < arguments.size() ? arguments[index] : OBValue();
}

}  // namespace

void obRegisterStoreExtrasServiceRunners(OBRegistry&) { StoreExtrasServiceRunners::install(); }

void StoreExtrasServiceRunners::install() {
    FrameServiceOperation::setRunnerForClassName("RedeemCodesOperation", runRedeemCodes);
    FrameServiceOperation::setRunnerForClassName("ShowServerPromptOperation", runShowServerPrompt);
}

// The codes are the request's strings; anything else in the list makes the request unacceptable.
OBDictionary StoreExtrasServiceRunners::runRedeemCodes(FrameServiceOperation* standIn) {
    std::vector<std::string> codes;
    bool allText = argument(standIn, 0).isArray();
    if (allText)
        for (const auto& code : argument(standIn, 0).array()) {
            if (!code.isString()) allText = false;
            else if (codes.size() <= RedeemCodesMaximumCount) codes.push_back(code.string());
        }
    if (!allText) codes.clear();
    auto operation = RedeemCodesOperation::initWithRedeemCodes(std::move(codes));
    if (OBValue headless = standIn->setting("headless"); !headless.isNull()) operation->setHeadless(headless.boolValue());
    operation->setCameraRecognized(standIn->setting("cameraRecognized").boolValue());
    operation->setAuthenticationContext(standIn->setting("authenticationContext"));
    if (standIn->setting("userAgent").isString()) operation->setUserAgent(standIn->setting("userAgent").string());
    OBDictionary outcome = SideStoreServiceRunners::outcomeOfRun(standIn, operation.get());
    if (Ref<VSRedeemCodesResponse> response = operation->redeemResponse()) outcome.set("redeemResponse", response->copyWyreEncoding());
    return outcome;
}

OBDictionary StoreExtrasServiceRunners::runShowServerPrompt(FrameServiceOperation* standIn) {
    OBValue identifier = argument(standIn, 0);
    auto operation = ShowServerPromptOperation::initWithPromptIdentifier(identifier.isString() ? identifier.string() : std::string());
    return SideStoreServiceRunners::outcomeOfRun(standIn, operation.get());
}

void StoreExtrasServiceRunners::obRegister(OBRegistry& r) { r.def<StoreExtrasServiceRunners, OBObject>("StoreExtrasServiceRunners"); }
