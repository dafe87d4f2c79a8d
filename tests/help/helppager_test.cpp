/*
 * Drives a HelpPager without a window and checks what button presses and keys do to the page, the
 * two enabled flags and the focus. Each case brings a new pager to its starting page, applies one
 * action and compares the whole state afterwards. The returned flag says whether the page is to be
 * drawn, which is not the same as the page having changed: Home on the first page and End on the
 * last still draw. Focus follows the direction of the last move, but goes to the other button when
 * that move ends on the first or last page.
 */
#include "help/helppager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flarecal {
namespace {

using Button = HelpPager::Button;

// One user action on the help window.
struct Action {
    enum Kind { Next, Previous, Key } kind;
    // Both are read for the Key kind only; their defaults let the button actions be written with
    // the kind alone.
    HelpKey key = HelpKey::Home;
    KeyModifiers modifiers{};
};

constexpr Action kNext{Action::Next};
constexpr Action kPrevious{Action::Previous};
constexpr Action Key(HelpKey key, KeyModifiers modifiers = {}) { return {Action::Key, key, modifiers}; }
// The flags stand in the order Shift, Ctrl, Alt.
constexpr KeyModifiers kShift{true, false, false};
constexpr KeyModifiers kCtrl{false, true, false};
constexpr KeyModifiers kAlt{false, false, true};
constexpr KeyModifiers kShiftCtrl{true, true, false};

bool Apply(HelpPager &pager, const Action &action)
{
    switch (action.kind) {
    case Action::Next:
        return pager.Next();
    case Action::Previous:
        return pager.Previous();
    case Action::Key:
        return pager.KeyDown(action.key, action.modifiers);
    }
    // Reached only if kind holds none of the three enumerators.
    return false;
}

struct PagerCase {
    const char *name;
    std::vector<Action> before;  ///< brings the window to its starting page
    Action action;
    bool drawn;                  ///< the window clears and draws the page
    int page;
    bool previousEnabled, nextEnabled;
    Button focus;
};

class HelpPagerTest : public ::testing::TestWithParam<PagerCase> {};

TEST_P(HelpPagerTest, MovesBetweenPages)
{
    const PagerCase c = GetParam();
    HelpPager pager;
    for (const Action &action : c.before) {
        // Every preparing step has to draw, so a case whose setup does nothing stops here instead
        // of testing from the wrong page.
        ASSERT_TRUE(Apply(pager, action));
    }
    EXPECT_EQ(Apply(pager, c.action), c.drawn);
    EXPECT_EQ(pager.Page(), c.page);
    EXPECT_EQ(pager.PreviousEnabled(), c.previousEnabled);
    EXPECT_EQ(pager.NextEnabled(), c.nextEnabled);
    EXPECT_EQ(pager.Focus(), c.focus);
}

// NextOntoLast prepares with kHelpPageCount - 2 steps: with ten pages, eight steps lead from page
// 1 to page 9, and the action itself reaches page 10. A single modifier turns PageUp or PageDown
// into a jump to the first or last page, while two together leave page and focus alone.
INSTANTIATE_TEST_SUITE_P(
    Paging, HelpPagerTest,
    ::testing::Values(
        PagerCase{"NextFromFirst", {}, kNext, true, 2, true, true, Button::Next},
        PagerCase{"NextOntoLast", std::vector<Action>(kHelpPageCount - 2, kNext), kNext, true, kHelpPageCount, true, false,
                  Button::Previous},
        PagerCase{"NextOnLastIsDisabled", {Key(HelpKey::End)}, kNext, false, kHelpPageCount, true, false, Button::Previous},
        PagerCase{"PreviousInTheMiddle", {Key(HelpKey::End)}, kPrevious, true, kHelpPageCount - 1, true, true, Button::Previous},
        PagerCase{"PreviousOntoFirst", {kNext}, kPrevious, true, 1, false, true, Button::Next},
        PagerCase{"PreviousOnFirstIsDisabled", {}, kPrevious, false, 1, false, true, Button::Next},
        PagerCase{"PageDownActsAsNext", {}, Key(HelpKey::PageDown), true, 2, true, true, Button::Next},
        PagerCase{"PageUpActsAsPrevious", {kNext, kNext}, Key(HelpKey::PageUp), true, 2, true, true, Button::Previous},
        PagerCase{"PageUpOnFirstDoesNothing", {}, Key(HelpKey::PageUp), false, 1, false, true, Button::Next},
        PagerCase{"PageDownOnLastDoesNothing", {Key(HelpKey::End)}, Key(HelpKey::PageDown), false, kHelpPageCount, true, false,
                  Button::Previous},
        PagerCase{"HomeOnFirstRedraws", {}, Key(HelpKey::Home), true, 1, false, true, Button::Next},
        PagerCase{"HomeFromLast", {Key(HelpKey::End)}, Key(HelpKey::Home), true, 1, false, true, Button::Next},
        PagerCase{"EndOnLastRedraws", {Key(HelpKey::End)}, Key(HelpKey::End), true, kHelpPageCount, true, false, Button::Previous},
        PagerCase{"ShiftPageUpShowsFirst", {kNext, kNext}, Key(HelpKey::PageUp, kShift), true, 1, false, true,
                  Button::Next},
        PagerCase{"AltPageUpShowsFirst", {kNext}, Key(HelpKey::PageUp, kAlt), true, 1, false, true, Button::Next},
        PagerCase{"CtrlPageDownShowsLast", {}, Key(HelpKey::PageDown, kCtrl), true, kHelpPageCount, true, false, Button::Previous},
        PagerCase{"TwoModifiersDoNothing", {kNext}, Key(HelpKey::PageDown, kShiftCtrl), false, 2, true, true,
                  Button::Next}),
    [](const auto &info) { return std::string(info.param.name); });

// The cases with an empty list of preparing steps start from this state.
TEST(HelpPager, OpensOnTheFirstPage)
{
    const HelpPager pager;
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_FALSE(pager.PreviousEnabled());
    EXPECT_TRUE(pager.NextEnabled());
    EXPECT_EQ(pager.Focus(), Button::Next);
}

}  // namespace
}  // namespace flarecal
