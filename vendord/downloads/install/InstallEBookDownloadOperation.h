#pragma once
// The installer of books (and of documents for the book app): puts the book
// into the folder of its manifest, its artwork and, for purchased books, its
// store metadata beside or inside it, and records it in the book manifests.
// On a device with several users a shared book is staged once into the shared
// books container and recorded for every user.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include <optional>
#include <string>

class EBookManifest;
class OBRegistry;

inline constexpr std::string_view kSharedBooksContainerIdentifier = "systemgroup.com.orivane.media.shared.books";

class InstallEBookDownloadOperation : public FinishDownloadStepOperation {
public:
    static Ref<InstallEBookDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    ~InstallEBookDownloadOperation() override;

    // The shared books container's "Library" folder and its staging folder, none without the container.
    static std::optional<std::string> sharedBookContainerPath();
    static std::optional<std::string> sharedBookContainerCachesPath();

    bool isSharedDownload() const noexcept { return _isSharedDownload; }
    const std::optional<std::string>& bookPath() const noexcept { return _bookPath; }

    // The manifest the book belongs to: the synced or purchased one that lists its library item, else by its local path.
    Ref<EBookManifest> _bookManifest();
    // The entry of the download's library item, synced books first.
    std::optional<OBDictionary> _existingManifestEntry();
    OBDictionary _newManifestEntry_withFileName(bool forSharedManifest, const std::string& fileName);
    std::string _storeFrontIdentifier() const;
    static std::string _syncedBooksPath();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    InstallEBookDownloadOperation() = default;
    bool _installMediaAsset_assetInstalledPath_fileName_error(std::string* installedPath, std::string* fileName, Ref<OBError>* error);
    bool _installFolderOrFile_toPath_error(const std::string& local, const std::string& destination, Ref<OBError>* error);
    void _placeArtworkAndMetadataBesideBookAtPath(const std::string& installedPath, bool isFolder);
    // False when a manifest stayed unwritten until the step was stopped or gave up waiting.
    bool _addPurchaseManifestItem(bool existingSharedBook);
    bool _writeManifest(EBookManifest* manifest);
    void _removeDuplicateEntry(EBookManifest* manifest);
    // Whether the manifest entry records this download's book (its store item, permalink or library
    // item, else its title when neither names any).
    bool _isEntryOfThisBook(const OBDictionary& entry) const;
    // The name, or the next free "name-N.ext" when the manifest gives the name to another book: an
    // install never goes over a book the manifest lists (its download's id may have named both). Empty
    // when no name is free.
    std::string _nameFreeOfOtherBooks_inManifest_folder(const std::string& name, EBookManifest* manifest, const std::string& folder);
    OBValue storeMetadataValue(std::string_view key) const;

    bool _isSharedDownload = false;
    std::optional<std::string> _bookPath;
    // The name the book went in under when another book's entry held the one it would have had.
    std::optional<std::string> _freeFileName;
};
