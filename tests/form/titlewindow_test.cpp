/*
 * Drives a window that starts as a timed title screen and becomes the About box. The first timer
 * event hides it, runs the constructor's callback and brings in the OK button; after that
 * ShowAbout and Ok open and close the same object. The remaining tests check the identification
 * text and the layout.
 */
#include "form/titlewindow.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

TEST(TitleWindow, TimerTurnsTitleScreenIntoAboutBoxOnce)
{
    int mainShown = 0;
    TitleWindow title([&] { ++mainShown; });
    EXPECT_TRUE(title.TimerRunning());
    EXPECT_TRUE(title.Visible());
    EXPECT_TRUE(title.BusyPointer());
    EXPECT_FALSE(title.OkVisible());
    EXPECT_FALSE(title.Ok()) << "the title screen has no OK button to press";
    EXPECT_TRUE(title.Visible());

    title.TimerFired();
    EXPECT_EQ(mainShown, 1);
    EXPECT_FALSE(title.TimerRunning());
    EXPECT_FALSE(title.Visible());
    EXPECT_FALSE(title.BusyPointer());
    EXPECT_TRUE(title.White());
    EXPECT_TRUE(title.OkVisible());
    EXPECT_EQ(title.Caption(), "About Flarecal");
    EXPECT_EQ(title.CentringRaise(), 285);

    // A tick that still arrives after the timer has stopped must not run the callback again.
    title.TimerFired();
    EXPECT_EQ(mainShown, 1);

    // Two rounds, because Ok must leave the window ready to be shown again.
    for (int opened = 0; opened < 2; ++opened) {
        title.ShowAbout();
        EXPECT_TRUE(title.Visible());
        EXPECT_TRUE(title.OkVisible());
        EXPECT_TRUE(title.Ok());
        EXPECT_FALSE(title.Visible());
    }
}

TEST(TitleWindow, IdentificationTextCarriesTitleAndVersion)
{
    const std::string text = IdentificationText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Flarecal Horn Loudspeaker Calculator");
    // Both line breaks belong to the search, so the version must fill a line of its own.
    EXPECT_NE(text.find("\nVersion " FLARECAL_VERSION "\n"), std::string::npos);
}

TEST(TitleWindow, WindowEndsJustBeyondTheText)
{
    const TitleLayout layout = LayoutTitleWindow({1440, 1800, 600, 5000, 2400, 1215, 375});
    EXPECT_EQ(layout.width, layout.text.Right() + 30);
    EXPECT_EQ(layout.height, layout.text.Bottom() + 30);
    EXPECT_GE(layout.text.top, layout.heading.Bottom());
    EXPECT_GT(layout.heading.left, layout.logo.Right());
    EXPECT_GE(layout.ok.top, layout.logo.Bottom());
    EXPECT_LE(layout.ok.Bottom(), layout.text.Bottom());

    // A short text still leaves OK inside the window, below the logo.
    const TitleLayout shortText = LayoutTitleWindow({1440, 1800, 600, 3000, 300, 1215, 375});
    // OK is held against the window's height here, not the text's bottom as above, because a short
    // text may end higher than the button.
    EXPECT_GE(shortText.ok.top, shortText.logo.Bottom());
    EXPECT_LT(shortText.ok.Bottom(), shortText.height);
}

}  // namespace
}  // namespace flarecal
