#pragma once
// What the cover cache needs to know of a book (the library's assets answer it).

#include <string>

class FLBookCoverInfo {
public:
    virtual ~FLBookCoverInfo() = default;
    virtual std::string bookCoverIdentifier() = 0;
    virtual std::string bookCoverTitle() { return {}; }
    virtual std::string bookCoverAuthor() { return {}; }
    virtual bool bookCoverIsPreorder() { return false; }
    virtual bool bookCoverIsAudiobook() { return false; }
    virtual bool bookCoverIsRightToLeft() { return false; }
    virtual std::string bookCoverArtworkURLTemplate() { return {}; }
};
