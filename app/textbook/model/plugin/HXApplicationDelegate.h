#pragma once
// The engine application delegate the textbook plug-in builds on: the cache of
// recent book descriptions (one at a time) and each book's context folder, the
// asset identifier inside the app's documents folder.

#include "app/textbook/model/HXBookDescription.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"

#include <map>
#include <mutex>

class HXApplicationDelegate : public RVKApplicationDelegate {
public:
    // "descriptionForURL:": under the delegate's lock, the cached description, else (for a path
    // that holds a book) the cache cleared and a new description cached.
    Ref<HXBookDescription> descriptionForURL(OBURL* url);
    // Without locking: the caller holds the lock.
    Ref<HXBookDescription> cachedBookDescriptionForURL(OBURL* url) const;
    void cacheBookDescription_forURL(Ref<HXBookDescription> description, OBURL* url);
    void uncacheBookDescriptionForURL(OBURL* url);
    void clearBookDescriptionCache();

    // The asset's folder in the documents folder; "" (reported) for an identifier that is not one
    // plain file name, so no other folder is ever named. The first call of the process for an
    // identifier moves an older folder of it from the application-support "Documents" folder.
    static std::string contextDirectoryForAsset(OBObject* asset);
    static void ensureContextDirectoryExists(OBObject* asset);
    // Removes the folder, only when it is a real folder (never a link) named by a plain
    // identifier directly inside the documents folder.
    static void removeContextDirectory(const std::string& path);

    static void obRegister(OBRegistry&);

protected:
    HXApplicationDelegate() = default;
    std::recursive_mutex& lock() const { return _lock; }

private:
    mutable std::recursive_mutex _lock;
    std::map<std::string, Ref<HXBookDescription>> _descriptions;
};
