// CMusicPlayer: the show's background music, as far as the other players ask it to
// pause and resume.
#pragma once

namespace glowmere {

class CMusicPlayer {
  public:
    void RequestPause() {}
    void RequestResume() {}
};

}  // namespace glowmere
