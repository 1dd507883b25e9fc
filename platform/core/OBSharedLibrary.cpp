/*
 * Opens a library through the dynamic loader on the first call and keeps the handle or the failure
 * text, so later loads and look-ups repeat that outcome without trying again.
 */
#include "platform/core/OBSharedLibrary.h"

#include <dlfcn.h>

OBSharedLibrary::OBSharedLibrary(std::string fileName) : _fileName(std::move(fileName)) {}

bool OBSharedLibrary::load(std::string* failure) {
    std::call_once(_once, [this] {
        // Local: the library's names stay out of the program's own look-ups.
        _handle = ::dlopen(_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            // dlerror clears its message as it returns it, so it is read once and kept in _failure
            // for later callers.
            const char* why = ::dlerror();
            _failure = "the library " + _fileName + " could not be loaded (" + (why ? why : "no reason given") +
                       "); install the package that provides it";
        }
    });
    if (!_handle && failure) *failure = _failure;
    return _handle != nullptr;
}

void* OBSharedLibrary::symbol(const char* name, std::string* failure) {
    if (!load(failure)) return nullptr;
    void* address = ::dlsym(_handle, name);
    if (!address && failure) *failure = "the library " + _fileName + " has no " + name;
    return address;
}

void* OBSharedLibrary::programSymbol(const char* name) { return ::dlsym(RTLD_DEFAULT, name); }
