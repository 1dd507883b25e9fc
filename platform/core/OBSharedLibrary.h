#pragma once
// A system library opened on first use. A layer whose outside library is large
// (codecs, SVG) reaches it through one of these, so a program that links the
// layer but never calls that code neither loads the library nor everything the
// library loads in turn before main. Opened once for the process and never
// closed; safe to use from any thread.

#include <mutex>
#include <string>

class OBSharedLibrary {
public:
    // The library's file name as the dynamic loader finds it ("librsvg-2.so.2").
    explicit OBSharedLibrary(std::string fileName);
    OBSharedLibrary(const OBSharedLibrary&) = delete;
    OBSharedLibrary& operator=(const OBSharedLibrary&) = delete;

    const std::string& fileName() const { return _fileName; }

    // Opens the library the first time; false, with why (naming the library), when it cannot be.
    bool load(std::string* failure);

    // The address of one of its functions, opening the library first; false, with why, when the
    // library cannot be opened or lacks the name. `out` is left untouched then.
    template <class F>
    bool function(const char* name, F*& out, std::string* failure) {
        void* address = symbol(name, failure);
        if (!address) return false;
        out = reinterpret_cast<F*>(address);
        return true;
    }

    // A function the program already holds under that name, from itself (a library linked from its
    // archive, its names exported) or from a library it loaded; false, `out` untouched, when none does.
    template <class F>
    static bool programFunction(const char* name, F*& out) {
        void* address = programSymbol(name);
        if (!address) return false;
        out = reinterpret_cast<F*>(address);
        return true;
    }

private:
    void* symbol(const char* name, std::string* failure);
    static void* programSymbol(const char* name);

    std::string _fileName;
    std::once_flag _once;
    void* _handle = nullptr;
    std::string _failure;
};

// A table of a library's functions, each a member named as the library names it less its prefix
// (`curl_` + `easy_init`): `LIST(F, P)` calls `F(P, name)` once a function. `load()` fills the
// table from the program when it holds every one of them (the library linked in, or loaded
// already): opening the file then would load a second copy of what the program has. Otherwise it
// opens the library (once for the process): the table's functions all come from one copy.
// `failure` says why the library cannot be used, naming it and the missing function, and is empty
// when it can.
#define OB_SHARED_FUNCTION_MEMBER(prefix, name) decltype(&::prefix##name) name = nullptr;
#define OB_SHARED_FUNCTION_IN_PROGRAM(prefix, name) &&OBSharedLibrary::programFunction(#prefix #name, table.name)
#define OB_SHARED_FUNCTION_LOAD(prefix, name) &&library.function(#prefix #name, table.name, &table.failure)
#define OB_SHARED_FUNCTIONS(Table, fileName, prefix, LIST)               \
    struct Table {                                                        \
        LIST(OB_SHARED_FUNCTION_MEMBER, prefix)                           \
        std::string failure;                                              \
        bool available() const { return failure.empty(); }                \
        static Table load() {                                             \
            Table table;                                                  \
            if (true LIST(OB_SHARED_FUNCTION_IN_PROGRAM, prefix)) return table; \
            table = Table{};                                              \
            static OBSharedLibrary library(fileName);                     \
            (void)(true LIST(OB_SHARED_FUNCTION_LOAD, prefix));           \
            return table;                                                 \
        }                                                                 \
    }
