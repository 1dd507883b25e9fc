#pragma once
// Installs a media or podcast download: its artwork and feed, then its media
// file, into the purchases folder of its kind. A download the daemon owns is
// imported as a new media-library item with a metadata plist beside it and an
// entry in the purchase manifest; another program's download updates the item
// it already has. Rentals are listed in the rentals list. A failure puts every
// moved file back, so that a retry finds the transfer again.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

class OBError;
class OBRegistry;
class StoreDownload;

inline constexpr std::string_view InstallMediaRentalAddedNotification = "com.orivane.vendord.RentalAdded";

class InstallMediaDownloadOperation : public FinishDownloadStepOperation {
public:
    static Ref<InstallMediaDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    ~InstallMediaDownloadOperation() override;

    // "Media/Melodex_Control/Melodex/Rentals.plist" under the shared resources folder.
    static std::string rentalsListPath();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    // What the media library answered an import: the track's persistent identifier and the imported item's
    // metadata, or none with the error.
    struct LibraryImport {
        OBValue persistentIdentifier;
        Ref<StoreDownload> itemMetadata;
        Ref<OBError> error;
    };

    InstallMediaDownloadOperation() = default;
    bool _isDaemonOwned() const;
    OBDictionary _newAudetLibraryItem() const;
    LibraryImport _addItemToAudetLibrary(const OBDictionary& fields);
    OBValue _installDaemonOwnedDownload(Ref<OBError>* error);
    bool _installExternalDownload(Ref<OBError>* error);
    void _updateRentalsPlist();
    std::string _installedMediaPath() const;
};
