/*
 * Answers whether an extension, URL or MIME type is a known image or playable media, by lookup in
 * three fixed sets. The free functions at the end fetch the shared registry and pass the question
 * to its methods, and the URL forms first reduce the URL to its path extension. The sets are built
 * on first use and never change afterwards, so lookups need no lock; only the making of the
 * registry does.
 */
#include "app/reader/webutil/MIMETypeRegistry.h"

#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

std::atomic<MIMETypeRegistry*> MIMETypeRegistry::s_SharedInstance{nullptr};
std::mutex MIMETypeRegistry::s_InstanceSpinLock;

// Once the registry exists, the acquire load finds it without locking; it pairs with the release
// store, so a thread that sees the pointer also sees the finished object. The second check under
// the lock stops two threads that both saw null from making two registries.
MIMETypeRegistry* MIMETypeRegistry::sharedInstance() {
    if (MIMETypeRegistry* instance = s_SharedInstance.load(std::memory_order_acquire)) return instance;
    std::lock_guard<std::mutex> hold(s_InstanceSpinLock);
    if (!s_SharedInstance.load(std::memory_order_relaxed)) s_SharedInstance.store(new MIMETypeRegistry, std::memory_order_release);
    return s_SharedInstance.load(std::memory_order_relaxed);
}

const std::set<std::string, std::less<>>& MIMETypeRegistry::imageFileExtensions() {
    // The std::less<> comparator lets a string_view be looked up without building a std::string.
    static const std::set<std::string, std::less<>> extensions{"jfi", "jfif", "jif", "jpe",  "jpg", "jpeg", "pjpg", "pjpeg",
                                                               "gif", "tiff", "tif", "png", "bmp",  "dib", "xbm"};
    return extensions;
}

// The formats the page renderer draws: PNG, JPEG and GIF through the drawing layer, SVG
// through its own renderer.
const std::set<std::string, std::less<>>& MIMETypeRegistry::imageMIMETypes() {
    static const std::set<std::string, std::less<>> types{"image/png",  "image/x-png", "image/jpeg",   "image/jpg",
                                                          "image/pjpeg", "image/gif",   "image/svg+xml"};
    return types;
}

// What the playback engine opens as a file: the audio and video containers of books
// (read-aloud audio, soundtracks, embedded video).
const std::set<std::string, std::less<>>& MIMETypeRegistry::playableFileExtensions() {
    static const std::set<std::string, std::less<>> extensions{"aac", "aif", "aiff", "m4a", "m4b", "m4v", "mov", "mp3", "mp4",
                                                               "mpeg", "mpg", "oga", "ogg", "opus", "wav", "webm", "3gp"};
    return extensions;
}

bool MIMETypeRegistry::isAnImageFileExtension(std::string_view extension) const {
    return imageFileExtensions().contains(extension);
}

bool MIMETypeRegistry::isAnImageFileExtension(const OBURL* url) const {
    if (!url) return false;
    // The string is kept in a local because the lookup takes only a view of it.
    const std::string extension = url->pathExtension();
    return !extension.empty() && isAnImageFileExtension(extension);
}

bool MIMETypeRegistry::isAnImageMIMEType(std::string_view MIMEType) const { return imageMIMETypes().contains(MIMEType); }

bool MIMETypeRegistry::isAVControllerSupportedFileExtension(std::string_view extension) const {
    // The set holds lower-case names, so the argument is lowered first: "M4A" is looked up as
    // "m4a". The image lookup does not do this.
    return !extension.empty() && playableFileExtensions().contains(obLowercaseString(extension));
}

bool MIMETypeRegistry::isAVControllerSupportedFileExtension(const OBURL* url) const {
    if (!url) return false;
    // The temporary extension string lives until the call returns, so passing a view of it is
    // fine. A URL without an extension gives an empty string, which is refused.
    return isAVControllerSupportedFileExtension(url->pathExtension());
}

bool IsAnImageFileExtension(std::string_view extension) {
    const MIMETypeRegistry* registry = MIMETypeRegistry::sharedInstance();
    return registry && registry->isAnImageFileExtension(extension);
}

bool IsAnImageFileURL(const OBURL* url) {
    const MIMETypeRegistry* registry = MIMETypeRegistry::sharedInstance();
    return registry && registry->isAnImageFileExtension(url);
}

bool IsAnImageMIMEType(std::string_view MIMEType) {
    const MIMETypeRegistry* registry = MIMETypeRegistry::sharedInstance();
    return registry && !MIMEType.empty() && registry->isAnImageMIMEType(MIMEType);
}

bool IsAVControllerSupportedFileExtension(std::string_view extension) {
    const MIMETypeRegistry* registry = MIMETypeRegistry::sharedInstance();
    return registry && registry->isAVControllerSupportedFileExtension(extension);
}

bool IsAVControllerSupportedFileURL(const OBURL* url) {
    const MIMETypeRegistry* registry = MIMETypeRegistry::sharedInstance();
    return registry && registry->isAVControllerSupportedFileExtension(url);
}
