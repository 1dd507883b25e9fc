#pragma once
// The engine application delegate of the textbook engine: the engine asks it for
// the app's name, the document's root class and type, the URL schemes it takes,
// where a book's own files and caches live and how a URL is opened. The plug-in
// builds on it; it also keeps the one most recent book description.

#include "app/textbook/model/HXBookDescription.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

class OBClass;

class HXApplicationDelegate : public RVKApplicationDelegate {
public:
    // "setupSurrogateDelegate": once per process, makes the engine's shared delegate a textbook
    // delegate, unless one already is (the plug-in makes itself the surrogate when it is made).
    static void setupSurrogateDelegate();

    // --- What the engine asks ----------------------------------------------------------------
    Ref<OBObject> createCompatibilityDelegate() { return nullptr; }  // none
    std::string applicationName() const { return "Glimfin"; }
    OBClass* documentRootClass() const;  // HXDocumentRoot
    std::string nativeDocumentType() const { return "com.orivane.folians"; }
    std::string templateDocumentType() const { return {}; }  // none
    // The store's schemes; "validURLSchemes" (dispatched) adds the web, mail and book ones.
    std::set<std::string> validStoreURLSchemes() const { return storeSchemes(); }

    // --- One cached description ----------------------------------------------------------------
    // "descriptionForURL:": under the delegate's lock, the cached description, else (for a path
    // that holds a book) the cache cleared and a new description cached.
    Ref<HXBookDescription> descriptionForURL(OBURL* url);
    // Without locking: the caller holds the lock.
    Ref<HXBookDescription> cachedBookDescriptionForURL(OBURL* url) const;
    void cacheBookDescription_forURL(Ref<HXBookDescription> description, OBURL* url);
    void uncacheBookDescriptionForURL(OBURL* url);
    void clearBookDescriptionCache();

    // --- A book's folders ------------------------------------------------------------------------
    static std::string documentDirectoryPath();
    // The asset's folder in the documents folder; "" (reported) for an identifier that is not one
    // plain file name, so no other folder is ever named. Runs the one-time upgrade first.
    static std::string contextDirectoryForAsset(OBObject* asset);
    static void ensureContextDirectoryExists(OBObject* asset);
    // The asset's folder in the caches folder, with the same rule; no upgrade.
    static std::string cacheDirectoryForAsset(OBObject* asset);
    static void ensureCacheDirectory(OBObject* asset);
    // Only the first call of the process does anything: the asset's folder of the older layout
    // (application support's "Documents") moves to the new path (see moveOlderContextDirectory).
    static void p_upgradeContextDirectoryForAsset_newPath(OBObject* asset, const std::string& newPath);
    // Moves a real folder (never a link, nor reached through one) to a path directly inside the
    // documents folder where nothing is yet; anything else stays where it is and is reported.
    static bool moveOlderContextDirectory(const std::string& older, const std::string& newPath);
    // Removes the folder, only when it is a real folder (never a link) named by a plain
    // identifier directly inside the documents folder.
    static void removeContextDirectory(const std::string& path);

    static void obRegister(OBRegistry&);

protected:
    HXApplicationDelegate() = default;
    std::recursive_mutex& lock() const { return _lock; }

private:
    static const std::set<std::string>& storeSchemes();  // made once, shared
    std::set<std::string> impl_validURLSchemes();
    bool impl_openURL(OBURL* url);

    mutable std::recursive_mutex _lock;
    std::map<std::string, Ref<HXBookDescription>> _descriptions;
};
