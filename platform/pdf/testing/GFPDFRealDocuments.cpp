/*
 * Finds or makes real PDF files for tests from what the machine has installed. Fixed paths are
 * looked up as they are, while the live manual is chosen from a folder listing and the bash page
 * is built by a shell pipeline. Both give an empty path or false on failure, which the collecting
 * step turns into an entry among the missing.
 */
#include "platform/pdf/testing/GFPDFRealDocuments.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kBashPage = "/usr/share/man/man1/bash.1.gz";
constexpr const char* kLiveManualFolder = "/usr/share/doc/live-manual/pdf";

// Single quotes stop the shell from reading anything inside them, so just the quote itself needs
// care: it closes the text, adds an escaped quote and opens it again. The path it's becomes
// 'it'\''s'.
std::string shellQuoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The live manual of a language, of any paper size: the largest file, since an uncompressed one may be a
// stub of a page or two; a compressed one is unpacked into the folder.
std::string largestLiveManual(const std::string& language, const std::string& folder) {
    // With an error code, a folder that is not there gives an empty listing instead of an
    // exception, and the result is then an empty string.
    std::error_code ec;
    std::string best;
    uintmax_t bestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kLiveManualFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // The dots on both sides keep a language from matching inside a word: "en" is found in
        // x.en.pdf but not in open.pdf.
        if (name.find("." + language + ".") == std::string::npos || !(name.ends_with(".pdf") || name.ends_with(".pdf.gz")))
            continue;
        const uintmax_t size = entry.file_size(ec);
        // Sizes are those on disk, before unpacking. On a tie the smaller path wins, so the choice
        // does not depend on the order of the listing. An empty file is not picked, as it does not
        // beat the starting size of 0.
        if (!ec && (size > bestSize || (size == bestSize && entry.path().string() < best))) best = entry.path().string(), bestSize = size;
    }
    if (!best.ends_with(".gz")) return best;
    const std::string unpacked = folder + "/live-manual." + language + ".pdf";
    const std::string command = "zcat " + shellQuoted(best) + " > " + shellQuoted(unpacked) + " 2>/dev/null";
    return std::system(command.c_str()) == 0 ? unpacked : std::string();
}

}  // namespace

bool GFPDFRealDocuments::writeBashManual(const std::string& path) {
    if (!std::filesystem::exists(kBashPage)) return false;
    const std::string command = "zcat " + shellQuoted(kBashPage) + " | groff -Tps -man 2>/dev/null | ps2pdf - " + shellQuoted(path) +
                                " >/dev/null 2>&1";
    // The shell reports the status of the last command of the pipe, ps2pdf. The size is asked only
    // after that succeeds, because file_size throws for a path that does not exist.
    return std::system(command.c_str()) == 0 && std::filesystem::file_size(path) > 0;
}

std::string GFPDFRealDocuments::liveManual(const std::string& language, const std::string& folder) {
    return largestLiveManual(language, folder);
}

GFPDFRealDocuments::Found GFPDFRealDocuments::installed(const std::string& folder) {
    Found out;
    // An empty path stands for "could not be found or made", so lookups and generated files go
    // through the same test.
    auto take = [&](const std::string& path, const std::string& what) {
        if (!path.empty() && std::filesystem::exists(path)) out.paths.push_back(path);
        else out.missing.push_back(what);
    };
    take("/usr/share/doc/libtasn1-doc/libtasn1.pdf", "libtasn1-doc's manual");
    take("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf", "shared-mime-info's format document");
    take(liveManual("en", folder), "the live manual in English (live-manual-pdf)");
    take(liveManual("ja", folder), "the live manual in Japanese (live-manual-pdf)");
    const std::string bash = folder + "/bash.pdf";
    take(writeBashManual(bash) ? bash : std::string(), "the bash manual page (groff and ps2pdf)");
    return out;
}
