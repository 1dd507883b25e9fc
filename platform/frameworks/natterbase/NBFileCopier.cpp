/*
 * Packs a folder into a zip archive on a background queue and reports through a completion block.
 * The factory stores the paths and settings, start sends copy to the global queue, and copy runs
 * zipFolder, keeps its result in _error and posts the completion to the chosen queue. zipFolder
 * lists the folder and adds the items one by one; addFile and addLink hand what they create over
 * to libzip, and free it themselves when a call fails.
 */
#include "NBFileCopier.h"

#include "platform/core/OBRuntime.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

OB_REGISTERS(NBFileCopier);

namespace fs = std::filesystem;

namespace {

Ref<OBError> copierError(NBFileCopierError code, std::string_view why) {
    return OBError::make(std::string(NBFileCopierErrorDomain), code, why);
}

// The file opened without following a link in its place; libzip reads and closes it.
zip_source_t* fileSource(zip_t* archive, const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    // Until fdopen succeeds the descriptor must be closed by hand; afterwards it belongs to file.
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    // Reads from offset 0 to the end, which -1 asks for. The source owns file only if it was made.
    zip_source_t* source = zip_source_filep(archive, file, 0, -1);
    if (!source) std::fclose(file);
    return source;
}

// A link as the zip form keeps one: its target text, marked a link in the Unix attributes.
bool addLink(zip_t* archive, const fs::path& path, const std::string& name) {
    std::error_code failed;
    fs::path target = fs::read_symlink(path, failed);
    if (failed) return false;
    std::string text = target.string();
    // libzip will release this buffer with free, as the last argument of zip_source_buffer asks,
    // so it must come from malloc. At least one byte is requested because malloc(0) may return
    // null without having failed.
    void* copy = std::malloc(text.size() ? text.size() : 1);
    if (!copy) return false;
    std::memcpy(copy, text.data(), text.size());
    zip_source_t* source = zip_source_buffer(archive, copy, text.size(), 1);
    if (!source) {
        std::free(copy);
        return false;
    }
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only on success; freeing it here also frees the copied
    // text.
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // The Unix mode goes in the upper 16 bits: 0120777 is 0xA1FF, stored as 0xA1FF0000.
    return zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(S_IFLNK | 0777) << 16) == 0;
}

bool addFile(zip_t* archive, const fs::path& path, const std::string& name, mode_t mode) {
    zip_source_t* source = fileSource(archive, path);
    if (!source) return false;
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // A file of mode 0644 is stored as 0x81A40000; the mask drops the set-user-ID, set-group-ID
    // and sticky bits.
    return zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(S_IFREG | (mode & 0777)) << 16) == 0;
}

// libzip writes no file for an archive without entries; the zip form has one: the end record alone.
Ref<OBError> writeEmptyArchive(const std::string& path) {
    static const uint8_t endRecord[22] = {0x50, 0x4b, 0x05, 0x06};
    if (!OBData(endRecord, sizeof endRecord).writeToFile_atomically(path, true))
        return copierError(NBFileCopierErrorOutputUnwritable, "The archive cannot be written.");
    return nullptr;
}

}  // namespace

Ref<NBFileCopier> NBFileCopier::makeWithInputURL_outputURL_identifier_operation_completionBlock_queue(
    const OBURL& input, const OBURL& output, std::string identifier, int64_t operation, CompletionBlock completion,
    OBDispatchQueue* queue) {
    Ref<NBFileCopier> copier = adopt(new NBFileCopier());
    copier->_input = input.path();
    copier->_output = output.path();
    copier->_identifier = std::move(identifier);
    copier->_operation = operation;
    copier->_completion = std::move(completion);
    copier->_queue = Ref<OBDispatchQueue>(queue ? queue : obDispatchGetMainQueue());
    return copier;
}

void NBFileCopier::start() {
    // A later call does nothing, so the work is not queued again.
    if (_started) return;
    _started = true;
    // Holds a reference during the background work, so the caller may let go of the copier after
    // start.
    Ref<NBFileCopier> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self] { self->copy(); });
}

void NBFileCopier::copy() {
    // Set before the completion is posted, so the block can read the outcome; null means success.
    _error = _operation == NBFileCopierOperationZip
                 ? zipFolder()
                 : copierError(NBFileCopierErrorUnknownOperation, "The copier does not know that operation.");
    Ref<NBFileCopier> self(this);
    obDispatchAsync(_queue.get(), [self] {
        // Moved out of the member so that the block is released after its call, even if it holds a
        // reference to the copier.
        CompletionBlock completion = std::move(self->_completion);
        if (completion) completion(self.get());
    });
}

// Every item beneath the folder, in a stable order, without following links.
Ref<OBError> NBFileCopier::zipFolder() const {
    std::error_code failed;
    // symlink_status looks at the item itself, so a link to a folder is refused here as well.
    if (!fs::is_directory(fs::symlink_status(_input, failed)))
        return copierError(NBFileCopierErrorInputUnreadable, "The folder to archive is missing.");
    // The list is complete before the archive is opened, so an archive newly made inside the
    // folder does not contain itself.
    std::vector<fs::directory_entry> entries;
    for (fs::recursive_directory_iterator it(_input, failed), end; !failed && it != end; it.increment(failed))
        entries.push_back(*it);
    if (failed) return copierError(NBFileCopierErrorInputUnreadable, "The folder to archive cannot be read.");
    // A folder's path sorts before the paths beneath it, so its entry precedes theirs.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });

    if (entries.empty()) return writeEmptyArchive(_output);
    int zipError = 0;
    // ZIP_TRUNCATE ignores what an existing archive holds, so no old entries remain.
    zip_t* archive = zip_open(_output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zipError);
    if (!archive) return copierError(NBFileCopierErrorOutputUnwritable, "The archive cannot be written.");
    bool added = true;
    for (const auto& entry : entries) {
        // With the input /a/in, the item /a/in/sub/x.txt gets the name sub/x.txt.
        std::string name = entry.path().lexically_relative(_input).generic_string();
        struct stat info {};
        // An item gone since the listing is left out without an error. So are sockets, pipes and
        // devices, which match no branch below and leave added true.
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) added = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
        else if (S_ISLNK(info.st_mode)) added = addLink(archive, entry.path(), name);
        else if (S_ISREG(info.st_mode)) added = addFile(archive, entry.path(), name, info.st_mode);
        if (!added) break;
    }
    if (!added) {
        zip_discard(archive);
        return copierError(NBFileCopierErrorInputUnreadable, "An item of the folder cannot be read.");
    }
    // libzip writes the archive here, not while items are added. If that fails the handle stays
    // open and still has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return copierError(NBFileCopierErrorOutputUnwritable, "The archive cannot be written.");
    }
    return nullptr;
}

void NBFileCopier::obRegister(OBRegistry& r) {
    r.def<NBFileCopier, OBObject>("NBFileCopier")
        .exposed("didErrorOccur", &NBFileCopier::didErrorOccur)
        .exposed("start", &NBFileCopier::start);
}
