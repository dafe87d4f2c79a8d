// The export dialog driven with arbitrary names: whatever the user types or pastes into the
// name field, Save writes at most one plain text file inside the export folder and Delete
// removes only text files from it; nothing outside the folder, no other file and no folder in
// it is ever touched, and no temporary file stays behind.
//
// Input: one command per line:
//   t<text>  the user types <text> into the name field (blanks are not typed)
//   p<text>  <text> is pasted into the name field
//   c<n>     a click on entry n of the file list
//   s        Save          d  Delete
//   y / n    the answer to the next confirmation (Yes when none is given)

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "records/datadir.h"
#include "results/exportdialog.h"
#include "results/exportfolder.h"

namespace flarecal::fuzz {
namespace {

constexpr std::string_view kContent = "exported\r\n";
constexpr std::string_view kOutsideContent = "not to be touched\r\n";
constexpr std::string_view kOtherContent = "not a text file\r\n";

class ScriptedAnswers : public Dialogs {
public:
    void Push(Answer answer) { m_answers.push_back(answer); }
    Answer Message(const MessageRequest &request) override
    {
        if (request.buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        if (m_answers.empty()) {
            return Answer::Yes;
        }
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::string Prompt(const std::string &, const std::string &) override { Fail("the export asked for a text"); }
    std::string ChooseOption(const OptionRequest &) override { Fail("the export opened the option chooser"); }

private:
    std::deque<Answer> m_answers;
};

// A name Save may create: 1 to 8 characters without a period, blank, control or forbidden
// character, then ".txt", in small letters.
bool IsExportName(const std::string &name)
{
    if (!name.ends_with(".txt") || name.size() < 5 || name.size() > 12) {
        return false;
    }
    const std::string base = name.substr(0, name.size() - 4);
    for (const char c : base) {
        if (c == '.' || static_cast<unsigned char>(c) <= ' ' || c == '\x7f') {
            return false;
        }
    }
    return !ForbiddenCharacter(base) && LowerCase(name) == name;
}

struct Folders {
    std::filesystem::path top;
    std::filesystem::path exportFolder;
    std::set<std::string> textFiles;  // the text files the export folder holds by now (ISO 8859-1)

    Folders() : top(EmptyScratchFolder()), exportFolder(top / kExportFolderName)
    {
        std::filesystem::create_directory(exportFolder);
        WriteBytes(top / "outside.txt", kOutsideContent);
        WriteBytes(exportFolder / "keep.dat", kOtherContent);
        std::filesystem::create_directory(exportFolder / "folder.txt");
        for (const char *name : {"a.txt", "B.TXT", "horn1.txt"}) {
            WriteBytes(exportFolder / name, kContent);
            textFiles.insert(name);
        }
    }

    void Check() const
    {
        std::set<std::string> top;
        for (const auto &entry : std::filesystem::directory_iterator(this->top)) {
            top.insert(entry.path().filename().string());
        }
        FUZZ_CHECK(top == std::set<std::string>({"EXPORT", "outside.txt"}), "the data folder changed");
        FUZZ_CHECK(ReadBytes(this->top / "outside.txt") == kOutsideContent, "a file outside the export folder changed");
        FUZZ_CHECK(ReadBytes(exportFolder / "keep.dat") == kOtherContent, "a file that is not a text file changed");
        FUZZ_CHECK(std::filesystem::is_directory(exportFolder / "folder.txt"), "a folder in the export folder changed");
        std::set<std::filesystem::path> expected;
        for (const std::string &name : textFiles) {
            expected.insert(PathInFolder(exportFolder, name));
        }
        for (const auto &entry : std::filesystem::directory_iterator(exportFolder)) {
            const std::string name = entry.path().filename().string();
            if (name == "keep.dat" || name == "folder.txt") {
                continue;
            }
            FUZZ_CHECK(entry.is_regular_file(), "the export made " + Shown(name));
            FUZZ_CHECK(expected.contains(entry.path()), "unexpected file " + Shown(name) + " in the export folder");
            FUZZ_CHECK(ReadBytes(entry.path()) == kContent, "file " + Shown(name) + " holds other bytes");
        }
    }
};

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    Folders folders;
    ScriptedAnswers dialogs;
    const auto writer = [](std::ostream &out) { out << kContent; };
    auto dialog = std::make_unique<ExportDialog>(folders.exportFolder, 3, dialogs, writer);

    ForEachLine(AsText(data, size), [&](std::string_view line) {
        if (line.empty()) {
            return;
        }
        const std::string rest(line.substr(1));
        switch (line.front()) {
        case 't': {
            std::string typed;
            for (const char c : rest) {
                if (ExportDialog::AcceptsKey(c)) {
                    typed.push_back(c);
                }
            }
            dialog->TextChanged(typed);
            break;
        }
        case 'p':
            dialog->TextChanged(rest);
            break;
        case 'c': {
            const double entry = ValueOr(rest, 0);
            dialog->ClickFile(entry >= 0 && entry < 100 ? static_cast<std::size_t>(entry) : 0);
            break;
        }
        case 's': {
            const std::string name = ExportFileName(dialog->Text());
            dialog->Save();
            if (dialog->Closed()) {
                // Saved: the named file, or the listed one that differs from it only in case.
                FUZZ_CHECK(IsExportName(name), "saved under the name " + Shown(name));
                bool found = false;
                for (const std::string &file : ListTextFiles(folders.exportFolder)) {
                    if (LowerCase(file) == name) {
                        folders.textFiles.insert(file);
                        found = true;
                    }
                }
                FUZZ_CHECK(found, "Save closed the dialog without a file " + Shown(name));
                dialog = std::make_unique<ExportDialog>(folders.exportFolder, 3, dialogs, writer);
            }
            break;
        }
        case 'd':
            dialog->Delete();
            for (auto it = folders.textFiles.begin(); it != folders.textFiles.end();) {
                it = std::filesystem::exists(PathInFolder(folders.exportFolder, *it)) ? std::next(it)
                                                                                      : folders.textFiles.erase(it);
            }
            break;
        case 'y':
            dialogs.Push(Answer::Yes);
            break;
        case 'n':
            dialogs.Push(Answer::No);
            break;
        default:
            break;
        }
        folders.Check();
    });
    return 0;
}
