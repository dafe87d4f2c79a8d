// The wizard and the converters on the real input form, through InputFormAccess.

#include "form/inputformaccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "form/formfixture.h"
#include "tools/converters.h"
#include "tools/wizard.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

// A wizard window that lets `action` play the user, then closes.
class ScriptedWizardWindow : public WizardWindow {
public:
    std::function<void(WizardForm &)> action;
    void Show(WizardForm &form) override
    {
        action(form);
        if (form.Closed() == WizardForm::Closing::Open) {
            form.Cancel();
        }
    }
};

// The window side of the form: the tool windows are the real tools on the form.
class ToolsHost : public FormHost {
public:
    InputForm *form = nullptr;
    ScriptedWizardWindow wizardWindow;
    ParameterConverters converters;

    void DrawPage(int, const ResultDrawing &) override {}
    void Refresh() override {}
    void OpenWizard() override
    {
        InputFormAccess access(*form);
        flarecal::OpenWizard(access, wizardWindow);
    }
    void ConvertParameter() override
    {
        InputFormAccess access(*form);
        converters.ConvertParameter(access);
    }
    void Sample(int, const ResultDrawing &) override {}
    void Compare(const ResultDrawing &) override {}
    void Export() override {}
    void Print() override {}
    void Options() override {}
    void Help() override {}
    void About() override {}
};

// The default record in edit mode as record 2 of the file.
struct ToolsFixture {
    testsupport::TempFolder folder;
    testing::ScriptedDialogs dialogs;
    ToolsHost host;
    InputForm form{folder.Path(), dialogs, host};

    ToolsFixture()
    {
        host.form = &form;
        testsupport::WriteBytes(folder / "FLARECAL.DAT",
                                testsupport::Bytes({testsupport::RecordWithComment("default"),
                                                    testsupport::RecordWithComment("design")}));
        EXPECT_TRUE(form.Start());
        form.Next();
        form.Edit();
    }
};

TEST(InputFormAccess, WizardSavesIntoTheFormAndTheRulesFollow)
{
    ToolsFixture f;
    f.form.FocusControl(FocusTarget::OnField(field::L23));  // exponential segment 2: 300 to 4500
    ASSERT_TRUE(f.form.Frame().ToolEnabled(Tool::Wizard));
    f.host.wizardWindow.action = [](WizardForm &wizard) {
        wizard.FocusIn(WizardFocus::OnField(1));
        wizard.EditText(1, "5000");
        wizard.Calculate();
        wizard.Save();
    };
    f.form.ToolCommand(Tool::Wizard);

    EXPECT_EQ(f.form.Fields().Text(field::S3), " 5000.00");
    // The rules derive the cutoff again: 34400 ln(5000/300) / (4 pi 150) = 51.34.
    EXPECT_EQ(f.form.Fields().Text(field::F23), "   51.34");
    EXPECT_EQ(f.form.Focus(), FocusTarget::OnField(field::L23));
    EXPECT_TRUE(f.form.Frame().ToolEnabled(Tool::Wizard));
    EXPECT_EQ(f.form.Status().text, " EXP   Horn segment 2 exponential flare axial length  (cm)");
    EXPECT_FALSE(f.form.Frame().ResultsListed());
    EXPECT_TRUE(f.form.Frame().ToolEnabled(Tool::Schematic));
    EXPECT_TRUE(f.dialogs.MessageTexts().empty());
}

TEST(InputFormAccess, ConvertersAnswerOnTheForm)
{
    ToolsFixture f;
    f.form.FocusControl(FocusTarget::OnField(field::BL));
    ASSERT_TRUE(f.form.Frame().ToolEnabled(Tool::Convert));
    f.dialogs.AnswerMessage(Answer::Yes);
    f.dialogs.AnswerPrompt("40");
    f.dialogs.AnswerPrompt("0.5");
    f.form.ToolCommand(Tool::Convert);
    EXPECT_EQ(f.form.Fields().Text(field::BL), "   13.07");
    EXPECT_EQ(f.form.Focus(), FocusTarget::OnField(field::BL));
    EXPECT_TRUE(f.form.Frame().ToolEnabled(Tool::Convert));

    // No on the CMS question: the focus goes to VEL and the command is off.
    f.form.FocusControl(FocusTarget::OnField(field::CMS));
    f.dialogs.AnswerMessage(Answer::No);
    f.form.ToolCommand(Tool::Convert);
    EXPECT_EQ(f.form.Focus(), FocusTarget::OnField(field::VEL));
    EXPECT_FALSE(f.form.Frame().ToolEnabled(Tool::Convert));
    EXPECT_TRUE(f.dialogs.AllAnswersUsed());
}

}  // namespace
}  // namespace flarecal
