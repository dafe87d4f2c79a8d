#pragma once
// The four fields of a conical or exponential horn segment, by name rather than by arithmetic on
// field indices: segment k (1 to 4) holds its throat area at 4k, then mouth area, axial length
// (whose label carries the flare label: CON:, EXP:, HYP:, TRA: or the plain L caption) and cutoff.

namespace flarecal {

struct Segment {
    static constexpr int kCount = 4;  ///< segments 1 to 4

    constexpr explicit Segment(int number)
        : number(number), throat(4 * number), mouth(4 * number + 1), length(4 * number + 2), cutoff(4 * number + 3)
    {
    }

    /// The segment a throat, mouth, length or cutoff field (4 to 19) belongs to.
    static constexpr Segment Of(int field) { return Segment(field / 4); }

    /// The segment whose flare label sits at index `label` (0 to 3) of a record's label block.
    static constexpr Segment AtLabel(int label) { return Segment(label + 1); }

    int number;  ///< 1 to 4
    int throat;  ///< S1, S2b, S3b, S4b
    int mouth;   ///< S2, S3, S4, S5
    int length;  ///< L12, L23, L34, L45: its caption is the segment's flare label
    int cutoff;  ///< F12, F23, F34, F45
};

}  // namespace flarecal
