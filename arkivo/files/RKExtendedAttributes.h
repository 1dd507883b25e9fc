#pragma once
// A file's extended attributes: named byte values beside its contents. Names
// are the system's ("com.orivane.ScoutelInfo"); on this device they live in the
// file system's user namespace ("user.com.orivane.ScoutelInfo"), and only that
// namespace is listed. Path forms take the file-system path and act on a final
// symbolic link itself; descriptor forms act on the open file. A file system
// without user attributes lists none.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <vector>

class OBError;
class OBRegistry;

inline constexpr std::string_view RKScoutelInfoAttributeName = "com.orivane.ScoutelInfo";

class RKExtendedAttributes : public OBObject {
public:
    static bool hasAttributesForPath_error(const std::string& pathFSR, Ref<OBError>* outError);
    static std::optional<std::vector<std::string>> keysForPathFSR_error(const std::string& pathFSR, Ref<OBError>* outError);
    static std::optional<std::vector<std::string>> keysForFD_error(int fd, Ref<OBError>* outError);
    // A missing attribute is code 8.
    static std::optional<OBData> valueForKey_forPathFSR_error(const std::string& key, const std::string& pathFSR,
                                                              Ref<OBError>* outError);
    static std::optional<OBData> valueForKey_forFD_error(const std::string& key, int fd, Ref<OBError>* outError);
    // Name → bytes; an attribute removed while they are read is left out.
    static std::optional<OBDictionary> attributesForPathFSR_error(const std::string& pathFSR, Ref<OBError>* outError);
    static std::optional<OBDictionary> attributesForFD_error(int fd, Ref<OBError>* outError);
    static bool setValue_forKey_forPathFSR_error(const OBData& value, const std::string& key, const std::string& pathFSR,
                                                 Ref<OBError>* outError);
    static bool setValue_forKey_forFD_error(const OBData& value, const std::string& key, int fd, Ref<OBError>* outError);
    // Sets every attribute of the dictionary, leaving others alone; tolerates a refused
    // desktop information attribute and a file system without user attributes.
    static bool setAttributes_forPathFSR_error(const OBDictionary& attributes, const std::string& pathFSR,
                                               Ref<OBError>* outError);
    static bool setAttributes_forFD_error(const OBDictionary& attributes, int fd, Ref<OBError>* outError);
    static bool removeAttributeForKey_forPathFSR_error(const std::string& key, const std::string& pathFSR,
                                                       Ref<OBError>* outError);
    static bool removeAttributeForKey_forFD_error(const std::string& key, int fd, Ref<OBError>* outError);
    // The names' UTF-8 bytes plus the values' bytes.
    static uint64_t sizeOfAttributes(const OBDictionary& attributes);

    static void obRegister(OBRegistry&);

private:
    RKExtendedAttributes() = default;
};
