#pragma once
// A reader font: a family the style manager offers, and whether the device
// has it. Availability is fontconfig's answer, known at once: a family is
// available (1) when a face of its name is installed, else failed (4); no
// font is downloaded here.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr std::string_view FLFontStateChangedNotification = "FLFontStateChangedNotification";

class FLFont : public OBObject {
public:
    enum State : int64_t { StateUnknown = 0, StateAvailable = 1, StateWillDownload = 2, StateDownloading = 3,
                           StateFailed = 4 };

    static Ref<FLFont> make() { return adopt(new FLFont()); }

    const std::string& familyName() const noexcept { return _familyName; }
    void setFamilyName(std::string name) { _familyName = std::move(name); }
    const std::string& displayName() const noexcept { return _displayName; }
    void setDisplayName(std::string name) { _displayName = std::move(name); }
    const std::string& postscriptName() const noexcept { return _postscriptName; }
    void setPostscriptName(std::string name) { _postscriptName = std::move(name); }
    const std::string& postscriptBoldName() const noexcept { return _postscriptBoldName; }
    void setPostscriptBoldName(std::string name) { _postscriptBoldName = std::move(name); }
    int64_t state() const noexcept { return _state; }

    // Asks the font service and updates the state, posting FLFontStateChangedNotification (the font as
    // object, on the main queue) when it changed; then calls the completion once. The answer is
    // immediate, so `synchronous` changes nothing; the empty family (the book's own fonts) is no
    // font to look for and completes at once, leaving the state.
    void checkStateSynchronously_completion(bool synchronous, std::function<void()> completion);
    void checkStateSynchronously(bool synchronous) { checkStateSynchronously_completion(synchronous, {}); }
    // A face of the family name is installed.
    bool isInstalled() const;

    static void obRegister(OBRegistry&);

private:
    FLFont() = default;
    void setState(int64_t state);

    std::string _familyName, _displayName, _postscriptName, _postscriptBoldName;
    int64_t _state = StateUnknown;
};
