#pragma once
// Whether a file extension, a URL or a MIME type names an image, and whether
// an extension names a media file the player can open. The book URL protocol
// decides from these which requests get a placeholder image and which media
// files go to the player; the book web view's remote-resource policy and the
// cover controller ask them too. Callable from any thread.
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

class OBURL;

class MIMETypeRegistry {
public:
    // The process-wide registry, made on first use and never destroyed.
    static MIMETypeRegistry* sharedInstance();

    // Exact case: "JPG" is not an image extension.
    bool isAnImageFileExtension(std::string_view extension) const;
    bool isAnImageFileExtension(const OBURL* url) const;
    // What the page renderer decodes as an image, compared exactly.
    bool isAnImageMIMEType(std::string_view MIMEType) const;
    // What the media player opens; extensions compare without regard to case, as the player's do.
    bool isAVControllerSupportedFileExtension(std::string_view extension) const;
    bool isAVControllerSupportedFileExtension(const OBURL* url) const;

    // The image extensions, exactly.
    static const std::set<std::string, std::less<>>& imageFileExtensions();
    static const std::set<std::string, std::less<>>& imageMIMETypes();
    static const std::set<std::string, std::less<>>& playableFileExtensions();

private:
    MIMETypeRegistry() = default;
    static std::atomic<MIMETypeRegistry*> s_SharedInstance;
    static std::mutex s_InstanceSpinLock;
};

// The exported tests; false for a missing argument.
bool IsAnImageFileExtension(std::string_view extension);
bool IsAnImageFileURL(const OBURL* url);
bool IsAnImageMIMEType(std::string_view MIMEType);
bool IsAVControllerSupportedFileExtension(std::string_view extension);
bool IsAVControllerSupportedFileURL(const OBURL* url);
