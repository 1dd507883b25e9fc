/*
 * Shares the excerpt as a text file: the inherited excerptText supplies the content, the string
 * table the file name, and the receiver gets the file's URL. Nothing is written until an item is
 * requested for a supported type.
 */
#include "app/reader/sharing/DXAnnotationNearshareTextActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(DXAnnotationNearshareTextActivityItemProvider);

std::vector<std::string> DXAnnotationNearshareTextActivityItemProvider::supportedActivityTypes() {
    return {std::string(VXActivityTypeNearshare)};
}

OBValue DXAnnotationNearshareTextActivityItemProvider::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(OBURL::URLWithString("kDXAnnotationNearshareTextActivityItemProviderURLPlaceholder"));
}

OBValue DXAnnotationNearshareTextActivityItemProvider::activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) {
    setActivityType(type);
    if (!supportsActivityType(type)) return {};
    // The file's name comes from the string table: only one plain name is taken, never a path.
    std::string name = DXShareLocalizedString("Nearshare", "Excerpt");
    // A name such as "A/B" would point into another folder, and a zero character could cut the
    // path short, so either falls back to "Excerpt".
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        name = "Excerpt";
    const std::string folder = OBProcessInfo::processInfo()->temporaryDirectory();
    // The name does not depend on the annotation, so as long as the folder and language stay the
    // same, each share uses the same path.
    const std::string path = folder + "/" + name + ".txt";
    OBFileManager* files = OBFileManager::defaultManager();
    // The result is not checked here; if the folder is still missing, the write below fails and
    // the caller gets an empty value.
    files->createDirectoryAtPath(folder, true);
    if (!files->createFileAtPath(path, OBData::fromString(excerptText()))) return {};
    return OBValue(OBURL::fileURLWithPath(path));
}

void DXAnnotationNearshareTextActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationNearshareTextActivityItemProvider, DXAnnotationTextActivityItemProvider>("DXAnnotationNearshareTextActivityItemProvider");
}
