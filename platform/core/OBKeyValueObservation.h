#pragma once
// Key-value observation: observers of a key path on an object hear the old
// and new values. Registered setters sent through the runtime notify on their
// own; other changes are bracketed by will/did-change calls. Observers are held
// weakly and may be removed, or remove others, during delivery.

#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

enum OBKeyValueObservingOptions : unsigned {
    OBKeyValueObservingOptionNew = 0x01,
    OBKeyValueObservingOptionOld = 0x02,
    OBKeyValueObservingOptionInitial = 0x04,
    OBKeyValueObservingOptionPrior = 0x08,
};

enum OBKeyValueChange : int {
    OBKeyValueChangeSetting = 1,
    OBKeyValueChangeInsertion = 2,
    OBKeyValueChangeRemoval = 3,
    OBKeyValueChangeReplacement = 4,
};

inline constexpr std::string_view OBKeyValueChangeKindKey = "kind";
inline constexpr std::string_view OBKeyValueChangeNewKey = "new";
inline constexpr std::string_view OBKeyValueChangeOldKey = "old";
inline constexpr std::string_view OBKeyValueChangeIndexesKey = "indexes";
inline constexpr std::string_view OBKeyValueChangeNotificationIsPriorKey = "notificationIsPrior";

// An observer that is an object: it hears
// observeValueForKeyPath:ofObject:change:context: (a dispatched method of OBObject).
void obAddObserver(OBObject* target, OBObject* observer, std::string keyPath, unsigned options, void* context);
// Removes the matching registrations; a null context matches any.
void obRemoveObserver(OBObject* target, const OBObject* observer, std::string_view keyPath, void* context = nullptr);

void obWillChangeValueForKey(OBObject* target, std::string_view key);
void obDidChangeValueForKey(OBObject* target, std::string_view key);
bool obHasObservers(const OBObject* target) noexcept;

// A closure observer, registered for as long as the returned token lives (or
// until invalidate()).
class OBKeyValueObservation : public OBObject {
public:
    using Handler = std::function<void(OBObject* object, const OBDictionary& change)>;
    ~OBKeyValueObservation() override;
    void invalidate();
    const std::string& keyPath() const noexcept { return _keyPath; }

    static void obRegister(OBRegistry&);

private:
    friend Ref<OBKeyValueObservation> obObserve(OBObject*, std::string, unsigned, Handler);
    OBKeyValueObservation(OBObject* target, std::string keyPath, Handler handler);
    void impl_observe(const std::string& keyPath, OBObject* object, const OBDictionary& change, void* context);

    Weak<OBObject> _target;
    std::string _keyPath;
    Handler _handler;
    bool _valid = true;
};

Ref<OBKeyValueObservation> obObserve(OBObject* target, std::string keyPath, unsigned options,
                                     OBKeyValueObservation::Handler handler);
