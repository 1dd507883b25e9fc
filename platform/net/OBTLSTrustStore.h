#pragma once
// The certificates this device trusts beside the system's: the PEM files
// ("*.pem") of "/etc/vyn/trust" under the device root. Like the launcher's
// registry it believes only what the system owns: the folder and the one above
// it, and each file, must be real (no links), owned by root or by this user
// and writable by no one else; anything else is ignored and logged. The files
// are read again when the folder changes. Every HTTPS transfer trusts them.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

inline constexpr std::string_view OBTLSTrustFolderDevicePath = "/etc/vyn/trust";
// Bounds on what the folder can cost a handshake.
inline constexpr size_t OBTLSTrustMaximumFiles = 256;
inline constexpr size_t OBTLSTrustMaximumFileBytes = 1u << 20;

class OBTLSTrustStore : public OBObject {
public:
    static OBTLSTrustStore* shared();
    ~OBTLSTrustStore() override;

    // The trust folder of the current device root, on the host.
    static std::string folderPath();
    // Puts a PEM certificate file into the device root's trust folder, owned by this user and
    // writable by no one else (the folder is made so too), as "<name>.pem".
    static bool installCertificateFile(const std::string& pemPath, const std::string& name, Ref<OBError>* outError = nullptr);

    // Adds the trusted certificates to an OpenSSL certificate store (an X509_STORE*); answers how many.
    size_t addCertificatesToStore(void* x509Store);
    size_t certificateCount();

    static void obRegister(OBRegistry&);

private:
    OBTLSTrustStore() = default;
    void reloadIfChanged();
    void clear();

    std::mutex _lock;
    std::string _loadedFolder;
    int64_t _loadedStamp = -1;
    std::vector<void*> _certificates;  // X509*, owned
};
