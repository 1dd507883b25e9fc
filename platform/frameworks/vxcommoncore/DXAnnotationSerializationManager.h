#pragma once
// Decides where one book's annotations live: in the shared store, or offline,
// in a store of the book's own (per book and book version) that sync never
// reads. Managed books go offline unless managed books may sync; subclasses add
// their own reasons and call protected_takeAssetOfflineWithProvider_assetID_copyData.
//
// Offline stores are files in offlineDirectory(), each named from the asset ID
// and the book version, both hex-encoded into one file name, so no identifier
// taken from a book can reach outside the folder or another book's files.

#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

class DXAnnotationProvider;

// The user-defaults key that lets managed books' annotations sync (absent: they stay on the device).
inline constexpr std::string_view kDXAnnotationManagedBooksAllowedToSyncKey = "DXAnnotationManagedBooksAllowedToSync";

class DXAnnotationSerializationManager : public OBObject {
public:
    // "annotationSerializationManagerWithAssetID:assetURL:bookVersionString:pathToAssetContextDirectory:isManagedBook:"
    static Ref<DXAnnotationSerializationManager>
    annotationSerializationManagerWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook(
        const std::string& assetID, const std::string& assetURL, const std::string& bookVersionString,
        const std::string& pathToAssetContextDirectory, bool isManagedBook);
    // Subclasses are made the same way, as their own class.
    template <class T>
    static Ref<T> makeManager(const std::string& assetID, const std::string& assetURL,
                              const std::string& bookVersionString, const std::string& pathToAssetContextDirectory,
                              bool isManagedBook) {
        Ref<T> manager = make<T>();
        manager->setUp(assetID, assetURL, bookVersionString, pathToAssetContextDirectory, isManagedBook);
        return manager;
    }

    static bool managedBooksAllowedToSync();
    // "<Library>/Annotations/Offline".
    static std::string offlineDirectory();
    // The book version's store file in the offline folder; empty when the identifiers are too long for a name.
    static std::string offlineStorePathForAssetID_bookVersionString(const std::string& assetID,
                                                                     const std::string& bookVersionString);

    const std::string& assetID() const noexcept { return _assetID; }
    const std::string& assetURL() const noexcept { return _assetURL; }
    const std::string& bookVersionString() const noexcept { return _bookVersion; }
    const std::string& pathToAssetContextDirectory() const noexcept { return _contextDirectory; }
    bool isManagedBook() const noexcept { return _managed; }

    // The book has an offline store for this manager's book version.
    bool isAssetOfflineWithAssetID(const std::string& assetID) const;
    // A managed book whose annotations may not sync goes offline (its annotations copied); true when it went now.
    bool takeBookOfflineIfManagedWithAnnotationProvider_assetID(DXAnnotationProvider* provider,
                                                               const std::string& assetID);
    // The provider over the book's offline store (made when missing); null when it cannot be opened.
    Ref<DXAnnotationProvider> annotationProviderForOfflineDBWithAssetID(const std::string& assetID);
    // Deletes the book's offline stores of every other book version (and only that book's, in the offline folder).
    void removeOfflineDBFilesWithAssetID_exceptBookVersionString(const std::string& assetID,
                                                                const std::string& bookVersionString);

    // Makes the book's offline store and, when asked, copies the book's annotations (deleted ones too) from
    // the provider into it. The shared store keeps its records: nothing is lost by going offline.
    bool protected_takeAssetOfflineWithProvider_assetID_copyData(DXAnnotationProvider* provider,
                                                                 const std::string& assetID, bool copyData);

    static void obRegister(OBRegistry&);

    DXAnnotationSerializationManager() = default;

protected:
    void setUp(const std::string& assetID, const std::string& assetURL, const std::string& bookVersionString,
               const std::string& pathToAssetContextDirectory, bool isManagedBook);

private:
    std::string _assetID, _assetURL, _bookVersion, _contextDirectory;
    bool _managed = false;
    std::mutex _lock;
    std::map<std::string, Ref<DXAnnotationProvider>> _offlineProviders;
};
