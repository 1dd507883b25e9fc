// vyn-lookup [--dictionary FOLDER] TERM
// Prints the term's definitions from the dictionaries of FOLDER, or else from every installed
// dictionary asset of the device: the dictionary's name on a line, then the definition.
// Status 1 when no dictionary defines the term, 2 for wrong words.
#include "platform/core/OBRuntime.h"
#include "platform/system/lookup/PSDictionaryFile.h"

#include <cstdio>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string folder;
    if (args.size() == 3 && args[0] == "--dictionary") {
        folder = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        std::fprintf(stderr, "usage: vyn-lookup [--dictionary FOLDER] TERM\n");
        return 2;
    }
    auto dictionaries = folder.empty() ? PSDictionaryFile::installedDictionaries() : PSDictionaryFile::dictionariesInFolder(folder);
    bool found = false;
    for (const auto& d : dictionaries)
        for (const auto& definition : d->definitionsForTerm(args[0])) {
            std::printf("%s\n%s\n", d->name().c_str(), definition.c_str());
            found = true;
        }
    return found ? 0 : 1;
}
