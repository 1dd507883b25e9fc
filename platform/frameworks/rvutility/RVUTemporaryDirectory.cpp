/*
 * Makes a uniquely named folder with mkdtemp, holds its path and removes it in the destructor, so
 * a caller must keep the object for as long as it uses the folder.
 */
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

OB_REGISTERS(RVUTemporaryDirectory);

Ref<RVUTemporaryDirectory> RVUTemporaryDirectory::make(Ref<OBError>* outError) {
    const std::string parent = OBProcessInfo::processInfo()->temporaryDirectory();
    // The answer is not needed: if the parent is still missing, mkdtemp fails and the error names
    // the parent.
    OBFileManager::defaultManager()->createDirectoryAtPath(parent, true);
    std::string pattern = parent + "/RVUTemporary.XXXXXX";
    // mkdtemp writes the unique name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        if (outError) *outError = OBError::posix(errno, parent);
        return {};
    }
    return adopt(new RVUTemporaryDirectory(buffer.data()));
}

RVUTemporaryDirectory::~RVUTemporaryDirectory() { OBFileManager::defaultManager()->removeItemAtPath(_path); }

void RVUTemporaryDirectory::obRegister(OBRegistry& r) {
    r.def<RVUTemporaryDirectory, OBObject>("RVUTemporaryDirectory").exposed("path", &RVUTemporaryDirectory::path);
}
