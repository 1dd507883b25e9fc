#pragma once
// The device's book library as the library-plist framework sees it: whether
// several users share the device, and which books may live in the shared
// container then.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <string>

class OBError;
class OBRegistry;
class OBURL;

inline constexpr std::string_view kSharedBooksContainerIdentifier = "systemgroup.com.orivane.media.shared.books";

class SYLibrary : public OBObject {
public:
    // "defaultLibrary".
    static Ref<SYLibrary> defaultLibrary();

    // "defaultBookLibrary": the same library, by the name the package readers ask.
    static Ref<SYLibrary> defaultBookLibrary() { return defaultLibrary(); }
    // "perUserBookURLForBookURL:": where this user's own copy of a book folder lives. On a device several users
    // share, a book kept once in the shared books container has it in the user's Library under "PerUserBooks", at
    // the same path as in the container; every other book is the user's already and keeps its URL.
    Ref<OBURL> perUserBookURLForBookURL(OBURL* url) const;

    // "isMultiUser": the device model says several users share it.
    bool isMultiUser() const;
    // "isShareableBook:": a books-plist entry of a store book (a store id, not a
    // sample): the kind a multi-user device keeps once in the shared container.
    bool isShareableBook(const OBValue& entry) const;
    // The shared books container's "Library" folder (host path; the container is made when
    // missing), or none when it cannot be had.
    std::optional<std::string> sharedBooksContainerPath() const;
    // "addMelodexUBookToLibraryWithPermlink:title:result:": records a course
    // book in the course container (kept when known, its title updated); the
    // result hears whether it was saved.
    void addMelodexUBookToLibraryWithPermlink_title_result(const std::string& permlink, const std::string& title,
                                                           std::function<void(bool, Ref<OBError>)> result);

    static void obRegister(OBRegistry&);
};
