#pragma once
// Store navigation controllers always let their pages play audio previews
// ("audioPreviewPresenterAllowAudioPreview", found by name on the controller).

class VUNavigationController;

bool audioPreviewPresenterAllowAudioPreview(const VUNavigationController* navigation);
