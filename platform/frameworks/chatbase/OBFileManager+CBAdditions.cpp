/*
 * Builds a path for a temporary file inside a freshly made folder and offers this to the runtime
 * as a method of the file manager; the file itself is not created.
 */
#include "OBFileManager+CBAdditions.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"

#include <cstdlib>
#include <filesystem>

OB_REGISTERS_FN(cbRegisterFileManagerAdditions);

std::string cb_randomTemporaryPathWithFileName(OBFileManager*, std::string_view fileName) {
    // Cuts the folders off: "../x/a.zip" gives "a.zip", while "folder/" gives "", which is refused
    // below.
    std::string name(fileName.substr(fileName.find_last_of('/') == std::string_view::npos ? 0 : fileName.find_last_of('/') + 1));
    if (name.empty() || name == "." || name == "..") return {};
    std::string base = OBProcessInfo::processInfo()->temporaryDirectory();
    std::error_code ignored;
    // If the folder is still missing after this, mkdtemp fails and the answer is "".
    std::filesystem::create_directories(base, ignored);
    std::string pattern = base + "/Chatbase-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern names the real folder
    // afterwards.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern + "/" + name;
}

void cbRegisterFileManagerAdditions(OBRegistry& r) {
    r.extend<OBFileManager>().method("_randomTemporaryPathWithFileName:",
                                     std::function<std::string(OBObject*, std::string)>([](OBObject* self, std::string name) {
                                         return cb_randomTemporaryPathWithFileName(static_cast<OBFileManager*>(self), name);
                                     }));
}
