/*
 * Covers the byte form of an instance request and the name of the socket. What
 * EncodeInstanceRequest builds must decode to the same file, while hand-written bytes must come
 * out as unfinished or invalid. The socket name must follow the real folder and the user number,
 * however the path is spelled.
 */
#include "form/instance.h"

#include <gtest/gtest.h>

#include "support/tempfolder.h"

namespace flarecal {
namespace {

using namespace std::string_literals;

TEST(Instance, RequestsGoThereAndBackAndNothingElseIsTaken)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool complete;
        bool invalid;
        std::optional<std::filesystem::path> file;
    };
    // No request with invalid false means that more bytes may still complete it, as with "rai";
    // invalid true rejects the bytes. The s suffix keeps the zero bytes, at which a plain literal
    // would be cut off.
    const Case cases[] = {
        {"Raise", EncodeInstanceRequest({}), true, false, std::nullopt},
        {"Open", EncodeInstanceRequest({"/home/a/horn designs.dat"}), true, false, "/home/a/horn designs.dat"},
        {"PathWithANewLine", EncodeInstanceRequest({"/tmp/a\nb.dat"}), true, false, "/tmp/a\nb.dat"},
        {"NotYetWhole", "open /home/a/hor", false, false, std::nullopt},
        {"APrefixOfRaise", "rai", false, false, std::nullopt},
        {"RelativePath", "open horn.dat\0"s, false, true, std::nullopt},
        {"SomethingElse", "GET / HTTP/1.0\r\n", false, true, std::nullopt},
        {"MoreAfterTheEnd", "raise\0raise\0"s, false, true, std::nullopt},
        {"Empty", ""s, false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // Starts as true, so a decoder that never clears it fails the complete and unfinished
        // cases.
        bool invalid = true;
        const std::optional<InstanceRequest> request = DecodeInstanceRequest(c.bytes, invalid);
        EXPECT_EQ(request.has_value(), c.complete) << c.name;
        EXPECT_EQ(invalid, c.invalid) << c.name;
        if (request) {
            EXPECT_EQ(request->file, c.file) << c.name;
        }
    }
}

TEST(Instance, OneSocketPerRealDataFolderAndUser)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directory(folder / "data");
    std::filesystem::create_directory_symlink(folder / "data", folder / "link");
    const std::string name = InstanceSocketName(folder / "data", 1000);
    EXPECT_EQ(InstanceSocketName(folder / "link", 1000), name);
    EXPECT_EQ(InstanceSocketName(folder / "data" / ".." / "data", 1000), name);
    EXPECT_NE(InstanceSocketName(folder / "data", 1001), name);
    // This folder is never created: a path that does not exist must give a name too.
    EXPECT_NE(InstanceSocketName(folder / "other", 1000), name);
    EXPECT_LE(name.size(), 40U);  // a socket's path has room for about 100 bytes, the temporary folder's included
}

}  // namespace
}  // namespace flarecal
