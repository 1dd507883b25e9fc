#pragma once
// Modal alerts that a program without a screen of its own asks the device to
// show: a dictionary of texts and buttons, option flags and a time-out. Every
// program of the root sees the alerts waiting for an answer (the home screen
// tool lists and answers them); the owner hears the answer through a run-loop
// source. An alert whose program has ended is no longer shown.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class OBRunLoopSource;

// Keys of an alert's dictionary. Texts are shown as given, never read as formats.
inline constexpr std::string_view PSUserAlertHeaderKey = "PSUserAlertHeaderKey";
inline constexpr std::string_view PSUserAlertMessageKey = "PSUserAlertMessageKey";
inline constexpr std::string_view PSUserAlertDefaultButtonTitleKey = "PSUserAlertDefaultButtonTitleKey";
inline constexpr std::string_view PSUserAlertAlternateButtonTitleKey = "PSUserAlertAlternateButtonTitleKey";
inline constexpr std::string_view PSUserAlertOtherButtonTitleKey = "PSUserAlertOtherButtonTitleKey";
inline constexpr std::string_view PSUserAlertTextFieldTitlesKey = "PSUserAlertTextFieldTitlesKey";  // array of strings
inline constexpr std::string_view PSUserAlertDefaultButtonTagKey = "PSUserAlertDefaultButtonTagKey";  // a number

// Posted system-wide after any alert is shown, changed or ended.
inline constexpr std::string_view PSUserAlertsDidChangeNotification = "com.orivane.useralerts.changed";

// The low bits of the options give the alert's level.
inline constexpr uint64_t PSUserAlertLevelMask = 3;
enum PSUserAlertLevel : uint64_t {
    PSUserAlertLevelStop = 0,
    PSUserAlertLevelNote = 1,
    PSUserAlertLevelCaution = 2,
    PSUserAlertLevelPlain = 3,
};

// Response flags.
enum PSUserAlertResponse : uint64_t {
    PSUserAlertResponseDefault = 0,
    PSUserAlertResponseAlternate = 1,
    PSUserAlertResponseOther = 2,
    PSUserAlertResponseCancel = 3,  // cancelled or timed out
};

class PSUserAlert : public OBObject {
public:
    using Callback = std::function<void(PSUserAlert*, uint64_t responseFlags)>;
    struct Pending {
        int64_t identifier = 0;
        OBDictionary dictionary;
        uint64_t options = 0;
        pid_t owner = 0;
    };

    // Shows the alert (a time-out of 0 waits for ever); null when the dictionary holds nothing to show.
    static Ref<PSUserAlert> make(double timeout, uint64_t options, const OBDictionary& dictionary);
    ~PSUserAlert() override;

    int64_t identifier() const noexcept { return _identifier; }
    // The source that calls back once with the response, on the run loop it is added to.
    Ref<OBRunLoopSource> runLoopSourceWithCallback(Callback callback);
    // After the response: the text fields' values, in order.
    std::vector<std::string> textValues() const;
    bool update(double timeout, uint64_t options, const OBDictionary& dictionary);
    // Ends a waiting alert with the cancel response.
    bool cancel();

    // Every program's alerts that wait for an answer; the alerts of ended programs go.
    static std::vector<Pending> pendingAlerts();
    // The user's answer (text values for the text fields); false when no such alert waits.
    static bool respondToAlert(int64_t identifier, uint64_t responseFlags, const std::vector<std::string>& textValues);

    static void obRegister(OBRegistry&);
    struct Watch;

private:
    PSUserAlert() = default;
    void heard();
    void finish(uint64_t flags, std::vector<std::string> values);

    std::atomic<int64_t> _identifier{0};
    mutable std::mutex _lock;
    bool _finished = false;
    uint64_t _response = PSUserAlertResponseCancel;
    std::vector<std::string> _textValues;
    Callback _callback;
    Ref<OBRunLoopSource> _source;
    std::shared_ptr<Watch> _watch;
};
