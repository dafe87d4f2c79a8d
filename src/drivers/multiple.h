#pragma once
// Several identical drivers on one horn, as the one driver the model calculates: N drivers side
// by side (their diaphragms add up) wired in parallel or in series, or stacked isobaric (push-
// pull or clamshell: the diaphragms move one air load together), wired in parallel.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/fieldset.h"

namespace flarecal {

enum class Wiring { Parallel, Series, Isobaric };

/// The fields of a combination of several drivers, and a sentence for the record's comment.
struct CombinedDriver {
    std::array<double, 7> values{};  ///< SD, CMS, MMD, RE, BL, RMS, LE (fields 20 to 26), in their units
    std::string description;         ///< "2 drivers in parallel"
};

inline constexpr int kMaxDrivers = 8;

/// The wirings by name, in the order of Wiring.
inline constexpr std::array<const char *, 3> kWiringNames = {"parallel", "series", "isobaric"};

/// How many drivers like the one chosen a design uses, and how they are wired.
struct DriverCount {
    int count = 1;  ///< 1 to kMaxDrivers
    Wiring wiring = Wiring::Parallel;
};

/// The single driver that `count` (2 to kMaxDrivers) drivers of the fields of `fields` make when
/// wired as `wiring`:
/// - side by side, in parallel: SD, MMD, RMS times N, CMS, RE, LE divided by N, BL kept;
/// - side by side, in series: SD, MMD, RMS, RE, BL, LE times N, CMS divided by N;
/// - isobaric, in parallel: SD kept, MMD, RMS times N, CMS, RE, LE divided by N, BL kept.
/// Nothing, with `error` set, for a count outside 2 to 8 or a driver field that is not a number.
std::optional<CombinedDriver> CombineDrivers(const FieldSet &fields, int count, Wiring wiring, std::string &error);

/// "2 drivers in parallel", "3 drivers in series", "2 drivers isobaric, in parallel".
std::string DriversDescription(int count, Wiring wiring);

/// `comment` without the note a combination of several drivers left at its end ("... (2 drivers
/// in parallel)", or the whole comment when it is only that): the note no longer holds once a
/// driver's own fields are typed in again.
std::string WithoutDriversNote(std::string_view comment);

/// "parallel", "series" or "isobaric"; nothing for another word.
std::optional<Wiring> WiringNamed(std::string_view name);

}  // namespace flarecal
