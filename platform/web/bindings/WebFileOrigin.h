#pragma once
// What a page loaded from a file may reach of other files: its own folder tree. A book's
// pages reach the whole book: the folder holding "META-INF/container.xml" above the page
// (an unpacked book), else the page's own folder. Both sides are resolved through their
// links, so no link inside the tree leads out of it. Pages that are not files reach no file.
#include "platform/core/OBObject.h"
#include <optional>
#include <string>

class OBURL;

class WebFileOrigin {
public:
    // Folders climbed from a page to find its book's root.
    static constexpr int kMaximumBookDepth = 16;

    // The folder a file page's origin holds (resolved); none for a page that is not a file.
    static std::optional<std::string> rootForPage(const OBURL* page);
    // Whether a page may load the URL as far as files go: any URL that is not a file; a file
    // only from a file page, inside that page's root.
    static bool pageMayLoad(const OBURL* page, const OBURL* url);


private:
    WebFileOrigin() = delete;
};
