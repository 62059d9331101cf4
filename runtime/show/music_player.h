// CMusicPlayer: the show's background music, as far as the movies ask it to pause
// while a movie with sound plays and to go on afterwards.
#pragma once

namespace glowmere {

class CMusicPlayer {
  public:
    void RequestPause() {}
    void RequestResume() {}
};

}  // namespace glowmere
