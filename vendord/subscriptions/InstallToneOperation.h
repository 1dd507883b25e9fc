#pragma once
// Installs a bought ringtone or alert tone: the file goes into the tones
// folder under its title (a plain file name, else the download's id), the
// item's metadata is written beside the purchases, the tone is registered with
// the tone library as "melodex:<GUID>" (the download's id in hexadecimal),
// and the buyer's wishes kept with the purchase (default tone, contacts) are
// carried out. A refused registration drops the wishes; a failed install
// rolls the file back.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include <string>

class OBRegistry;

class InstallToneOperation : public FinishDownloadStepOperation {
public:
    static Ref<InstallToneOperation> initWithDownload(FinishDownloadMemoryEntity* download);

    // The tone library's record of the download, by its key constants; absent values are left out.
    OBDictionary _newRingtoneDictionary() const;
    std::string _ringtoneGUID() const;
    // The name the tone takes in the tones folder.
    std::string _toneFileName() const;

    static void obRegister(OBRegistry&);

private:
    InstallToneOperation() = default;
    void run() override;
    bool _installTone(std::string* installedPath, Ref<OBError>* error);
    void _updateRingtonesPlist(const std::string& fileName);
};
