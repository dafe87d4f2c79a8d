#pragma once
// Completing a driver: the parameters its data sheet leaves out are derived from the others with
// the Thiele-Small relations, and parameters that are all given but do not satisfy a relation
// are reported with the values that disagree. Then the seven driver fields of the input window
// (SD, CMS, MMD, RE, BL, RMS, LE) follow, exactly as the parameter converters would fill them.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "model/air.h"

namespace flarecal {

/// The air the relations that involve Vas and the air load use: VEL (cm/s) and DEN (g/cc) of
/// the input window; the default record's by default.
struct Air {
    double VEL = kDefaultVEL;
    double DEN = kDefaultDEN;
};

struct ResolvedDriver {
    /// Every parameter in its unit: given, derived, or nothing when it cannot be derived.
    std::array<std::optional<double>, kParamCount> value{};
    std::array<bool, kParamCount> derived{};
    /// One sentence per relation that the given values break, naming each value and what the
    /// relation makes of it: "fs 37.8 Hz disagrees with Mms 198.151 g and Cms 0.12 mm/N, which
    /// give fs 32.6 Hz".
    std::vector<std::string> contradictions;
    /// How precise each value is, relative to it: a given one by its digits, a derived one by
    /// what the rounding of those it came from carries into it.
    std::array<double, kParamCount> rounding{};

    std::optional<double> Value(Param param) const { return value[IndexOf(param)]; }
    bool Derived(Param param) const { return derived[IndexOf(param)]; }
};

/// The driver completed with `air`. A relation counts as broken when its values differ by more
/// than 2 % plus what the rounding of the digits given can explain (4 % more where the air is
/// involved, since a data sheet does not say which air it measured in).
ResolvedDriver Resolve(const Driver &driver, const Air &air = {});

/// The reference efficiency η0 (a fraction, not per cent) of a driver with resonance `fs` (Hz),
/// `vas` (litres) and `qes` in `air`: 4 pi² fs³ Vas / (c³ Qes).
double ReferenceEfficiency(double fs, double vas, double qes, const Air &air = {});
/// The sensitivity (dB SPL for 1 W at 1 m into half space) of the reference efficiency `eta`.
double SensitivityOf(double eta, const Air &air = {});

/// What a data sheet states beside the parameters: the reference efficiency in per cent, or the
/// sensitivity in dB for 1 W at 1 m (or for 2.83 V at 1 m, which is 8.0089 / Re watts), as the
/// decimal text it gives.
struct StatedEfficiency {
    enum class Kind { Efficiency, SensitivityPerWatt, SensitivityPer2V83 };
    Kind kind = Kind::Efficiency;
    std::string text;
};

/// Why `stated` disagrees with the efficiency the driver's fs, Vas and Qes (and Re for 2.83 V)
/// give, each held to its own rounding like the other relations ("Sensitivity 95 dB (1 W, 1 m)
/// disagrees with fs 37.8 Hz, Vas 15.23 L and Qes 0.5065, which give 89.06 dB"), or empty when
/// they agree or those parameters are not known.
std::string EfficiencyContradiction(const Driver &driver, const StatedEfficiency &stated, const Air &air = {});

/// The texts of the seven driver fields (SD, CMS, MMD, RE, BL, RMS, LE: fields 20 to 26), in
/// their display patterns.
struct DriverFields {
    static constexpr std::array<int, 7> kIndices{20, 21, 22, 23, 24, 25, 26};
    std::array<std::string, 7> texts;
    /// The names of the fields the driver's parameters do not give ("LE"); their texts are empty.
    std::vector<std::string> missing;
};

/// The seven fields for `driver` with the air of the record (VEL and DEN as shown). A given
/// value is taken as it is (Cms, Mms, Bl, Rms); what is missing is derived as the converters
/// derive it, from the fields as they will be shown: CMS from Vas, MMD from fs, BL from fs and
/// Qes, RMS from fs and Qms. A field whose parameters are not there is left empty and named in
/// `missing`. Nothing, with `error` set, when a relation is broken or on an arithmetic fault.
std::optional<DriverFields> FieldsFor(const Driver &driver, const Air &air, std::string &error);

/// Whether `fields` (FieldsFor of `driver`) can go into a record: every field is given, but LE,
/// which a data sheet often leaves out, is taken as 0.01 (the least the field takes) when it
/// alone is missing, and `note` says
/// so. Returns why not, without the final full stop ("The parameters of A/B do not give BL and
/// RMS"), or an empty text.
std::string CompleteFields(const Driver &driver, DriverFields &fields, std::string &note);

/// The driver the seven fields of a record describe, with fs, Qts, Qes, Qms and Vas derived
/// from them (Add Current Driver): Sd, Cms, Re, Bl, Rms and Le as the fields show them and Mms
/// as the model's MMD plus the air load of one side.
Driver DriverFromFields(const DriverFields &fields, const Air &air);

}  // namespace flarecal
