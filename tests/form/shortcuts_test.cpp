// The two shortcut tables of the menus, and the list of recent files.

#include "form/shortcuts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "form/recentfiles.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

// Every key of the table with the command that has it; a key given twice fails the test.
std::map<std::string, std::string> KeysOf(bool desktop)
{
    // Maps each key to a label naming its owner, either "tool" or "command" followed by the
    // numeric enum value.
    std::map<std::string, std::string> keys;
    const auto add = [&keys](const std::string &key, const std::string &command) {
        // Entries without a shortcut give an empty key. They are skipped, since two of them would
        // otherwise count as a clash on the same key.
        if (!key.empty()) {
            // emplace leaves an existing entry alone, so on a clash keys[key] still names the
            // first owner in the message.
            EXPECT_TRUE(keys.emplace(key, command).second) << key << " is both " << keys[key] << " and " << command;
        }
    };
    // Relies on the Tool values running from 0 up to Count without gaps.
    for (int t = 0; t < static_cast<int>(Tool::Count); ++t) {
        add(ToolShortcut(static_cast<Tool>(t), desktop), "tool " + std::to_string(t));
    }
    // The commands are listed by hand, so a new MenuCommand is checked for clashes only once it is
    // added here.
    for (const MenuCommand c : {MenuCommand::Open, MenuCommand::SaveAs, MenuCommand::Import, MenuCommand::Exit,
                                MenuCommand::Undo, MenuCommand::Redo}) {
        for (const std::string &key : CommandShortcuts(c, desktop)) {
            add(key, "command " + std::to_string(static_cast<int>(c)));
        }
    }
    return keys;
}

TEST(Shortcuts, TheProgramsOwnTableIsUnchanged)
{
    for (int t = 0; t < static_cast<int>(Tool::Count); ++t) {
        EXPECT_EQ(ToolShortcut(static_cast<Tool>(t), false), WindowFrame::ToolShortcut(static_cast<Tool>(t))) << t;
    }
    EXPECT_TRUE(CommandShortcuts(MenuCommand::Open, false).empty()) << "Ctrl+O is Convert Parameter";
    EXPECT_TRUE(CommandShortcuts(MenuCommand::Exit, false).empty()) << "Ctrl+W is the wizard";
    // Building the map also checks this table for keys given twice.
    const auto keys = KeysOf(false);
    EXPECT_EQ(keys.at("Ctrl+V"), "tool " + std::to_string(static_cast<int>(Tool::Schematic)));
}

TEST(Shortcuts, DesktopTableLeavesTheEditingKeysToTheFields)
{
    const auto keys = KeysOf(true);
    for (const char *editing : {"Ctrl+V", "Ctrl+C", "Ctrl+X", "Ctrl+A", "Shift+Ins", "Ctrl+Ins", "Shift+Del", "Ctrl+K",
                                "Ctrl+U", "Ctrl+Y"}) {
        EXPECT_EQ(keys.count(editing), 0u) << editing;
    }
    // The labels hold enum values, so renumbering Open or Exit changes what these two lines must
    // expect.
    EXPECT_EQ(keys.at("Ctrl+O"), "command 0");
    EXPECT_EQ(keys.at("Ctrl+W"), "command 3");
    for (const Tool moved : {Tool::Wizard, Tool::Convert, Tool::Schematic}) {
        EXPECT_NE(ToolShortcut(moved, true), ToolShortcut(moved, false));
        EXPECT_FALSE(ToolShortcut(moved, true).empty());
    }
}

TEST(RecentFiles, NewestFirstEachOnceAtMostEight)
{
    RecentFiles recent({"/a/one.dat", "/a/two.dat", "/a/one.dat"});
    EXPECT_EQ(recent.Entries(), (std::vector<std::filesystem::path>{"/a/one.dat", "/a/two.dat"}));
    // The path names the same file as /a/two.dat, so the count stays at two, but the new spelling
    // replaces the old one and moves to the front.
    recent.Add("/a/./two.dat");
    EXPECT_EQ(recent.Entries().front(), "/a/./two.dat");
    EXPECT_EQ(recent.Entries().size(), 2u);
    for (int i = 0; i < 10; ++i) {
        recent.Add("/b/" + std::to_string(i) + ".dat");
    }
    EXPECT_EQ(recent.Entries().size(), RecentFiles::kMaxEntries);
    EXPECT_EQ(recent.Entries().front(), "/b/9.dat");
    recent.Remove("/b/9.dat");
    EXPECT_EQ(recent.Entries().front(), "/b/8.dat");

    // The index counts from 0 and the caption from 1. An ampersand in a name is doubled so that a
    // menu shows it literally, and the two-digit 10 gets no mnemonic.
    EXPECT_EQ(RecentFiles::Caption(0, "/home/ann/horns/bass.dat"), "&1  bass.dat  (/home/ann/horns)");
    EXPECT_EQ(RecentFiles::Caption(2, "/R&D/a&b.dat"), "&3  a&&b.dat  (/R&&D)");
    EXPECT_EQ(RecentFiles::Caption(9, "/x.dat"), "10  x.dat  (/)");
}

}  // namespace
}  // namespace flarecal
