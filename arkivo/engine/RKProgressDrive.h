#pragma once
// The drive a run talks to: every primitive call is first reported to the
// run's script, then passed to the drive that does the work, whose results and
// errors come back unchanged.

#include "arkivo/drive/RKDrive.h"

class RKDriveOperation;
class RKDriveScript;

class RKProgressDrive : public RKDrive {
public:
    static Ref<RKProgressDrive> make(RKDriveScript* script, RKDrive* delegate);

    const Ref<RKDriveScript>& script() const noexcept { return _script; }
    const Ref<RKDrive>& delegate() const noexcept { return _delegate; }

    bool createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                             Ref<OBError>* error) override;
    std::optional<OBDictionary> contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                        const OBDictionary& options,
                                                                        Ref<OBError>* error) override;
    bool copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                             const OBDictionary& options, Ref<OBError>* error) override;
    bool uploadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                  OBDictionary* results, Ref<OBError>* error) override;
    Ref<RKDriveTransfer> startUploadFilesAtPaths_options(const OBDictionary& paths,
                                                         const OBDictionary& options) override;
    bool downloadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                    OBDictionary* results, Ref<OBError>* error) override;
    Ref<RKDriveTransfer> startDownloadFilesAtPaths_options(const OBDictionary& paths,
                                                           const OBDictionary& options) override;
    bool moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                OBDictionary* results, Ref<OBError>* error) override;
    bool removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                  OBDictionary* results, Ref<OBError>* error) override;
    bool freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) override;

    static void obRegister(OBRegistry&);

private:
    RKProgressDrive(RKDriveScript* script, RKDrive* delegate);
    void report(const Ref<RKDriveOperation>& operation);

    Ref<RKDriveScript> _script;
    Ref<RKDrive> _delegate;
};
