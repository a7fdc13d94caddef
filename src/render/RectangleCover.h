#pragma once

#include "render/Rectangle.h"

#include <cstddef>
#include <functional>
#include <span>

// The most covering rectangles one area heeds. Leaving one out only means that less is skipped.
inline constexpr size_t kMaxCovers = 32;

// Calls piece for every part of the area outside all the covers: bands of rows between the covers' top and
// bottom edges (neighbouring bands with the same stretches made one), and in each band the stretches
// between the covers that span it. The pieces do not overlap, and with the covers they make up the area.
void ForEachUncoveredPiece(const Rectangle& area, std::span<const Rectangle> covers,
                           const std::function<void(const Rectangle&)>& piece);
