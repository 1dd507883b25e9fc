#pragma once
// One books plist: the list of books in one of the device's book folders, in
// the form vendord writes ("Books", older files "Purchases"). Reads hide the
// entries marked deleted until their removal is written; rewrites are atomic
// and keep every key they do not know. Entry fields are read through the
// class operations here, never by literal key.
//
// Paths answered here (path, directory, purchasesRepositoryPath) are host
// paths; an absolute "Path" inside an entry is a device path
// (`fullPathFromPlistEntry_directory` maps it).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class OBURL;

inline constexpr std::string_view kVXLibraryPlistArtworkName = "MelodexArtwork";
inline constexpr std::string_view kVXLibraryPlistMetadataName = "MelodexMetadata.plist";

enum VXLibraryPlistKind : int64_t {
    VXLibraryPlistKindSynced = 0,
    VXLibraryPlistKindUntethered = 1,
    VXLibraryPlistKindManaged = 2,
    VXLibraryPlistKindProofing = 3,
    VXLibraryPlistKindShared = 4,
    VXLibraryPlistKindSamples = 5,
    VXLibraryPlistKindStashedSamples = 6,
};

class VXLibraryPlist : public OBObject {
public:
    // "libraryPlistWithKind:": the plist of a kind, one object per kind and
    // device root; none for a kind it does not know, and none for the shared
    // kind (4) while no system group container can be had.
    static Ref<VXLibraryPlist> libraryPlistWithKind(int64_t kind);
    // A plist over any file (a host path), for tests and tools.
    static Ref<VXLibraryPlist> makeWithPath(std::string hostPath);
    // The device path of a kind's file; empty for kind 4 and unknown kinds.
    static std::string devicePathForKind(int64_t kind);
    // "purchasesRepositoryPath": the folder of "Purchases.plist" (host path).
    static std::string purchasesRepositoryPath();

    // The copy of a books plist as it last read whole, kept in the device's caches (never in a books folder,
    // whose entries are books): a damaged file is read as that copy says until it is mended.
    static std::string lastGoodCopyPath(const std::string& hostPath);

    const std::string& path() const noexcept { return _path; }
    std::string directory() const;

    // The root dictionary with the books list always under "Books" (a file
    // that keeps it under "Purchases" is read the same), entries marked
    // deleted left out; empty when there is no file. A damaged file (too large, or not a dictionary) reads
    // as the books last read, else as its last good copy, until it is mended, and the log names it.
    OBDictionary contents();
    // The same with every entry.
    OBDictionary unfilteredContents();
    // Writes a root dictionary (the list under "Books") back as one atomic
    // replacement, as a binary plist: under "Purchases" when the file keeps
    // it there, store and item identifiers as numbers.
    bool writeContents_error(const OBDictionary& contents, Ref<OBError>* outError);
    static bool writeContents_toPath_error(const OBDictionary& contents, const std::string& hostPath,
                                           Ref<OBError>* outError);
    // Read-modify-write under the desktop-sync lock, exclusive: the change
    // sees the file as it is and nobody writes between. False when the lock
    // is not free or the write fails; the block's false writes nothing.
    bool updateContentsWithBlock_error(const std::function<bool(OBDictionary&)>& change, Ref<OBError>* outError);

    // "calculateChecksum": MD5 of the file's bytes, lower-case hexadecimal; "" without a file.
    std::string calculateChecksum();

    // Deleted marks, by folder name (the entries' "Path"), shared by every
    // object on this file. A mark goes once the file holds no entry of it.
    void addDeletedFiles(const std::vector<std::string>& folderNames);
    void removeDeletedPaths(const std::vector<std::string>& folderNames);
    std::vector<std::string> deletedPaths() const;
    // Moves on whenever what contents() answers may have changed (the file read anew, a mark added or
    // taken away): equal counts, equal contents.
    uint64_t changeCount();

    // --- Keys -------------------------------------------------------------------
    static std::string keyNameForBooksArray() { return "Books"; }
    static std::string keyNameForStoreId() { return "s"; }
    static std::string keyNameForUniqueId() { return "Unique Identifier"; }
    static std::string keyNameForPath() { return "Path"; }
    static std::string keyNameForAuthor() { return "Artist"; }
    static std::string keyNameForTitle() { return "Name"; }
    static std::string keyNameForSortTitle() { return "Sort Name"; }
    static std::string keyNameForGenre() { return "Genre"; }
    static std::string keyNameForProofedAsset() { return "Proofed Asset"; }
    static std::string keyNameForIsEphemeral() { return "Ephemeral"; }
    static std::string keyNameForImportDate() { return "Import Date"; }
    static std::string keyNameForBackupPath() { return "Backup Path"; }
    static std::string keyNameForThinned() { return "Thinned"; }
    static std::string keyNameForScrollDirection() { return "Scroll Direction"; }
    static std::string keyNameForCoverWritingMode() { return "Cover Writing Mode"; }
    static std::string keyNameForCoverPath() { return "Cover Path"; }

    // The books list of a root dictionary: "Books", else "Purchases".
    static OBArray booksArrayFromContents(const OBDictionary& contents);

    // --- Entry readers (absent fields answer empty, none or false) -----------------
    static std::string storeIdFromPlistEntry(const OBValue& entry);  // "s" as a decimal string
    static std::string uniqueIdFromPlistEntry(const OBValue& entry);
    static std::string assetIDFromPlistEntry(const OBValue& entry);  // store id, else unique id
    static std::string temporaryItemIdentifierFromPlistEntry(const OBValue& entry);  // "Persistent ID"
    static std::string permlinkFromPlistEntry(const OBValue& entry);
    static std::string folderNameFromPlistEntry(const OBValue& entry);
    static std::string backupFolderNameFromPlistEntry(const OBValue& entry);
    static std::string authorFromPlistEntry(const OBValue& entry);
    static std::string titleFromPlistEntry(const OBValue& entry);
    static std::string sortTitleFromPlistEntry(const OBValue& entry);
    static std::string genreFromPlistEntry(const OBValue& entry);
    static OBValue isSampleFromPlistEntry(const OBValue& entry);
    static OBValue isProofedAssetFromPlistEntry(const OBValue& entry);
    static OBValue isExplicitContentFromPlistEntry(const OBValue& entry);
    static OBValue isEphemeralFromPlistEntry(const OBValue& entry);
    static int64_t publicationVersionFromPlistEntry(const OBValue& entry);
    static OBValue publicationVersionNumberFromPlistEntry(const OBValue& entry);
    static std::string humanReadablePublicationVersionFromPlistEntry(const OBValue& entry);
    static std::string scrollDirectionFromPlistEntry(const OBValue& entry);
    static bool isThinnedAssetFromPlistEntry(const OBValue& entry);
    static std::string languageFromPlistEntry(const OBValue& entry);
    static std::string coverWritingModeFromPlistEntry(const OBValue& entry);
    static std::string pageProgressionFromPlistEntry(const OBValue& entry);
    static std::optional<OBDate> importDateFromPlistEntry(const OBValue& entry);
    static bool usesSharedAssetFromPlistEntry(const OBValue& entry);
    // "coverPathFromPlistEntry:": where the cover lies inside the book (the
    // entry's own cover path, else the artwork name).
    static std::string coverPathFromPlistEntry(const OBValue& entry);

    // The book's absolute host path: an absolute folder is a device path, a
    // relative one lies in `directory`; empty without a folder or for a
    // folder that climbs out with "..".
    static std::string fullPathFromPlistEntry_directory(const OBValue& entry, const std::string& directory);
    // The host path of an absolute path an entry names: a device path, unless it already lies in the
    // plist's own folder.
    static std::string hostPathOfAbsoluteEntryPath_directory(const std::string& path, const std::string& directory);

    // --- Look-ups over a root dictionary -------------------------------------------
    static OBValue entryForAssetID_contents(const std::string& assetID, const OBDictionary& contents);
    static OBValue entryForAssetURL_contents(OBURL* url, const OBDictionary& contents);
    static std::string lookupAssetURLStringFromAssetID_contents(const std::string& assetID, const OBDictionary& contents);
    static bool lookupIsThinnedFromAssetID_contents(const std::string& assetID, const OBDictionary& contents);
    static std::vector<std::string> storeIDsforThinnedBooksFromContents(const OBDictionary& contents);
    // "isManagedBookFromURL:": the URL lies in the managed books' folder.
    static bool isManagedBookFromURL(OBURL* url);

    std::string description() const override;
    static void obRegister(OBRegistry&);

    struct Shared;

private:
    VXLibraryPlist(std::string path, std::shared_ptr<Shared> shared)
        : _path(std::move(path)), _shared(std::move(shared)) {}
    OBDictionary readNormalised(bool filtered);

    std::string _path;
    std::shared_ptr<Shared> _shared;
};
