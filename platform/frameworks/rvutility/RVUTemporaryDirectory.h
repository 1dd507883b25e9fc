#pragma once
// A fresh private folder (mkdtemp, mode 0700) under the device's temporary folder,
// removed with everything in it when the object goes.

#include "platform/core/OBObject.h"

#include <string>

class OBError;
class OBRegistry;

class RVUTemporaryDirectory : public OBObject {
public:
    // Null with the error when the folder cannot be made.
    static Ref<RVUTemporaryDirectory> make(Ref<OBError>* outError = nullptr);
    ~RVUTemporaryDirectory() override;

    const std::string& path() const noexcept { return _path; }
    static void obRegister(OBRegistry&);

private:
    explicit RVUTemporaryDirectory(std::string path) : _path(std::move(path)) {}
    std::string _path;
};
