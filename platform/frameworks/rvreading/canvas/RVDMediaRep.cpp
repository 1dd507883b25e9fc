/*
 * Gives movie and sound reps their playback and their panel. A playback request passes
 * isPlayable() first and then playerController(), which makes the player on first use and keeps
 * it. A request that goes through ends in setNeedsDisplay(), so the mark is redrawn for the new
 * state. Drawing reads the same player but never makes one.
 */
#include "RVDMediaRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDResizeKnobTracker.h"
#include "platform/frameworks/rvreading/canvas/RVKAVPlayerController.h"
#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"

#include <algorithm>

OB_REGISTERS(RVDMediaRep);

// Null when the rep has no info or an info of another class; isPlayable() and playerController()
// both check for that.
RVDMovieInfo* RVDMediaRep::movieInfo() const { return dynamic_cast<RVDMovieInfo*>(info()); }

// Null without a movie info. Empty data does not prevent a player, so a rep that is not playable
// can still have one.
RVKAVPlayerController* RVDMediaRep::playerController() {
    if (!_player && movieInfo()) _player = RVKAVPlayerController::makeWithData(movieInfo()->movieData());
    return _player.get();
}

bool RVDMediaRep::isPlayable() const {
    RVDMovieInfo* movie = movieInfo();
    return movie && movie->movieData() && movie->movieData()->length() > 0;
}

void RVDMediaRep::p_togglePlaying() {
    if (!isPlayable()) return;
    playerController()->togglePlaying();
    setNeedsDisplay();
}

void RVDMediaRep::p_playForKnob() {
    // Leaves early while playing, so unlike p_togglePlaying() a repeated request never pauses.
    if (!isPlayable() || playerController()->isPlaying()) return;
    playerController()->play();
    setNeedsDisplay();
}

std::vector<Ref<OBObject>> RVDMediaRep::impl_createKnobs() { return RVDMakeStandardKnobs(this); }

void RVDMediaRep::impl_drawInContext(GFContext* context) {
    const GFRect b = naturalBounds();
    context->setFillColorRGBA(0.12, 0.12, 0.14, 1);
    context->fillRect(b);
    // The mark: a triangle to play, two bars while playing, a sixth of the shorter side.
    const GFFloat side = std::min(b.size.width, b.size.height) / 3;
    const GFPoint c{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    context->setFillColorRGBA(1, 1, 1, 0.9);
    // In a 160 by 90 panel at the origin, side is 30 and c is (80, 45): the bars cover x 65 to 75
    // and 85 to 95, a bar's width apart.
    if (_player && _player->isPlaying()) {
        context->fillRect({{c.x - side / 2, c.y - side / 2}, {side / 3, side}});
        context->fillRect({{c.x + side / 6, c.y - side / 2}, {side / 3, side}});
        return;
    }
    context->beginPath();
    // The same panel gives the triangle the corners (70, 30), (95, 45) and (70, 60).
    context->moveToPoint(c.x - side / 3, c.y - side / 2);
    context->addLineToPoint(c.x + side / 2, c.y);
    context->addLineToPoint(c.x - side / 3, c.y + side / 2);
    context->closePath();
    context->fillPath();
}

void RVDMediaRep::obRegister(OBRegistry& r) {
    r.def<RVDMediaRep, RVDRep>("RVDMediaRep")
        .factory({})
        .exposed("movieInfo", &RVDMediaRep::movieInfo)
        .exposed("playerController", &RVDMediaRep::playerController)
        .exposed("isPlayable", &RVDMediaRep::isPlayable)
        .exposed("p_togglePlaying", &RVDMediaRep::p_togglePlaying)
        .exposed("p_playForKnob", &RVDMediaRep::p_playForKnob)
        .dispatched("shouldCreateKnobs", &RVDMediaRep::impl_shouldCreateKnobs)
        .dispatched("createKnobs", &RVDMediaRep::impl_createKnobs)
        .dispatched("drawInContext:", &RVDMediaRep::impl_drawInContext);
}
