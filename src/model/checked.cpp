/*
 * Builds the message for a calculation error, adding the frequency only if one was given.
 */
#include "model/checked.h"

#include "model/fieldtext.h"

namespace flarecal {

std::string CalculationError::Details() const
{
    std::string details = what();
    if (m_hasFrequency) {
        details += " at " + FormatFixed(m_frequency, 6) + " Hz";
    }
    return details;
}

}  // namespace flarecal
