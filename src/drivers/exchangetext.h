#pragma once
// What the exchange code of drivers/ shares (the data sheet, the driver lists and the units):
// trimming and lower-casing text, and setting a parameter from its value and unit.

#include <cctype>
#include <string>
#include <string_view>

#include "drivers/driver.h"

namespace flarecal::exchangetext {

inline std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

inline std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Sets parameter `p` of `driver` from "value unit"; false with the message in `error`.
bool SetFromText(Driver &driver, Param p, std::string_view valueText, std::string_view unit, std::string &error);

}  // namespace flarecal::exchangetext
