#pragma once
// A plug-in takes part in the phases of a backup or restore: it may prepare data
// before it is backed up, stand in a consistent copy of a database, or clean up at
// the end. Every hook is optional; whether a plug-in answers one is asked of the
// runtime, so an unanswered hook is never sent. A hook answers none to let the
// notification go on, or an error to stop it.
//
// The engines never call plug-ins one by one: they hand the list (walked forwards,
// or backwards for the hooks that end a run), the hook and its arguments to the
// notifier, which stops at the first plug-in that reports an error.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class RKEngine;

class RKPlugin {
public:
    virtual ~RKPlugin() = default;

    virtual Ref<OBError> startingBackupWithEngine(RKEngine*) { return nullptr; }
    virtual Ref<OBError> preparingBackupWithEngine(RKEngine*) { return nullptr; }
    virtual Ref<OBError> preparedBackupWithEngine(RKEngine*) { return nullptr; }
    virtual Ref<OBError> backingUpSQLiteFileCopyAtPath_temporaryPath(const std::string&, const std::string&) {
        return nullptr;
    }
    virtual Ref<OBError> endingBackupWithEngine(RKEngine*) { return nullptr; }
    virtual Ref<OBError> endedBackupWithEngine_error(RKEngine*, OBError*) { return nullptr; }
    virtual Ref<OBError> startingRestoreWithEngine(RKEngine*) { return nullptr; }
    virtual Ref<OBError> preparingRestoreWithEngine(RKEngine*) { return nullptr; }
    // Asked by the restore engine directly, never through the notifier.
    virtual bool shouldRestoreContentWithEngine_atPath(RKEngine*, const std::string&) { return true; }
    virtual bool shouldRestoreContentWithEngine_fileInfo(RKEngine*, const OBDictionary&) { return true; }
    virtual bool shouldBackgroundRestoreContentWithEngine_fileInfo(RKEngine*, const OBDictionary&) { return true; }
    virtual Ref<OBError> endingRestoreWithEngine(RKEngine*) { return nullptr; }
    virtual Ref<OBError> endedRestoreWithEngine_error(RKEngine*, OBError*) { return nullptr; }

    static void obRegister(OBRegistry&);
};

// The plug-ins of a settings context's list (objects held in the values), in its order or backwards.
std::vector<Ref<OBObject>> RKPluginsInOrder(const OBArray& plugins);
std::vector<Ref<OBObject>> RKPluginsInReverseOrder(const OBArray& plugins);

using RKPluginCall = std::function<Ref<OBError>(RKPlugin*)>;

// Applies the call to every plug-in of the sequence that answers the hook, in the sequence's
// order, and stops at the first error, which it answers unchanged.
Ref<OBError> _RKNotifyPlugins(const std::vector<Ref<OBObject>>& plugins, std::string_view hook,
                              const RKPluginCall& call);

// The hook with one argument, named by its selector and given as the protocol's member.
template <class Method, class A>
Ref<OBError> RKNotifyPluginsWithObject(const std::vector<Ref<OBObject>>& plugins, std::string_view hook,
                                       Method method, A object) {
    return _RKNotifyPlugins(plugins, hook, [&](RKPlugin* plugin) { return (plugin->*method)(object); });
}

// The hook with two arguments, in that order.
template <class Method, class A, class B>
Ref<OBError> RKNotifyPluginsWithObjects(const std::vector<Ref<OBObject>>& plugins, std::string_view hook,
                                        Method method, A first, B second) {
    return _RKNotifyPlugins(plugins, hook, [&](RKPlugin* plugin) { return (plugin->*method)(first, second); });
}
