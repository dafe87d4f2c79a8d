#include "form/startfiles.h"

#include <gtest/gtest.h>

#include "form/formfixture.h"

namespace flarecal {
namespace {

using testsupport::Bytes;
using testsupport::FormFixture;
using testsupport::ReadBytes;
using testsupport::RecordWithComment;
using testsupport::WriteBytes;

// A record file that lost its capitals on the way (a FAT stick) is offered at the start: Yes
// works on its records, No leaves it alone beside a new FLARECAL.DAT.
TEST(StartFiles, ALowerCaseRecordFileIsOffered)
{
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        FormFixture f;
        const std::string records = Bytes({RecordWithComment("default"), RecordWithComment("MY HORN")});
        WriteBytes(f.folder / "flarecal.dat", records);
        WriteBytes(f.folder / "flarecal.ini", "101");
        f.dialogs.AnswerMessage(answer);
        ASSERT_TRUE(f.form->Start());
        ASSERT_FALSE(f.dialogs.MessageTexts().empty());
        EXPECT_NE(f.dialogs.MessageTexts().front().find("holds flarecal.dat and flarecal.ini"), std::string::npos);
        if (answer == Answer::Yes) {
            EXPECT_EQ(f.form->LiveCount(), 2);
            EXPECT_EQ(f.FileBytes().substr(kRecordSize), records.substr(kRecordSize));  // record 1 is made the default
            EXPECT_EQ(ReadBytes(f.folder / "FLARECAL.INI"), "101");
            EXPECT_FALSE(std::filesystem::exists(f.folder / "flarecal.dat"));
        } else {
            EXPECT_EQ(f.form->LiveCount(), 1);
            EXPECT_EQ(ReadBytes(f.folder / "flarecal.dat"), records);
            EXPECT_EQ(ReadBytes(f.folder / "flarecal.ini"), "101");
        }
    }
}

}  // namespace
}  // namespace flarecal
