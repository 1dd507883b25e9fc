#pragma once
// Moves a finished restore ("/var/mobile/Library/Rekeep/Restore") into the live
// tree when the device starts. The restore mirrors device paths and carries the
// restore annotator's marks: a folder marked "RestoreRoot" takes the place of
// the live one whole; a "NotRestored" placeholder removes the live item; a
// "NotBackedUp" placeholder keeps the live item (the backup never carried it:
// caches, logs, the framework's own folder); "Intermediate" and unmarked folders
// are walked, and live paths they do not name stay. An unmarked file or link is
// installed in place of the live one. Then the restore folder goes.
//
// Nothing is followed through a link. A live item is replaced only once its
// replacement stands beside it, by one exchange of the two names, and a small
// journal beside the restore folder lets the next start finish an exchange a
// kill interrupted: nothing is lost or half-applied.

#include "platform/core/OBObject.h"

#include <cstddef>
#include <string>
#include <unistd.h>

class OBError;
class OBRegistry;

class RKRestoreApplier : public OBObject {
public:
    static constexpr size_t kMaximumDepth = 512;

    // Over the framework's restore folder.
    static Ref<RKRestoreApplier> applier();
    // Over another folder holding a restore (device paths), its journal beside it.
    static Ref<RKRestoreApplier> applierWithRestoreDir(std::string restoreDir);

    // Whether a restore, or an interrupted apply, waits.
    bool hasPendingRestore() const;
    // Finishes an interrupted exchange, then applies the restore and removes its folder. True
    // when nothing waited.
    bool applyWithError(Ref<OBError>* outError);

    const std::string& restoreDir() const noexcept { return _restoreDir; }
    std::string journalPath() const { return _restoreDir + ".journal"; }

    static void obRegister(OBRegistry&);

private:
    explicit RKRestoreApplier(std::string restoreDir) : _restoreDir(std::move(restoreDir)) {}
    Ref<OBError> _resume();
    // The walked folder and its live one, open while a walk installs plain items between them.
    struct PlainItems {
        int staged = -1;
        int live = -1;
        void close() {
            if (staged >= 0) ::close(staged);
            if (live >= 0) ::close(live);
            staged = live = -1;
        }
    };
    Ref<OBError> _walk(const std::string& staged, const std::string& live, size_t depth);
    // True when the item was plain and its install tried (a failure in the error); false leaves it to the walk.
    bool _installPlainItem(PlainItems& plain, const std::string& live, const std::string& name, Ref<OBError>* outError);
    Ref<OBError> _applyEntry(const std::string& staged, const std::string& live, size_t depth);
    Ref<OBError> _merge(const std::string& staged, const std::string& live, size_t depth);
    Ref<OBError> _prepare(const std::string& staged, const std::string& live, size_t depth);
    Ref<OBError> _install(const std::string& staged, const std::string& live);
    // Whether the live path is the restore folder or holds it: such a folder is merged, never replaced.
    bool _holdsRestore(const std::string& live) const;

    std::string _restoreDir;
};
