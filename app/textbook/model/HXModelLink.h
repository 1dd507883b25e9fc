#pragma once
// A hyperlink target inside a textbook: the target as written, its parsed URL,
// and its kind. Package links ("opub", or no scheme) name a document and
// perhaps an element, two XPointer points, or an absolute page; links of the
// app's own scheme ("folians") name a printed page or a chapter.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <optional>
#include <string>

class OBRegistry;
class OBURL;

inline constexpr std::string_view HXModelLinkCustomPagePrefix = "x-orivane-internal-absolutepageindex-";

class HXModelLink : public RVPObject {
public:
    // "initWithTarget:context:"
    static Ref<HXModelLink> makeWithTarget_context(std::string target, RVPObjectContext* context);
    // "initWithPath:fragment:context:"
    static Ref<HXModelLink> makeWithPath_fragment_context(std::string_view path, const std::string* fragment,
                                                          RVPObjectContext* context);
    // "modelLinkWithChapterGUID:context:": none for an empty GUID.
    static Ref<HXModelLink> modelLinkWithChapterGUID_context(std::string_view guid, RVPObjectContext* context);

    const std::string& target() const noexcept { return _target; }
    void setTarget(std::string target);
    const Ref<OBURL>& url() const noexcept { return _url; }
    void setUrl(Ref<OBURL> url) { _url = std::move(url); }
    uint64_t cachedAbsolutePageIndex() const noexcept { return _cachedAbsolutePageIndex; }
    void setCachedAbsolutePageIndex(uint64_t index) { _cachedAbsolutePageIndex = index; }

    bool targetIsOrivanePub() const;
    bool targetIsFolians() const;
    std::optional<std::string> docPath() const;
    std::optional<std::string> docId() const;
    std::optional<std::string> docRelativePath() const;
    std::optional<std::string> fragment() const;
    bool isRelative() const;
    bool isPageLink() const;
    bool isChapterLink() const;
    bool isChapterGuidLink() const;
    std::optional<std::string> pageNumberString() const;
    std::optional<std::string> chapterString() const;
    std::optional<std::string> chapterGuidString() const;
    bool isCustom() const;
    bool isCustomPage() const;
    uint64_t customPageIndex() const;
    bool isDynamic() const;
    bool isOrdinary() const { return !isCustom() && !isDynamic(); }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    HXModelLink(std::string target, RVPObjectContext* context);
    // The runtime's two steps: a link made empty by class, then given its target.
    HXModelLink* initWithTarget_context(std::string target, RVPObjectContext* context);
    std::optional<std::string> lowercaseScheme() const;
    // The package link's fragment, none for other links.
    std::optional<std::string> packageFragment() const;
    std::optional<std::string> appFragment() const;
    // The path's components when it is an absolute package path of at least four; reported otherwise.
    std::optional<std::vector<std::string>> absolutePathComponents(const char* method) const;

    std::string _target;
    Ref<OBURL> _url;
    uint64_t _cachedAbsolutePageIndex = OBNotFound;
};
