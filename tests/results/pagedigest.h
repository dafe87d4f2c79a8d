#pragma once
// A fingerprint of everything a RecordingCanvas recorded: the number of calls and a 64-bit FNV-1a
// hash of their kinds, positions (six decimals), colours, styles, texts and fonts, in order. Two
// drawings with the same fingerprint drew the same primitives.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "window/recordingcanvas.h"

namespace flarecal::testpages {

inline std::string Fingerprint(const std::vector<DrawCall> &calls)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const std::string &text) {
        for (const unsigned char c : text) {
            hash = (hash ^ c) * 1099511628211ull;
        }
    };
    char line[160];
    for (const DrawCall &call : calls) {
        std::snprintf(line, sizeof line, "%d %.6f %.6f %.6f %.6f %u,%u,%u %d %d %.4f ", static_cast<int>(call.kind),
                      call.x1, call.y1, call.x2, call.y2, call.colour.r, call.colour.g, call.colour.b,
                      static_cast<int>(call.style), call.filled ? 1 : 0, call.font.points);
        add(line);
        add(call.text + "|" + call.font.name + "\n");
    }
    std::snprintf(line, sizeof line, "%zu:%016llx", calls.size(), static_cast<unsigned long long>(hash));
    return line;
}

}  // namespace flarecal::testpages
