#pragma once
// Describes a sample book to the shared cover cache and resolves its cover:
// the cover its format's helper gives, else the book file read as an image,
// else a generic cover drawn for the book.

#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverResolving.h"

class DXBookInfo;

class FLSampleCoverProvider : public OBObject, public FLBookCoverInfo, public FLBookCoverResolving {
public:
    static Ref<FLSampleCoverProvider> makeWithBook(DXBookInfo* book);

    DXBookInfo* book() const { return _book.lock().get(); }

    std::string bookCoverIdentifier() override;
    std::string bookCoverTitle() override;
    std::string bookCoverAuthor() override;
    std::string bookCoverArtworkURLTemplate() override;
    std::string bookCoverLanguage();
    std::string bookCoverWritingMode();
    bool bookCoverIsLocal() const { return true; }
    bool bookCoverIsDownloading() const { return false; }

    // Synchronous: the completion has the image (possibly none) before this returns.
    void fetchImageForBook_artworkURLTemplate_size_completion(const std::string& bookID, const std::string& artworkURLTemplate,
                                                              GFSize size, Completion completion) override;
    Ref<GFImage> generateGenericCoverImageOfSize(GFSize size);

    static void obRegister(OBRegistry&);

private:
    FLSampleCoverProvider() = default;
    Weak<DXBookInfo> _book;  // the page that made it keeps the book
};
