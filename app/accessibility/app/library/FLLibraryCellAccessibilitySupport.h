#pragma once
// What the library's cover cells and list rows share for the screen reader:
// the banner texts of each cell kind, the book type texts, the now-playing
// progress, the play/pause custom action and the finished-download notice.
#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBClass;

// The object when it is of the class (or conforms to the protocol named); a wrong kind is reported while
// checking, and the process stops when the report says so. None passes without a report.
Ref<OBObject> FLAXGuardedCast(const OBClass* cls, OBObject* object);
Ref<OBObject> FLAXGuardedProtocolCast(std::string_view protocolName, OBObject* object);
// The object when it is of the named category's target kind; none otherwise, without a report.
Ref<OBObject> FLAXQuietCast(std::string_view categoryName, OBObject* object);

// The banner text of a cover cell's or a list row's banner code; empty for a code with none.
std::string FLAXCoverCellBannerText(int32_t banner);
std::string FLAXListRowBannerText(int32_t banner);
// "pdf.label" for content type 3, "audiobook.label" for 6, "book.label" for any other.
std::string FLAXBookTypeText(int64_t contentType);
// "audiobook.nowplaying.progress" with the control's track progress; empty without a control or a status.
std::string FLAXNowPlayingProgressText(OBObject* audiobookControl);
// With a control, the one "toggle.playback" action sending the selector to the target; none otherwise.
std::vector<Ref<OBObject>> FLAXTogglePlaybackActions(OBObject* audiobookControl, OBObject* target, OBSel selector);
// Sends the control's play/pause toggle; false without a control.
bool FLAXTogglePlayback(OBObject* audiobookControl);

// Whether a progress view or cell that has a status is given another one (or none): the moment a
// download may have finished.
bool FLAXProgressStatusIsLetGo(OBObject* current, OBObject* next);
// Announces "book.finished.downloading" with the title, once for the status that finished: the cover
// cell and its progress view let the same status go, and a download that ends is said once. A status
// given to a view again (a new download of the book) may be announced again when it ends.
void FLAXAnnounceFinishedDownload(OBObject* finishedStatus, std::string_view title);
// The status is live again: its next end is announced.
void FLAXProgressStatusDidStart(OBObject* status);
