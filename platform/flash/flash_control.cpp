// The members of the Flash control's dispatch interface, and its registration.
#include "platform/flash/flash_control.h"

#include <array>

namespace glowmere {
namespace {

using T = FlashValueType;

// Get rows take None and give a result, Put rows take a value and give None, and Method rows take
// and give any pair.
constexpr std::array<FlashMember, 16> kMembers{{
    {kFlashDispReadyState, FlashCall::Get, T::None, T::Int},
    {kFlashDispMovie, FlashCall::Put, T::String, T::None},
    {kFlashDispLoop, FlashCall::Put, T::Bool, T::None},
    {kFlashDispCurrentFrame, FlashCall::Get, T::None, T::Int},
    {kFlashDispPlay, FlashCall::Method, T::None, T::None},
    {kFlashDispStop, FlashCall::Method, T::None, T::None},
    {kFlashDispRewind, FlashCall::Method, T::None, T::None},
    {kFlashDispZoom, FlashCall::Method, T::Int, T::None},
    {kFlashDispScaleMode, FlashCall::Put, T::Int, T::None},
    {kFlashDispBackgroundColor, FlashCall::Put, T::Int, T::None},
    {kFlashDispTotalFrames, FlashCall::Get, T::None, T::Int},
    {kFlashDispPlaying, FlashCall::Get, T::None, T::Bool},
    {kFlashDispStopPlay, FlashCall::Method, T::None, T::None},
    {kFlashDispGotoFrame, FlashCall::Method, T::Int, T::None},
    {kFlashDispIsPlaying, FlashCall::Method, T::None, T::Bool},
    {kFlashDispWindowMode, FlashCall::Put, T::String, T::None},
}};

}  // namespace

// Linear search for the first entry with a matching id, or null when no entry has it. The pointer
// refers to the static table, so it stays valid for the whole run.
const FlashMember* FindFlashMember(int32_t id) {
    for (const FlashMember& m : kMembers) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

// Maps by position in the variant: alternatives 1, 2 and 3 give Int, Bool and String; alternative
// 0 and any position past 3 give None.
FlashValueType TypeOf(const FlashValue& value) {
    switch (value.index()) {
        case 1:
            return FlashValueType::Int;
        case 2:
            return FlashValueType::Bool;
        case 3:
            return FlashValueType::String;
        default:
            return FlashValueType::None;
    }
}

// Returns false on every call.
bool IsFlashControlRegistered() {
    return false;
}

}  // namespace glowmere
