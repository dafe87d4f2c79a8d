/*
 * Turns several identical drivers into the figures of one, and words or removes the note that
 * records it. CombineDrivers scales the fields and takes its description from DriversDescription;
 * WithoutDriversNote rebuilds the same wording to find it in a comment, so a change of wording
 * there leaves notes in the old wording unrecognised.
 */
#include "drivers/multiple.h"

#include "model/fieldtext.h"

namespace flarecal {

std::optional<Wiring> WiringNamed(std::string_view name)
{
    if (name == "parallel") {
        return Wiring::Parallel;
    }
    if (name == "series") {
        return Wiring::Series;
    }
    if (name == "isobaric") {
        return Wiring::Isobaric;
    }
    return std::nullopt;
}

std::optional<CombinedDriver> CombineDrivers(const FieldSet &fields, int count, Wiring wiring, std::string &error)
{
    if (count < 2 || count > kMaxDrivers) {
        error = "The number of drivers goes from 2 to " + std::to_string(kMaxDrivers) + ".";
        return std::nullopt;
    }
    static constexpr std::array<const char *, 7> kNames = {"SD", "CMS", "MMD", "RE", "BL", "RMS", "LE"};
    CombinedDriver combined;
    for (int i = 0; i < 7; ++i) {
        // Reads seven consecutive fields from SD on, so the fields, kNames and the binding below
        // must keep one order.
        const auto value = ParseNumber(fields.Text(field::SD + i));
        if (!value) {
            error = std::string(kNames[static_cast<std::size_t>(i)]) + " must be a number to combine drivers.";
            return std::nullopt;
        }
        combined.values[static_cast<std::size_t>(i)] = *value;
    }
    const double n = count;
    // These names are references into combined.values, so scaling them changes the result itself.
    auto &[SD, CMS, MMD, RE, BL, RMS, LE] = combined.values;
    // The mechanical side: N suspensions and masses on one motion.
    MMD *= n;
    RMS *= n;
    CMS /= n;
    // In parallel each coil takes 1/N of the current, so the force per ampere, BL, stays; in
    // series the whole current passes through every coil. Two drivers of RE 6 and BL 10 give RE 3
    // and BL 10, or RE 12 and BL 20.
    switch (wiring) {
    case Wiring::Parallel:
        SD *= n;
        RE /= n;
        LE /= n;
        break;
    case Wiring::Series:
        SD *= n;
        RE *= n;
        BL *= n;
        LE *= n;
        break;
    case Wiring::Isobaric:
        RE /= n;
        LE /= n;
        break;
    }
    combined.description = DriversDescription(count, wiring);
    return combined;
}

std::string DriversDescription(int count, Wiring wiring)
{
    static constexpr std::array<const char *, 3> kWords = {"in parallel", "in series", "isobaric, in parallel"};
    return std::to_string(count) + " drivers " + kWords[static_cast<std::size_t>(wiring)];
}

std::string WithoutDriversNote(std::string_view comment)
{
    const std::string_view text = Trim(comment);
    for (int count = 2; count <= kMaxDrivers; ++count) {
        for (const Wiring wiring : {Wiring::Parallel, Wiring::Series, Wiring::Isobaric}) {
            const std::string description = DriversDescription(count, wiring);
            if (text == description) {
                return {};
            }
            // The opening bracket is part of the match, so a note of 12 drivers is not taken for
            // one of 2.
            if (const std::string note = " (" + description + ")"; text.ends_with(note)) {
                return std::string(Trim(text.substr(0, text.size() - note.size())));
            }
        }
    }
    return std::string(comment);
}

}  // namespace flarecal
