// Arbitrary bytes as a driver text: a data sheet, a CSV or a JSON list of drivers. Whatever it
// holds, reading it either fails with a message or gives drivers whose values are numbers in the
// library's form; the CSV of those drivers reads back to the same drivers; and completing them
// and forming their fields never gives anything but texts or a message.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drivers/exchange.h"
#include "drivers/resolve.h"
#include "fuzzsupport.h"
#include "model/checked.h"

namespace flarecal::fuzz {
namespace {

void CheckDriver(const Driver &driver)
{
    for (const ParamInfo &info : Params()) {
        const std::string &value = driver.Value(info.param);
        if (value.empty()) {
            continue;
        }
        FUZZ_CHECK(DecimalValue(value).has_value(), std::string(info.name) + " kept as " + value);
        FUZZ_CHECK(NormalDecimal(value) == value, std::string(info.name) + " not in the library's form: " + value);
    }
    const ResolvedDriver resolved = Resolve(driver);
    for (const auto &value : resolved.value) {
        FUZZ_CHECK(!value || std::isfinite(*value), "a derived value is not finite");
    }
    std::string error;
    if (const auto fields = FieldsFor(driver, Air{}, error)) {
        for (const std::string &text : fields->texts) {
            FUZZ_CHECK(text.find("inf") == std::string::npos && text.find("nan") == std::string::npos,
                       "a field text " + text);
        }
    } else {
        FUZZ_CHECK(!error.empty(), "fields refused without a message");
    }
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    const std::string text(reinterpret_cast<const char *>(data), size);
    ImportError error;
    const auto drivers = ParseDrivers(text, error);
    if (!drivers) {
        FUZZ_CHECK(!error.message.empty(), "refused without a message");
        return 0;
    }
    for (const Driver &driver : *drivers) {
        fuzz::CheckDriver(driver);
    }
    if (GuessKind(text) == ExchangeKind::DataSheet) {
        return 0;  // a sheet names no maker or model of its own, so it is no list to write back
    }
    const std::string csv = DriversCsv(*drivers);
    const auto back = ParseDriversCsv(csv, error);
    FUZZ_CHECK(back.has_value(), "the CSV written does not read back: " + error.Text());
    FUZZ_CHECK(DriversCsv(*back) == csv, "the CSV written reads back to other drivers");
    return 0;
}
