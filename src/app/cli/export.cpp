// flarecal-cli export --horn: the horn profile as the horn data file, as an x-radius polyline
// in mm, as a DXF half section or as an SVG cutting template.

#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/output.h"
#include "io/utf8text.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/horndata.h"
#include "results/hornprofile.h"

namespace flarecal::cli {
namespace {

int Fail(int status, const std::string &message)
{
    return Tell("export", message, status);
}

// The file of `format` for the design; empty when the horn has no segment to write.
std::string HornFile(const std::string &format, const CheckedDesign &design)
{
    const FieldSet &fields = design.fields;
    const double velocity = ValueOr(fields.Text(field::VEL), 0);
    if (format == "txt") {
        return HornData(fields, velocity);
    }
    const std::vector<ProfilePoint> profile = HornProfile(fields, velocity);
    std::string title(Trim(fields.Text(field::Comment)));
    if (title.empty()) {
        title = ShownPath(design.source);  // a single-byte text, as the comment is
    }
    if (format == "xy-mm") {
        return ProfileText(profile);
    }
    return format == "dxf" ? ProfileDxf(profile, title) : ProfileSvg(profile, title);
}

}  // namespace

int RunExport(const std::vector<std::string> &words)
{
    std::string error;
    const auto args = ParseArgs(words, CommandOptions{{"data-file", "record", "out", "format"}, {"horn"}, false}, error);
    if (!args) {
        return UsageError("export", error);
    }
    if (!args->Has("horn")) {
        return UsageError("export", "--horn is required (the chart data is written by 'calc')");
    }
    const std::string format = args->Get("format").value_or("txt");
    if (format != "txt" && format != "xy-mm" && format != "dxf" && format != "svg") {
        return Fail(kUsage, "--format takes txt, xy-mm, dxf or svg, not '" + format + "'");
    }
    auto output = Output::Open(args->Get("out"), error);
    if (!output) {
        return Fail(kUsage, error);
    }
    const auto design = LoadCheckedDesign(*args, error);
    if (!design) {
        return Fail(kUsage, error);
    }
    // Export is offered only after a calculation, so a design the rules block has no export.
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    // As in the program, a direct radiator (no segment 1 mouth) has no horn data.
    if (ValueOr(design->fields.Text(field::S2), 0) == 0) {
        return Fail(kDesignBlocked, "the design is a direct radiator: it has no horn to export");
    }
    std::string content;
    try {
        content = HornFile(format, *design);
    } catch (const CalculationError &e) {
        return ReportCalculationError("export", e, design->fields);
    }
    if (content.empty()) {
        return Fail(kDesignBlocked, "no horn segment has both a length and a flare type");
    }
    if (!output->Write(content, error) || !output->Commit(error)) {
        return Fail(kUsage, error);
    }
    return kOk;
}

}  // namespace flarecal::cli
