/*
 * Carries one refresh's arguments as a shared object, so that the controller's table, keyed by
 * client identifier, can hold them past the call that brought them. The setters take their
 * arguments by value and move them in, while the pointer and reference getters only lend what the
 * object still owns.
 */
#pragma once
// The arguments of one client's refresh, kept while it waits for a network.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <functional>
#include <optional>
#include <string>

class OBRegistry;

class UpdatableAssetControllerDeferredScheduleValues : public OBObject {
public:
    using Completion = std::function<void(OBError* error)>;
    static Ref<UpdatableAssetControllerDeferredScheduleValues> make() { return adopt(new UpdatableAssetControllerDeferredScheduleValues()); }

    // Null until a URL is set; a caller that outlives this object must take its own reference.
    OBURL* manifestURL() const noexcept { return _manifestURL.get(); }
    void setManifestURL(Ref<OBURL> url) { _manifestURL = std::move(url); }
    OBURL* bundledManifestURL() const noexcept { return _bundledManifestURL.get(); }
    void setBundledManifestURL(Ref<OBURL> url) { _bundledManifestURL = std::move(url); }
    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    void setClientIdentifier(std::string identifier) { _clientIdentifier = std::move(identifier); }
    const std::optional<std::string>& userAgent() const noexcept { return _userAgent; }
    void setUserAgent(std::optional<std::string> agent) { _userAgent = std::move(agent); }
    bool scheduledInBackground() const noexcept { return _scheduledInBackground; }
    void setScheduledInBackground(bool background) { _scheduledInBackground = background; }
    // May be empty, as for the background refreshes in the tests that pass nullptr. Test it before
    // calling, because an empty std::function throws std::bad_function_call.
    const Completion& completion() const noexcept { return _completion; }
    void setCompletion(Completion completion) { _completion = std::move(completion); }

    static void obRegister(OBRegistry&);

private:
    // Private, so that objects are created through make(), which adopts the first reference.
    UpdatableAssetControllerDeferredScheduleValues() = default;
    Ref<OBURL> _manifestURL, _bundledManifestURL;
    std::string _clientIdentifier;
    std::optional<std::string> _userAgent;
    bool _scheduledInBackground = false;
    Completion _completion;
};
