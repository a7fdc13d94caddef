#pragma once

#include <cstdint>

class CMobile;

// Which animation group and frame shows a body: the file that serves it, its group layout, the pose of an
// idle or moving mobile, and the translation of a requested action for bodies of another kind. Numbers only:
// the frame is fetched by CArtLoader::LoadAnimationFrame and drawn by the mobile and corpse drawers.

// The eight world directions (0 north, clockwise) are stored as five file directions; 0, 1 and 2 are the
// mirror images of 6, 5 and 4. The run bit (0x80) of a direction byte is ignored.
[[nodiscard]] constexpr int32_t FileDirectionOf(uint32_t direction)
{
    constexpr int32_t kFileDirections[8] = {3, 2, 1, 0, 1, 2, 3, 4};
    return kFileDirections[direction & 7];
}
[[nodiscard]] constexpr bool IsMirroredDirection(uint32_t direction)
{
    return (direction & 7) < 3;
}

// Group index of (body, action, file direction) in each layout.
[[nodiscard]] constexpr int32_t MonsterLayoutGroup(int32_t body, int32_t action, int32_t fileDirection)
{
    return body * 110 + action * 5 + fileDirection;
}
[[nodiscard]] constexpr int32_t AnimalLayoutGroup(int32_t body, int32_t action, int32_t fileDirection)
{
    return (body - 200) * 65 + 22000 + action * 5 + fileDirection;
}
[[nodiscard]] constexpr int32_t PeopleLayoutGroup(int32_t body, int32_t action, int32_t fileDirection)
{
    return (body - 400) * 175 + 35000 + action * 5 + fileDirection;
}

// The body through a remap table ("body.def" or "corpse.def"), when that table lists it.
[[nodiscard]] int32_t ApplyBodyDef(int32_t body);
[[nodiscard]] int32_t ApplyCorpseDef(int32_t body);

// The optional animation file that serves a body below 2048 (1..4 for "anim2".."anim5", 0 for none) and
// the body to look up there (the body itself for none). "anim2" and "anim3" count only when installed.
[[nodiscard]] uint8_t FindAlternateAnimFile(int32_t body, int32_t& fileBody);

// One body of a mobile: its state, as the pose and the playing action need it.
struct BodyAnimationRequest
{
    int32_t body = 0;
    uint8_t direction = 0;
    int32_t frameCounter = 0;
    int32_t frameNumber = -1; // -1: no action plays, the pose follows from the mobile's state
    int32_t actionOffset = 0;
    bool running = false;
};

// The body to look up in the chosen file; groupIndex and frame are set, and action is read (a playing
// action) and written (the pose, or a translated action). Arms the alternate file selector, so the group
// lookup must follow at once. Body 0 yields group 0, frame 0 and result 0. The mobile may be null (no
// layers, standing still).
[[nodiscard]] int32_t ResolveBodyAnimation(const BodyAnimationRequest& request, int16_t& action,
                                           const CMobile* mobile, int32_t& groupIndex, int32_t& frame);

// The picture of a corpse of the body: a late frame of its death action (direction bit 0x80 picks the
// second one). Arms the selector like ResolveBodyAnimation.
[[nodiscard]] int32_t ResolveCorpseAnimation(int32_t corpseBody, uint8_t direction, int32_t& groupIndex,
                                             int32_t& frame);
