#pragma once
// The input form on a temporary data folder, with scripted dialogs and a host that records
// what the window was asked to do, for the tests that drive the form through its events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/inputform.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "support/scripteddialogs.h"
#include "support/tempfolder.h"
#include "tools/defaultrecord.h"

namespace flarecal::testsupport {

/// Records the host calls: "draw 2" (with the caption at that moment in `captions`), "wizard",
/// "convert", "sample 4", "compare", "export", "print", "options", "help", "about". Refresh
/// calls are only counted.
class RecordingHost : public FormHost {
public:
    std::vector<std::string> calls;
    std::vector<std::string> captions;
    int refreshes = 0;
    int finished = 0;  ///< calculations that ended with every page drawn
    InputForm *form = nullptr;
    std::function<void(int page)> onDraw;  ///< runs inside DrawPage, may throw
    const ResultDrawing *drawing = nullptr;  ///< what DrawPage was given, while it runs
    std::function<void()> onRefresh;       ///< runs inside Refresh, may try to re-enter
    std::function<void()> onTool;          ///< runs inside OpenWizard and ConvertParameter

    void DrawPage(int page, const ResultDrawing &given) override
    {
        const struct Drawing {
            const ResultDrawing *&at;
            ~Drawing() { at = nullptr; }
        } during{drawing = &given};
        calls.push_back("draw " + std::to_string(page));
        captions.push_back(form ? form->Frame().Caption() : std::string());
        if (onDraw) {
            onDraw(page);
        }
    }
    void Refresh() override
    {
        ++refreshes;
        if (onRefresh) {
            onRefresh();
        }
    }
    void CalculationFinished() override
    {
        ++finished;
        EXPECT_FALSE(form && form->Busy()) << "a finished calculation leaves the form free";
    }
    void OpenWizard() override
    {
        calls.push_back("wizard");
        if (onTool) {
            onTool();
        }
    }
    void ConvertParameter() override
    {
        calls.push_back("convert");
        if (onTool) {
            onTool();
        }
    }
    void Sample(int window, const ResultDrawing &) override { calls.push_back("sample " + std::to_string(window)); }
    void Compare(const ResultDrawing &) override { calls.push_back("compare"); }
    void Export() override { calls.push_back("export"); }
    void Print() override { calls.push_back("print"); }
    void Options() override { calls.push_back("options"); }
    void Help() override { calls.push_back("help"); }
    void About() override { calls.push_back("about"); }
};

/// The default record with another comment, as the 365 bytes of the record file.
inline RecordBytes RecordWithComment(const std::string &comment, char deleteFlag = ' ')
{
    FieldSet fields = DefaultRecord();
    fields.SetText(kCommentField, comment);
    return EncodeRecord(RecordFromFields(fields, deleteFlag));
}

inline std::string Bytes(const std::vector<RecordBytes> &records)
{
    std::string bytes;
    for (const RecordBytes &r : records) {
        bytes.append(r.data(), r.size());
    }
    return bytes;
}

inline std::string Bytes(const RecordBytes &record) { return std::string(record.data(), record.size()); }

/// A data folder, the form on it, and ways to drive it.
struct FormFixture {
    TempFolder folder;
    testing::ScriptedDialogs dialogs;
    RecordingHost host;
    std::unique_ptr<InputForm> form;

    FormFixture() { Make(); }

    void Make()
    {
        form = std::make_unique<InputForm>(folder.Path(), dialogs, host);
        host.form = form.get();
    }

    std::filesystem::path RecordFile() const { return folder / "FLARECAL.DAT"; }
    std::string FileBytes() const { return ReadBytes(RecordFile()); }

    /// Writes the record file (and the settings, when given) and starts the form.
    void StartWith(const std::vector<RecordBytes> &records, const std::string &settings = "")
    {
        WriteBytes(RecordFile(), Bytes(records));
        if (!settings.empty()) {
            WriteBytes(folder / "FLARECAL.INI", settings);
        }
        ASSERT_TRUE(form->Start());
    }

    /// Record 1 and the live records "A", "B", ... in that order.
    void StartWithLive(int count, const std::string &settings = "")
    {
        std::vector<RecordBytes> records{RecordWithComment("old default")};
        for (int i = 0; i < count - 1; ++i) {
            records.push_back(RecordWithComment(std::string(1, static_cast<char>('A' + i))));
        }
        StartWith(records, settings);
    }

    const std::string &Text(int index) const { return form->Fields().Text(index); }
    const std::string &Caption(int label) const { return form->Fields().Caption(label); }
    std::string Comment() const { return Text(kCommentField); }

    /// The user clicks into field `index` and types `text` over what it holds.
    void Type(int index, const std::string &text)
    {
        form->FocusControl(FocusTarget::OnField(index));
        form->TextEdited(index, text);
    }

    /// The user presses a key in the field that has the focus; returns what was inserted.
    std::optional<char> Key(char ch) { return form->KeyPress(form->Focus().field, ch); }

    /// The user clicks a command button: it takes the focus, then the click runs.
    void Click(FocusTarget::Kind button, void (InputForm::*command)())
    {
        form->FocusControl(FocusTarget::On(button));
        (form.get()->*command)();
    }

    /// The enabled flags of Previous, Next, Edit, Add and Delete as "PNEAD" with off buttons as '-'.
    std::string Buttons() const
    {
        static constexpr FocusTarget::Kind kinds[] = {FocusTarget::CmdPrevious, FocusTarget::CmdNext,
                                                      FocusTarget::CmdEdit, FocusTarget::CmdAdd,
                                                      FocusTarget::CmdDelete};
        static constexpr char letters[] = "PNEAD";
        std::string flags;
        for (int i = 0; i < 5; ++i) {
            flags.push_back(form->ButtonEnabled(kinds[i]) ? letters[i] : '-');
        }
        return flags;
    }

    /// The record `n` (from 1) of the record file as it is on disk.
    Record StoredRecord(int n) const
    {
        const std::string bytes = FileBytes();
        RecordBytes record{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordSize), kRecordSize, record.begin());
        return DecodeRecord(record);
    }
};

inline std::string Describe(FocusTarget target)
{
    static constexpr const char *names[] = {"field", "picDummy", "cmdPrevious", "cmdNext",
                                            "cmdEdit", "cmdAdd",   "cmdDelete",   "cmdCalculate"};
    std::string name = names[target.kind];
    if (target.kind == FocusTarget::Field) {
        name += " " + std::to_string(target.field);
    }
    return name;
}

}  // namespace flarecal::testsupport
