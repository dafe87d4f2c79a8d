// The input form on a data folder, without a window, as bench/largefile.sh measures it: the
// start-up, browsing (Next a thousand times, End, Previous a hundred times, Home) and the exit
// with its compaction. Every question is answered with its default button; every message is
// written to the standard error. Prints what each part took.
//
//   largefile_drive DATA-FOLDER

#include <chrono>
#include <cstdio>
#include <string>

#include "form/inputform.h"

namespace {

using namespace flarecal;

struct DefaultAnswers : Dialogs {
    Answer Message(const MessageRequest &request) override
    {
        std::fprintf(stderr, "message: %s\n", request.text.c_str());
        return request.defaultButton;
    }
    std::string Prompt(const std::string &, const std::string &) override { return {}; }
    std::string ChooseOption(const OptionRequest &) override { return {}; }
};

struct NoWindow : FormHost {
    void DrawPage(int, const ResultDrawing &) override {}
    void Refresh() override {}
    void OpenWizard() override {}
    void ConvertParameter() override {}
    void Sample(int, const ResultDrawing &) override {}
    void Compare(const ResultDrawing &) override {}
    void Export() override {}
    void Print() override {}
    void Options() override {}
    void Help() override {}
    void About() override {}
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: largefile_drive DATA-FOLDER\n");
        return 2;
    }
    DefaultAnswers dialogs;
    NoWindow host;
    InputForm form(argv[1], dialogs, host);

    auto start = std::chrono::steady_clock::now();
    if (!form.Start()) {
        return 1;
    }
    std::printf("start-up   %7.2f s  %s\n", SecondsSince(start), form.CounterText().c_str());

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        form.Next();
    }
    form.KeyDown(Key::End);
    const std::string last = form.CounterText();
    for (int i = 0; i < 100; ++i) {
        form.Previous();
    }
    form.KeyDown(Key::Home);
    std::printf("browsing   %7.2f s  last: %s\n", SecondsSince(start), last.c_str());

    start = std::chrono::steady_clock::now();
    if (!form.QueryClose() || !form.Close()) {
        return 1;
    }
    std::printf("exit       %7.2f s  (compaction)\n", SecondsSince(start));
    return 0;
}
