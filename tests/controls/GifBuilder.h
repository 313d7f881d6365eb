#pragma once
// Builds small GIF files in memory: a logical screen with a global colour table and frames of one
// colour each, with or without a graphic control extension.

#include <cstdint>
#include <string>
#include <vector>

struct GifFramePlan {
    int left, top, width, height;
    int colourIndex;        // into the global table of four colours
    int delay;              // hundredths of a second; -1 for no graphic control extension
    int disposal;
};

// Colours of the global table: 0 black, 1 red, 2 green, 3 blue.
std::string BuildGif(int width, int height, const std::vector<GifFramePlan>& frames, const char* version = "89a");
