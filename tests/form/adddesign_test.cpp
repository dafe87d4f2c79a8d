// A design of the design search added as a record through the input form's own Add and edits.

#include "form/adddesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formfixture.h"
#include "optimize/evaluation.h"

namespace flarecal {
namespace {

using namespace testsupport;

// What the search makes of the start with `values` in `free`.
FieldSet Candidate(const FieldSet &start, const std::vector<FreeField> &free, const std::vector<double> &values)
{
    FieldSet fields = start;
    RuleState rules;
    std::string reason;
    EXPECT_EQ(ApplyCandidate(fields, rules, free, values, reason), Verdict::Feasible) << reason;
    return fields;
}

std::vector<int> Indices(const std::vector<FreeField> &free)
{
    std::vector<int> indices;
    for (const FreeField &f : free) {
        indices.push_back(f.index);
    }
    return indices;
}

TEST(AddDesignTest, TypesTheFoundDesignIntoANewRecordAsAnEditWould)
{
    FormFixture fixture;
    fixture.StartWithLive(1);
    InputForm &form = *fixture.form;
    const FieldSet start = form.Fields();
    // The mouth of segment 1 (mirrored into the throat of segment 2), the mouth and the length
    // of segment 2 (its cutoff F23 and the mouth value CIR derived again).
    const std::vector<FreeField> free = {{field::S2, 150, 600}, {field::S3, 2250, 9000}, {field::L23, 75, 300}};
    const FieldSet design = Candidate(start, free, {412.345, 5123.4, 137.5});

    const AddDesignResult result = AddDesignAsRecord(form, start, design, Indices(free), "Optimized: test");
    ASSERT_EQ(result.outcome, AddDesignResult::Added) << result.message;
    EXPECT_TRUE(ShowsSameDesign(form.Fields(), design));
    EXPECT_EQ(fixture.Text(field::S2b), "  412.35");
    EXPECT_FALSE(form.EditMode());
    EXPECT_EQ(form.LiveCount(), 2);
    EXPECT_EQ(form.CounterText(), "Record 2 of 2");

    const Record stored = fixture.StoredRecord(2);
    EXPECT_EQ(stored.comment, "Optimized: test");
    for (int i = 0; i < kCommentField; ++i) {
        EXPECT_EQ(stored.fields[static_cast<std::size_t>(i)], design.Text(i)) << "field " << i;
    }
    EXPECT_EQ(fixture.StoredRecord(1).comment, "Default horn loudspeaker parameters");
}

TEST(AddDesignTest, RefusesWhenAnotherRecordIsShown)
{
    FormFixture fixture;
    fixture.StartWithLive(2);
    InputForm &form = *fixture.form;
    const FieldSet start = form.Fields();  // record 1
    const std::vector<FreeField> free = {{field::L23, 75, 300}};
    const FieldSet design = Candidate(start, free, {120});
    fixture.Click(FocusTarget::CmdNext, &InputForm::Next);
    fixture.Click(FocusTarget::CmdEdit, &InputForm::Edit);
    fixture.Type(field::L12, "25");  // record "A" now differs from the start, too

    const AddDesignResult result = AddDesignAsRecord(form, start, design, Indices(free), "Optimized: test");
    EXPECT_EQ(result.outcome, AddDesignResult::Refused);
    EXPECT_NE(result.message.find("no longer shows the design the search started from"), std::string::npos);
    EXPECT_EQ(form.LiveCount(), 2);
}

}  // namespace
}  // namespace flarecal
