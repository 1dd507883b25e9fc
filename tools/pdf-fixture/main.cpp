// pdf-fixture: writes one of the small PDF files the PDF layer is tested on.
//
//     pdf-fixture NAME OUT.pdf      (pdf-fixture --list names them)

#include "platform/core/OBError.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& name : GFPDFFixtureWriter::fixtureNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: pdf-fixture NAME OUT.pdf | --list\n");
        return 2;
    }
    Ref<OBError> error;
    if (!GFPDFFixtureWriter::writeFixture(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "pdf-fixture: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    return 0;
}
