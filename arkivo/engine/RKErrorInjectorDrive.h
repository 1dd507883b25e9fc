#pragma once
// A drive for tests of a failing drive: every call goes through to the wrapped
// drive except the one at a chosen position of the run's script (an operation
// and a sub-step of it), which is carried out only in part and then fails.
// Successive runs walk every position through `nextIndex`/`nextSubindex`.

#include "arkivo/drive/RKDrive.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class RKDriveOperation;
class RKDriveScript;

// The name a file carries on the drive while its upload is under way.
inline constexpr std::string_view kRKUploadFileExtension = "upload";

class RKErrorInjectorDrive : public RKDrive {
public:
    // None, reported, when the position is not in the script.
    static Ref<RKErrorInjectorDrive> driveWithScript_delegate_index_subindex(RKDriveScript* script, RKDrive* delegate,
                                                                            uint64_t index, uint64_t subindex);
    static uint64_t subcountForOperation(const RKDriveOperation* operation);
    // The first n keys in ascending order (n below the entries), and the entries of chosen keys.
    static std::vector<std::string> keysFromDictionary_toIndex(const OBDictionary& paths, uint64_t index);
    static OBDictionary subdictionary_withKeys(const OBDictionary& paths, const std::vector<std::string>& keys);
    static OBDictionary subdictionary_toIndex(const OBDictionary& paths, uint64_t index);

    uint64_t index() const noexcept { return _index; }
    uint64_t subindex() const noexcept { return _subindex; }
    uint64_t count() const;
    uint64_t subcount() const;
    bool done() const;
    uint64_t nextIndex() const;
    uint64_t nextSubindex() const;

    bool createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                             Ref<OBError>* error) override;
    std::optional<OBDictionary> contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                        const OBDictionary& options,
                                                                        Ref<OBError>* error) override;
    bool copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                             const OBDictionary& options, Ref<OBError>* error) override;
    bool uploadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                  OBDictionary* results, Ref<OBError>* error) override;
    bool downloadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                    OBDictionary* results, Ref<OBError>* error) override;
    bool moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                OBDictionary* results, Ref<OBError>* error) override;
    bool removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                  OBDictionary* results, Ref<OBError>* error) override;
    bool freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) override;

    static void obRegister(OBRegistry&);

private:
    RKErrorInjectorDrive(RKDriveScript* script, RKDrive* delegate, uint64_t index, uint64_t subindex);
    bool isInjecting() const;
    // The partial call's outcome turned into the failure.
    static bool simulatedFailure(bool partial, Ref<OBError>* error);
    // Download and move: the call on the entries before the sub-step, then the failure.
    bool firstEntriesThenFailure(const OBDictionary& paths, const char* method,
                                 const std::function<bool(const OBDictionary&)>& call, Ref<OBError>* error) const;

    Ref<RKDriveScript> _script;
    Ref<RKDrive> _delegate;
    uint64_t _index, _subindex;
};
