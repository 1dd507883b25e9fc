#pragma once
// Serves an open book's files under "folians://<database key>/<path>" and
// "foliansimg://…": chapters and style sheets with their manifest media type,
// images under "folians" as an empty SVG of the image's size (the page lays
// out before it paints) and under "foliansimg" as themselves, obfuscated fonts
// de-obfuscated. A path is decoded once and folded; one that leaves the book,
// or names a link or no regular file, is not served.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"

#include <optional>
#include <string>
#include <string_view>

class OBURL;
class OBURLRequest;

class FLBookURLProtocol : public OBObject {
public:
    // Registers both schemes with the loading system; true when this call did,
    // false when they were registered already.
    static bool registerProtocol();
    static void unregisterProtocol();
    static bool isRegistered();

    // The URL under "foliansimg" when its scheme is "folians" (any case), else none.
    static Ref<OBURL> FoliansImgUrlFromFoliansURL(const OBURL* url);
    // The document URL without its last component, the href appended, "." and ".." folded.
    static Ref<OBURL> fullURLForRelativeHref_documentURLStr(std::string_view href, std::string_view documentURLStr);
    // The bytes of a book image named by a book-scheme URL; none when they cannot be read.
    static std::optional<OBData> imageDataForFoliansURL(const OBURL* url);
    // The file a player opens for a book's media file (an extension the player takes), none
    // for any other file, or when there is no such file (a zipped book).
    static Ref<OBURL> fileURLForMediaURL(const OBURL* url);

    // The answer to one request of either scheme.
    static OBURLSchemeAnswer answerForRequest(const OBURLRequest* request);

    // The SVG that stands for an image of that size.
    static std::string placeholderSVG(double width, double height);
    // Image headers are read within this many bytes.
    static constexpr size_t kImageHeaderLength = 64 * 1024;

    static void obRegister(OBRegistry&);

private:
    FLBookURLProtocol() = default;
};
