#include "platform/core/OBCryptoLibrary.h"

#include "platform/core/OBAssertion.h"

namespace {

// OpenSSL frees its tables from an exit handler by default, so a worker still hashing as the process
// ends (a sync engine's step, a download's digest) crashes in it. Like the process's other shared
// objects they are left to the process's end: set up so before any other use, and before main when
// the program holds the library already (another of its libraries may call it first).
bool keepToTheEnd(decltype(&::OPENSSL_init_crypto) init) { return init && init(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1; }

[[maybe_unused]] const bool kHeldCopyKeptToTheEnd = [] {
    decltype(&::OPENSSL_init_crypto) init = nullptr;
    return OBSharedLibrary::programFunction("OPENSSL_init_crypto", init) && keepToTheEnd(init);
}();

}  // namespace

const OBCryptoLibrary& OBCryptoLibrary::shared() {
    static const OBCryptoLibrary functions = [] {
        OBCryptoLibrary table{OBCryptoFunctions::load()};
        if (table.available()) keepToTheEnd(table.OPENSSL_init_crypto);
        else OB_REPORT("OBCryptoLibrary", "no digest, cipher or random bytes can be made: %s", table.failure.c_str());
        return table;
    }();
    return functions;
}
