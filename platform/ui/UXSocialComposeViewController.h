#pragma once
// The social compose sheet, recorded (see UXComposeSheetController): the initial
// text, links and images are kept as given, and can be changed only until the
// sheet is shown (then the setters answer NO). The completion handler hears the
// user's result once. A service is available unless the device property
// "UXSocialServiceAvailable.<service type>" is false.

#include "platform/ui/UXComposeSheetController.h"
#include "platform/ui/UXImage.h"

#include <functional>

enum UXSocialComposeResult : int64_t {
    UXSocialComposeResultCancelled = 0,
    UXSocialComposeResultDone = 1,
};

inline constexpr std::string_view UXSocialServiceTypeTwitter = "com.orivane.social.twitter";
inline constexpr std::string_view UXSocialServiceTypeFacebook = "com.orivane.social.facebook";
inline constexpr std::string_view UXSocialServiceTypeSinaWeibo = "com.orivane.social.sinaweibo";
inline constexpr std::string_view UXSocialServiceTypeTencentWeibo = "com.orivane.social.tencentweibo";

class UXSocialComposeViewController : public UXComposeSheetController {
public:
    using Completion = std::function<void(int64_t result)>;

    static Ref<UXSocialComposeViewController> composeViewControllerForServiceType(std::string serviceType);
    static bool isAvailableForServiceType(const std::string& serviceType);

    const std::string& serviceType() const noexcept { return _serviceType; }
    const std::string& initialText() const noexcept { return body(); }
    bool setInitialText(std::string text);
    bool addURL(std::string url);
    bool addImage(UXImage* image);
    const std::vector<std::string>& urls() const noexcept { return _urls; }
    const std::vector<Ref<UXImage>>& images() const noexcept { return _images; }
    void setCompletionHandler(Completion completion) { _completion = std::move(completion); }

    // The user's choice: calls the completion once.
    void finishWithResult(int64_t result);

    static void obRegister(OBRegistry&);

protected:
    UXSocialComposeViewController() = default;
    friend class UXViewController;

private:
    bool isEditable() const { return !presentingViewController() && !isFinished(); }
    std::string _serviceType;
    std::vector<std::string> _urls;
    std::vector<Ref<UXImage>> _images;
    Completion _completion;
};
