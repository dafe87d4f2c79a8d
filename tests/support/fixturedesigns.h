/*
 * Turns the rows of the golden table into ready designs: the first four tab-separated columns give
 * name, record number, wavefront and masking, and the number picks the record of designs.dat that
 * fills the fields. Both files are read again on every call.
 */
#pragma once
// The designs of tests/fixtures/designs.dat with the run options their golden values were made
// with (tests/fixtures/designs_golden.tsv), loaded and checked as flarecal-cli calc loads them.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/calculation.h"
#include "records/record.h"
#include "records/recordfile.h"
#include "tools/hornrules.h"

namespace flarecal::testsupport {

struct FixtureDesign {
    std::string name;
    int record = 1;
    std::string wavefront;  ///< "plane", "isophase" or "-"
    std::string masking;    ///< "on" or "off"
    FieldSet fields;
    RuleState rules;
    RunOptions options;
};

inline std::vector<FixtureDesign> FixtureDesigns()
{
    const std::string folder = FLARECAL_FIXTURES_DIR;
    const std::vector<RecordBytes> records = ReadRecords(folder + "/designs.dat");
    std::vector<FixtureDesign> designs;
    std::ifstream in(folder + "/designs_golden.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream columns(line);
        FixtureDesign d;
        std::string record;
        std::getline(columns, d.name, '\t');
        std::getline(columns, record, '\t');
        std::getline(columns, d.wavefront, '\t');
        std::getline(columns, d.masking, '\t');
        // Rows of one design stand together and only the first counts. The test looks at the last
        // design alone, so a name that returns after another one would be added twice.
        if (!designs.empty() && designs.back().name == d.name) {
            continue;
        }
        d.record = std::stoi(record);
        const auto physical = NthLiveRecord(records, d.record);
        // The record number counts live records; the physical position found for it starts at 1,
        // the vector at 0.
        ApplyRecord(DecodeRecord(records.at(static_cast<std::size_t>(*physical - 1))), d.fields);
        // The rules work on the fields, so the record must be applied first.
        RunHornRules(d.fields, d.rules);
        d.options.masking = d.masking == "on";
        // A "-" keeps the default wavefront of RunOptions.
        if (d.wavefront != "-") {
            d.options.wavefront = d.wavefront == "plane" ? "Plane" : "Isophase";
        }
        designs.push_back(std::move(d));
    }
    return designs;
}

}  // namespace flarecal::testsupport
