#pragma once
// A book-like zip of about 100 MB for the unzip benchmarks, made by Debian's
// /usr/bin/python3 in a folder under the build folder (the disk's room is kept
// there) and removed with it: twenty stored files of 2.5 MB random bytes and
// twenty deflated files of about 5.5 MB of words (about 2.5 MB each once
// compressed), as books mix images and pages.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class VynBenchZipBook {
public:
    explicit VynBenchZipBook(const std::string& folderName) : dir(std::filesystem::current_path() / folderName), archive(dir / "book.zip") {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "writer.py") << kArchiveWriter;
        std::string command = "/usr/bin/python3 " + (dir / "writer.py").string() + " " + archive.string();
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(archive, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    ~VynBenchZipBook() { std::filesystem::remove_all(dir); }
    VynBenchZipBook(const VynBenchZipBook&) = delete;
    VynBenchZipBook& operator=(const VynBenchZipBook&) = delete;

    std::filesystem::path output() const { return dir / "out"; }

    const std::filesystem::path dir;
    const std::filesystem::path archive;
    std::string bytes;  // empty when the archive could not be made

private:
    static constexpr const char* kArchiveWriter = R"(import sys, zipfile, random
r = random.Random(41)
words = [''.join(r.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(r.randint(2, 9))) for _ in range(4000)]
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for i in range(20):
        z.writestr(zipfile.ZipInfo('OEBPS/images/image%02d.bin' % i), r.randbytes(2500000), zipfile.ZIP_STORED)
        text = ' '.join(r.choice(words) for _ in range(870000)).encode()
        z.writestr(zipfile.ZipInfo('OEBPS/text/chapter%02d.xhtml' % i), text, zipfile.ZIP_DEFLATED)
)";
};
