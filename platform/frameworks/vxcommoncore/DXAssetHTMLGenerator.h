#pragma once
// The mail document of a book: a template whose placeholders are filled with the
// standard sections (style, insertion header, book information, disclaimer,
// citation, store link). Subclasses (the annotation mail generators) fill their
// own templates with the same sections and placeholders.
//
// Every text put into the HTML is escaped. Placeholders are HTML comments, which
// escaped text can never hold, so text filled in is never taken for a placeholder.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGeneratorDataSource.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

#include <optional>
#include <string>
#include <string_view>

// Bounds the embedded cover, so a large artwork cannot swell the mail: fitted inside, never enlarged.
inline constexpr GFSize kDXAssetHTMLGeneratorMaxCoverSize = {240, 360};

class DXAssetHTMLGenerator : public OBObject {
public:
    static Ref<DXAssetHTMLGenerator> make() { return adopt(new DXAssetHTMLGenerator()); }

    void setDataSource(OBObject* dataSource) { _dataSource.set(dataSource); }
    Ref<OBObject> dataSource() const { return _dataSource.object(); }

    const std::optional<std::string>& storeId() const noexcept { return _storeId; }
    void setStoreId(std::optional<std::string> v) { _storeId = std::move(v); }
    const std::string& epubId() const noexcept { return _epubId; }
    void setEpubId(std::string v) { _epubId = std::move(v); }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string v) { _title = std::move(v); }
    const std::string& author() const noexcept { return _author; }
    void setAuthor(std::string v) { _author = std::move(v); }
    const std::string& publisherLocation() const noexcept { return _publisherLocation; }
    void setPublisherLocation(std::string v) { _publisherLocation = std::move(v); }
    const std::string& publisherName() const noexcept { return _publisherName; }
    void setPublisherName(std::string v) { _publisherName = std::move(v); }
    const std::string& publisherYear() const noexcept { return _publisherYear; }
    void setPublisherYear(std::string v) { _publisherYear = std::move(v); }
    const std::string& genre() const noexcept { return _genre; }
    void setGenre(std::string v) { _genre = std::move(v); }
    // "ltr" or "rtl"; anything else writes as "ltr".
    const std::string& readingDirection() const noexcept { return _readingDirection; }
    void setReadingDirection(std::string v) { _readingDirection = std::move(v); }
    bool citationsAllowed() const noexcept { return _citationsAllowed; }
    void setCitationsAllowed(bool v) { _citationsAllowed = v; }
    bool isForPrint() const noexcept { return _forPrint; }
    void setForPrint(bool v) { _forPrint = v; }

    // The data source's store URL when it is a web address (http or https); empty otherwise.
    std::string storeURL() const;
    // A mutable copy of one of the templates: "Document", "BookInfo"; empty for another name.
    virtual std::string templateStringForName(std::string_view name) const;
    std::string styleSection() const;
    std::string insertionHeaderSection() const;
    // None when the book has neither title nor author; it starts with the cover when the data source gives one.
    std::optional<std::string> bookInfoSection() const;
    // The data source's cover as an image embedded in the document (a PNG data URL), fitted inside
    // kDXAssetHTMLGeneratorMaxCoverSize pixels; empty without a cover.
    std::string coverImageSection() const;
    std::string disclaimerSection() const;
    // The data source's citation when it gives one, else ours; empty when citations are not allowed.
    std::string citationIncludingStoreURL(bool includingStoreURL) const;
    std::string storeLink() const;
    std::string readingDirectionValue() const;
    // The whole document.
    virtual std::string documentString() const;

    static void obRegister(OBRegistry&);

protected:
    DXAssetHTMLGenerator() = default;
    // Fills the standard placeholders of a template.
    void fillStandardSections(std::string& templateString) const;

private:
    OBWeakDelegate<DXAssetHTMLGeneratorDataSource> _dataSource;
    std::optional<std::string> _storeId;
    std::string _epubId, _title, _author, _publisherLocation, _publisherName, _publisherYear, _genre;
    std::string _readingDirection = "ltr";
    bool _citationsAllowed = true;
    bool _forPrint = false;
};
