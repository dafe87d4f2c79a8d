/*
 * Copies the seven driver texts unparsed but parses VEL and DEN, where the negated comparison
 * turns away NaN along with zero and negative values.
 */
#include "drivers/recorddriver.h"

#include "model/fieldtext.h"

namespace flarecal {

DriverFields DriverFieldsOf(const FieldSet &fields)
{
    DriverFields driver;
    for (std::size_t i = 0; i < DriverFields::kIndices.size(); ++i) {
        driver.texts[i] = fields.Text(DriverFields::kIndices[i]);
    }
    return driver;
}

std::optional<Air> AirOf(const FieldSet &fields)
{
    const auto VEL = ParseNumber(fields.Text(field::VEL));
    const auto DEN = ParseNumber(fields.Text(field::DEN));
    if (!VEL || !DEN || !(*VEL > 0) || !(*DEN > 0)) {
        return std::nullopt;
    }
    return Air{*VEL, *DEN};
}

}  // namespace flarecal
