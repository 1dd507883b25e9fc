/*
 * Caches the certificates of the trust folder and adds them to an OpenSSL store on request. Both
 * public queries take the lock and call reloadIfChanged(), which rereads the files only when the
 * folder's path or stamp differs from the last load. installCertificateFile() is static and leaves
 * the cache alone: its rename alters the folder's stamp, and the next query picks the file up.
 */
#include "platform/net/OBTLSTrustStore.h"

#include "platform/core/OBCryptoLibrary.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

OB_REGISTERS(OBTLSTrustStore);

namespace fs = std::filesystem;

namespace {

// Changes whenever a file is added, removed or renamed into the folder.
int64_t folderStamp(const std::string& folder) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0) return -2;
    // Mixes modification time, change time and inode, so that another folder put in the same place
    // normally gets another stamp too.
    return (int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec) ^ (int64_t(info.st_ctim.tv_sec) << 20) ^ int64_t(info.st_ino);
}

const OBCryptoLibrary& crypto() { return OBCryptoLibrary::shared(); }

// Every certificate of one PEM file (none when the library cannot be opened).
std::vector<X509*> readCertificates(const std::string& path) {
    std::vector<X509*> certificates;
    if (!crypto().available()) return certificates;
    BIO* bio = crypto().BIO_new_file(path.c_str(), "r");
    if (!bio) return certificates;
    // Each call allocates one certificate, which the caller of this function must free. Null comes
    // at the end of the file or at a block that cannot be parsed, so those read before it are
    // kept.
    while (X509* certificate = crypto().PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        certificates.push_back(certificate);
    crypto().BIO_free(bio);
    return certificates;
}

const OBLog& trustLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.net", "trust");
    return *log;
}

// The result is false in every case, so callers can return it directly; outError may be null.
bool fail(Ref<OBError>* outError, const std::string& why) {
    if (outError) *outError = OBError::make(std::string(OBCocoaErrorDomain), 513, {{"OBLocalizedDescription", why}});
    return false;
}

}  // namespace

OBTLSTrustStore* OBTLSTrustStore::shared() {
    static OBTLSTrustStore* store = adopt(new OBTLSTrustStore()).leak();
    return store;
}

OBTLSTrustStore::~OBTLSTrustStore() { clear(); }

std::string OBTLSTrustStore::folderPath() { return OBDeviceRoot::hostPath(OBTLSTrustFolderDevicePath); }

void OBTLSTrustStore::clear() {
    // Gives back only the reference held here. An X509_STORE takes its own when a certificate is
    // added, so stores filled earlier stay usable after a reload.
    for (void* certificate : _certificates) crypto().X509_free(static_cast<X509*>(certificate));
    _certificates.clear();
}

// The caller must hold _lock, since the cache is emptied and refilled in place.
void OBTLSTrustStore::reloadIfChanged() {
    std::string folder = folderPath();
    int64_t stamp = folderStamp(folder);
    if (folder == _loadedFolder && stamp == _loadedStamp) return;
    // Noted before the checks, so a refused folder is logged once and looked at again only when
    // its path or stamp changes, not on each query.
    _loadedFolder = folder;
    _loadedStamp = stamp;
    clear();
    if (stamp == -2) return;
    // The parent counts as well, because whoever may write there could put another folder in this
    // one's place.
    if (!OBDeviceRoot::isOwnedPath(folder, true) || !OBDeviceRoot::isOwnedPath(fs::path(folder).parent_path().string(), true)) {
        trustLog().error("OBTLSTrustStore: %@ may be written by others; no certificate of it is trusted", folder);
        return;
    }
    std::error_code error;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".pem") continue;
        std::string path = entry.path().string();
        // Files refused below count too: the 257th ".pem" file ends the load, however many were
        // accepted.
        if (++files > OBTLSTrustMaximumFiles) {
            trustLog().error("OBTLSTrustStore: more than %@ files in %@; the rest are ignored", std::to_string(OBTLSTrustMaximumFiles), folder);
            break;
        }
        std::error_code sizeError;
        // On failure file_size() answers the largest possible value, so a file whose size cannot
        // be read is skipped as too large.
        if (!OBDeviceRoot::isOwnedPath(path, false) || fs::file_size(path, sizeError) > OBTLSTrustMaximumFileBytes) {
            trustLog().error("OBTLSTrustStore: ignoring %@, which others may write or which is too large", path);
            continue;
        }
        for (X509* certificate : readCertificates(path)) _certificates.push_back(certificate);
    }
}

size_t OBTLSTrustStore::addCertificatesToStore(void* x509Store) {
    std::lock_guard guard(_lock);
    reloadIfChanged();
    size_t added = 0;
    // A certificate the store holds already is refused by it, which changes nothing.
    for (void* certificate : _certificates)
        if (crypto().X509_STORE_add_cert(static_cast<X509_STORE*>(x509Store), static_cast<X509*>(certificate)) == 1) ++added;
    return added;
}

size_t OBTLSTrustStore::certificateCount() {
    std::lock_guard guard(_lock);
    reloadIfChanged();
    return _certificates.size();
}

bool OBTLSTrustStore::installCertificateFile(const std::string& pemPath, const std::string& name, Ref<OBError>* outError) {
    // The name becomes part of a path. The test for ".." is a plain search, so "a..b" is refused
    // as well.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return fail(outError, "A trusted certificate needs a plain name");
    // Parsed only to learn that there is at least one certificate; what gets installed is the file
    // itself.
    std::vector<X509*> certificates = readCertificates(pemPath);
    bool readable = !certificates.empty();
    for (X509* certificate : certificates) crypto().X509_free(certificate);
    if (!readable) return fail(outError, "The file holds no PEM certificate");
    std::string folder = folderPath();
    std::error_code error;
    fs::create_directories(folder, error);
    // New folders get their mode from the umask, which may let the group write, and
    // reloadIfChanged() would then refuse them. Folders that exist already are tightened in the
    // same way.
    for (const fs::path& made : {fs::path(folder).parent_path(), fs::path(folder)})
        fs::permissions(made, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove, error);
    // Written beside its place and renamed into it, so a reader sees the whole file or none.
    std::string target = folder + "/" + name + ".pem";
    // The extension is not ".pem", so a load running meanwhile passes over it. Being in the same
    // folder keeps the rename within one file system.
    std::string partial = folder + "/." + name + ".partial";
    fs::copy_file(pemPath, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, error);
    if (!error) fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, error);
        return fail(outError, "The certificate cannot be put into " + folder);
    }
    return true;
}

void OBTLSTrustStore::obRegister(OBRegistry& r) { r.def<OBTLSTrustStore, OBObject>("OBTLSTrustStore"); }
