// Room for a media library under the process's limits. The libraries map memory
// and start threads of their own once started, and a refusal inside them (no
// address space for a thread's stack, no process left under the user's limit)
// ends the program there. So a device measures first and fails its open, with the
// reason, when the room is short.
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/media_device.h"

namespace glowmere::media_internal {

// What starting a library for one file takes, on top of what the process uses.
struct MediaNeed {
    uint64_t addressBytes = 0;
    uint64_t tasks = 0;  // threads
};

// What a device opening a file of `use` takes: libmpv's own threads (a movie's
// decoder threads besides, `decoderThreads`) and memory, and the library's mapping
// when it is not loaded yet.
MediaNeed MpvNeed(MediaUse use, int decoderThreads, bool libraryLoaded);
MediaNeed FluidSynthNeed(bool libraryLoaded);

// Whether a movie's pictures are of a size it may be played at: no larger than the
// largest that a standard video level allows (8192 x 4352 pixels). Larger ones
// take more memory to decode than a screen saver may.
bool PictureSizePlayable(const MediaSize& picture);

// The decoder threads for a movie whose picture is `picture`, at most `most`: each
// holds a decoded picture of its own, so a very large movie gets fewer (one for a
// picture of 8000 x 8000), which also keeps the memory a show needs down.
int DecoderThreadsFor(const MediaSize& picture, int most);
// The size a picture is reduced to as it leaves the decoder: pictures larger than
// an ultra HD picture, and than `visible`, keep their shape at about the larger of
// those areas (even sides); others stay as they are.
MediaSize ReducedPicture(const MediaSize& picture, const MediaSize& visible);
// What decoding such a movie takes beside the player, once it has started: its
// decoder threads with their pictures at their own size, the pictures the player
// keeps queued at the size they are reduced to, and the threads of the filter that
// reduces them.
MediaNeed DecodedPicturesNeed(const MediaSize& picture, const MediaSize& reduced,
                              int decoderThreads);

// Empty when `need` fits in what `headroom` leaves; otherwise why not, in words for
// a message box (`what` names the library: "the media player").
std::string ShortOfHeadroom(const MediaHeadroom& headroom, const MediaNeed& need,
                            const std::string& what);

// The decoder threads a movie gets: one more than the processors this process
// may run on (at most 16), as libmpv would choose itself, but only as many as the
// task limit leaves beside the player's other threads (at least one).
int MovieDecoderThreads(const MediaHeadroom& headroom);

// The headroom the options' reader gives, else the process's own.
MediaHeadroom HeadroomNow(const MediaOptions& options);

}  // namespace glowmere::media_internal
