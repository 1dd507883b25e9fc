#pragma once
// The real PDF manuals the tests read beside Debian's own tools: the ones
// their packages install (libtasn1-doc's manual, shared-mime-info's format
// document, the live manual in English and Japanese) and the bash manual page
// set in type by groff and turned into a PDF by ps2pdf. What is missing is
// named, so that a test can say what it skipped.

#include <string>
#include <vector>

class GFPDFRealDocuments {
public:
    struct Found {
        std::vector<std::string> paths;
        std::vector<std::string> missing;  // what is not installed, in words
    };
    // The installed manuals; the bash manual page is made and a compressed live manual unpacked in `folder`.
    static Found installed(const std::string& folder);
    // The bash manual page as a PDF at `path`; false when groff, ps2pdf or the page is missing.
    static bool writeBashManual(const std::string& path);
    // The live manual in `language` ("en", "ja"), a compressed one unpacked in `folder`; empty when missing.
    static std::string liveManual(const std::string& language, const std::string& folder);
};
