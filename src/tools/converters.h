#pragma once
// The parameter converters: fill BL, CMS, MMD or RMS of the input window from the Thiele-Small
// parameters of a data sheet, or the cutoff F12 of a tractrix horn from its full mouth area. Each
// asks the user to confirm the window values it takes, prompts for the missing quantities, checks
// them, computes the result and writes it into the field that last had the focus.

#include <array>
#include <string>

#include "tools/inputwindow.h"

namespace flarecal {

/// The five converters, by the field they fill.
enum class Converter { AreaToF12, Cms, Mmd, Bl, Rms };

struct ConverterFlags {
    bool confirmed = false;  ///< the next run skips the confirmation question
    bool prompting = false;  ///< an answer has been given in the current run
};

/// The converters with their flags, which live as long as the input window.
class ParameterConverters {
public:
    /// Tools > Convert Parameter and a double-click on a convertible field: commits a pending
    /// entry, then runs the converter of lastField (F12 7, CMS 21, MMD 22, BL 24, RMS 25); any
    /// other field does nothing. A failure after an answer starts the converter again without the
    /// confirmation question, so the user can correct the answer.
    void ConvertParameter(InputWindowAccess &window);

    const ConverterFlags &Flags(Converter converter) const { return m_flags.at(static_cast<std::size_t>(converter)); }

private:
    enum class Run { Done, Again };

    Run ConvertAreaToF12(InputWindowAccess &window);
    Run ConvertToCms(InputWindowAccess &window) { return ConvertThieleSmall(window, Converter::Cms); }
    Run ConvertToMmd(InputWindowAccess &window) { return ConvertThieleSmall(window, Converter::Mmd); }
    Run ConvertToBl(InputWindowAccess &window) { return ConvertThieleSmall(window, Converter::Bl); }
    Run ConvertToRms(InputWindowAccess &window) { return ConvertThieleSmall(window, Converter::Rms); }
    // The course the four Thiele-Small converters share.
    Run ConvertThieleSmall(InputWindowAccess &window, Converter which);
    static Run Fail(InputWindowAccess &window, ConverterFlags &flags, int f, const std::string &message);
    ConverterFlags &FlagsOf(Converter converter) { return m_flags.at(static_cast<std::size_t>(converter)); }

    std::array<ConverterFlags, 5> m_flags{};
};

}  // namespace flarecal
