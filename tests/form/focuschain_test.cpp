// The focus chain on its own, with handlers that record what they are told and may move the
// focus themselves, as a rejected commit does.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "form/focuschain.h"
#include "model/fieldset.h"

namespace flarecal {
namespace {

using Kind = FocusTarget::Kind;

std::string Name(FocusTarget target)
{
    switch (target.kind) {
    case Kind::Field:
        return "f" + std::to_string(target.field);
    case Kind::PicDummy:
        return "dummy";
    case Kind::CmdCalculate:
        return "calculate";
    default:
        return "button" + std::to_string(static_cast<int>(target.kind));
    }
}

struct Handlers : FocusHandlers {
    std::set<std::string> disabled;  // names of the controls that cannot take the focus
    std::vector<std::string> events;
    std::function<void(FocusTarget)> onLose;

    bool CanTakeFocus(FocusTarget target) const override { return !disabled.contains(Name(target)); }
    void LoseFocus(FocusTarget target) override
    {
        events.push_back("lose " + Name(target));
        if (onLose) {
            onLose(target);
        }
    }
    void GetFocus(FocusTarget target) override { events.push_back("get " + Name(target)); }
};

struct Chain {
    FocusTarget focus = FocusTarget::On(Kind::PicDummy);
    Handlers handlers;
    FocusChain chain{focus, handlers};
};

TEST(FocusChain, AMoveMadeWhileTheOldControlLosesTheFocusWins)
{
    Chain c;
    c.chain.Move(FocusTarget::OnField(5));
    c.handlers.events.clear();
    // Field 5 rejects its entry: the focus goes to picDummy and back, and field 9 never gets it.
    c.handlers.onLose = [&](FocusTarget lost) {
        if (lost == FocusTarget::OnField(5)) {
            c.handlers.onLose = nullptr;
            c.chain.Move(FocusTarget::On(Kind::PicDummy));
            c.chain.Move(FocusTarget::OnField(5));
        }
    };
    c.chain.Move(FocusTarget::OnField(9));
    EXPECT_EQ(c.focus, FocusTarget::OnField(5));
    EXPECT_EQ(c.handlers.events, (std::vector<std::string>{"lose f5", "get dummy", "lose dummy", "get f5"}));
}

TEST(FocusChain, SettleLeavesNeitherPicDummyNorADisabledControlWithTheFocus)
{
    struct Case {
        const char *name;
        FocusTarget rest;           // moved to first, then left for picDummy
        std::set<std::string> off;  // disabled before Settle
        FocusTarget expected;
    };
    const Case cases[] = {
        {"picDummy gives it back to the control it came from", FocusTarget::OnField(7), {}, FocusTarget::OnField(7)},
        // Field 7 has tab index 4, field 9 index 5.
        {"a disabled control passes it on in tab order", FocusTarget::OnField(7), {"f7"}, FocusTarget::OnField(9)},
        // Calculate is last in tab order: field 0 is first.
        {"the tab order wraps round", FocusTarget::On(Kind::CmdCalculate), {"calculate"}, FocusTarget::OnField(0)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Chain c;
        c.chain.Move(k.rest);
        c.chain.Move(FocusTarget::On(Kind::PicDummy));
        c.handlers.disabled = k.off;
        c.chain.Settle();
        EXPECT_EQ(Name(c.focus), Name(k.expected));
    }

    Chain none;  // nothing can take the focus: it stays on picDummy
    for (int f = 0; f < kFieldCount; ++f) {
        none.handlers.disabled.insert(Name(FocusTarget::OnField(f)));
    }
    for (const Kind b : {Kind::CmdPrevious, Kind::CmdNext, Kind::CmdEdit, Kind::CmdAdd, Kind::CmdDelete,
                         Kind::CmdCalculate}) {
        none.handlers.disabled.insert(Name(FocusTarget::On(b)));
    }
    none.chain.Settle();
    EXPECT_EQ(none.focus, FocusTarget::On(Kind::PicDummy));
}

}  // namespace
}  // namespace flarecal
