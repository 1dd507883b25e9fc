#pragma once
// Redeems store codes for the user and reports each code's answer or error.
// Headless (the default) each code goes to the headless redemption service
// and nothing is shown; otherwise each code's metadata is fetched first (to
// send the installed version of its application), the code goes to the
// redemption service and the store's dialogs and service actions are
// followed. Per-code failures never fail the operation. Codes are never
// logged, only counted.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSRedeemCodesResponse.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;
class VSURLRequestProperties;
class VIDialog;

inline constexpr std::string_view RedeemCodesHeadlessURLBagKey = "p2-headless-redemption";
inline constexpr std::string_view RedeemCodesURLBagKey = "redeemCodeSrv";
inline constexpr std::string_view VSVRedeemCodeMetadataURLBagKey = "VSVRedeemCodeMetadataURLBagKey";
inline constexpr std::string_view VSVRedeemCodeMetadataQueryParameterRedeemCode = "VSVRedeemCodeMetadataQueryParameterRedeemCode";
// A request takes at most this many codes, each plain text of at most kMaximumCodeBytes.
inline constexpr size_t RedeemCodesMaximumCount = 100;
inline constexpr size_t RedeemCodesMaximumCodeBytes = 256;
// The dialog button's action that sends its "dialogData" to its "url".
inline constexpr int64_t RedeemCodesButtonActionTypeServiceAction = 8;

class RedeemCodesOperation : public VIOperation {
public:
    static Ref<RedeemCodesOperation> initWithRedeemCodes(std::vector<std::string> codes);
    // Whether the codes are a request this operation takes: 1 to RedeemCodesMaximumCount codes,
    // each non-empty plain text (no control characters, valid UTF-8) of at most the byte limit.
    static bool codesAreAcceptable(const std::vector<std::string>& codes);

    const std::vector<std::string>& redeemCodes() const noexcept { return _redeemCodes; }
    bool headless() const;
    void setHeadless(bool headless);
    bool cameraRecognized() const;
    void setCameraRecognized(bool recognized);
    OBValue authenticationContext() const;
    void setAuthenticationContext(OBValue context);
    std::string userAgent() const;
    void setUserAgent(std::string agent);
    Ref<VSRedeemCodesResponse> redeemResponse() const;

    // A dialog operation's choice.
    void operation_selectedButton(VIOperation* operation, VIDialogButton* button);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit RedeemCodesOperation(std::vector<std::string> codes) : _redeemCodes(std::move(codes)) {}
    void _runHeadless();
    void _runNonHeadless();
    void _fetchRedeemCodeMetadata();
    OBValue _installedExternalVersionForRedeemCodeMetadata(const OBValue& metadata) const;
    // The request for `key` (the bag's web address, the query added), or none with the error.
    Ref<VSURLRequestProperties> _newURLRequestPropertiesForKey(std::string_view key, const OBDictionary& query, Ref<OBError>* outError);
    Ref<VSURLRequestProperties> _newURLRequestPropertiesForCode(const std::string& code, Ref<OBError>* outError);
    Ref<VSURLRequestProperties> _newURLRequestPropertiesForServiceActionButton(const OBDictionary& button);
    // Runs the request with the provider; its dictionary output, or none with the error.
    OBValue runRequest(VSURLRequestProperties* properties, class VIURLOperationDataProvider* provider, Ref<OBError>* outError);
    static bool _processDictionary_dialog_error(const OBDictionary& answer, Ref<VIDialog>* dialog, OBValue* dialogDictionary,
                                                Ref<OBError>* outError);
    // Shows the dialog and gives the chosen button's dictionary (none when nothing was chosen).
    OBValue presentDialog(VIDialog* dialog, const OBValue& dialogDictionary);
    void finishWith(OBDictionary redeemed, OBDictionary failed);

    const std::vector<std::string> _redeemCodes;
    mutable std::mutex _lock;
    bool _headless = true;
    bool _cameraRecognized = false;
    OBValue _authenticationContext;
    std::string _userAgent;
    Ref<VSRedeemCodesResponse> _redeemResponse;
    Ref<VIDialogButton> _dialogButton;
    std::map<std::string, OBValue> _redeemMetadataByCode;
    std::map<int64_t, OBValue> _installedExternalVersionByMelodexIdentifier;
};
