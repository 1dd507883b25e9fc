#include "tools/ux-render/ux-render-textbook-screens.h"

#include "tools/ux-render/ux-render-textbook-chapter-browser.h"
#include "tools/ux-render/ux-render-textbook-study.h"

const std::vector<UXRenderTextbookScreen>& uxRenderTextbookScreens() {
    static const std::vector<UXRenderTextbookScreen> screens = {
        {"chapterBrowser", &showChapterBrowser, &printChapterBrowser},
        {"study", &showStudy, &printStudy},
    };
    return screens;
}

const UXRenderTextbookScreen* uxRenderTextbookScreenNamed(const std::string& name) {
    for (const UXRenderTextbookScreen& screen : uxRenderTextbookScreens())
        if (name == screen.name) return &screen;
    return nullptr;
}

std::string uxRenderTextbookScreenNames() {
    const std::vector<UXRenderTextbookScreen>& screens = uxRenderTextbookScreens();
    std::string names;
    for (size_t i = 0; i < screens.size(); ++i)
        names += std::string(i == 0 ? "" : i + 1 == screens.size() ? " or " : ", ") + screens[i].name;
    return names;
}
