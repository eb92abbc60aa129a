// The options popup's requests, each ended every way a wait can end: accepted, refused, dropped by
// the resend popup's Cancel, unreadable. Afterwards the account state on screen and in the game
// state is what the server took, no button stays disabled, and the popup is left by its own close
// button and by the back key.

#include <atomic>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UI_Option.h"
#include "support/RequestSweep.h"

namespace {

using lobbykit::Reply;
using vqtest::GameSnapshot;
using vqtest::SweepEnd;

constexpr const char* kNewCode = "QX7304";

// What the options' requests change beside the snapshot: the link, the transfer code, the app's end.
struct AccountState {
    bool linked = false;
    std::string moveCode;
    int ended = 0;
    bool operator==(const AccountState&) const = default;
};
std::ostream& operator<<(std::ostream& os, const AccountState& a) {
    return os << "linked " << a.linked << ", code '" << a.moveCode << "', ended " << a.ended;
}

class OptionSweep : public lobbykit::LobbyKit, public ::testing::WithParamInterface<std::tuple<int, SweepEnd>> {
public:
    using Steps = SweepSteps;
    struct Row {
        Steps steps;
        std::function<void(AccountState&)> more;  // what the reply sets beside the snapshot
    };
    using Build = Row (*)(OptionSweep&);

    // The options on their account tab (its toggle tapped).
    static Steps accountRow(OptionSweep& t, const char* tag) {
        Steps s;
        s.tab = 12;
        s.tag = tag;
        s.leave = [&t] { t.tapClose(t.options()); };
        return s;
    }
    void openAccountTab() {
        ASSERT_NE(options(), nullptr);
        engine::Node* menu = options()->getChildByTag(UI_Option::kTabMenuTag);
        ASSERT_NE(menu, nullptr);
        h.tapNode(menu->getChildByTag(UI_Option::kAccountTab));
        h.frames(1);
    }
    // The account tab's button captioned `caption` and the question it opens.
    void openQuestion(const char* caption) {
        openAccountTab();
        if (HasFatalFailure()) return;
        h.tapNode(button(caption));
        h.frames(1);
        ASSERT_NE(question(), nullptr) << caption;
    }
    // A transfer code typed into the code entry and its OK.
    static Row checkMove(OptionSweep& t) {
        Row r{accountRow(t, "checkmove"), nullptr};
        r.steps.prepare = [&t] {
            t.openQuestion("T172");
            CustomPopup* entry = t.question();
            if (t.HasFatalFailure()) return;
            ASSERT_NE(entry->getEditBox(), nullptr);
            entry->getEditBox()->openKeyboard();
            ASSERT_TRUE(entry->getEditBox()->typeText("CODE42"));
            ASSERT_TRUE(entry->getEditBox()->pressReturn());
        };
        r.steps.send = [&t] { t.h.tapNode(t.question()->getOkItem()); };
        r.steps.accepted = [](GameSnapshot&) {};
        return r;
    }
    // A new transfer code: its reply brings the code.
    static Row createMove(OptionSweep& t) {
        Row r{accountRow(t, "createmove"), nullptr};
        r.steps.prepare = [&t] { t.openAccountTab(); };
        r.steps.send = [&t] { t.h.tapNode(t.button("T171")); };
        r.steps.accepted = [](GameSnapshot&) {};
        r.more = [](AccountState& a) { a.moveCode = kNewCode; };
        return r;
    }
    // The Google link undone by its toggle.
    static Row disconnect(OptionSweep& t) {
        Row r{accountRow(t, "disconnect"), nullptr};
        r.steps.args = [] { gd()->m_bLinked = true; };
        r.steps.prepare = [&t] {
            t.openAccountTab();
            ASSERT_NE(t.linkToggle(), nullptr);
            ASSERT_EQ(t.linkToggle()->getSelectedIndex(), 0u);
        };
        r.steps.send = [&t] { t.h.tapNode(t.linkToggle()); };
        r.steps.accepted = [](GameSnapshot&) {};
        r.more = [](AccountState& a) { a.linked = false; };
        return r;
    }
    // The account deleted: its button, the question's OK.
    static Row deleteAccount(OptionSweep& t) {
        Row r{accountRow(t, "deleteaccount"), nullptr};
        r.steps.prepare = [&t] { t.openQuestion("T10"); };
        r.steps.send = [&t] { t.h.tapNode(t.question()->getOkItem()); };
        r.steps.accepted = [](GameSnapshot&) {};
        r.more = [](AccountState& a) { ++a.ended; };
        return r;
    }

    UI_Option* options() const { return screenkit::firstOf<UI_Option>(lobby()); }
    CustomPopup* question() const {
        return dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag));
    }
    engine::MenuItemToggle* linkToggle() const {
        return options() ? screenkit::firstOf<engine::MenuItemToggle>(options()->getContentLayer()) : nullptr;
    }
    // The account tab's button labelled `text`.
    engine::MenuItem* button(const std::string& text) const {
        std::vector<engine::Node*> all;
        if (options()) screenkit::collect(options()->getContentLayer(), all);
        for (engine::Node* n : all)
            if (auto* l = dynamic_cast<engine::LabelTTF*>(n); l && l->getString() == text)
                return dynamic_cast<engine::MenuItem*>(l->getParent());
        return nullptr;
    }
    AccountState account() const { return {gd()->m_bLinked, gd()->m_strMoveCode, ended}; }

protected:
    void serverSetUp() override {
        for (int t : {10, 171, 172}) uikit::putString(t, ("T" + std::to_string(t)).c_str());
        uikit::putString(5411, " is your code");
        server.on("createmove", [](const vqtest::GameServer::Request&) {
            return Reply::json(std::string(R"({"returncode":1,"factorial":")") + kNewCode + "\"}");
        });
    }
    lobbykit::AppEndCounter appEnds;
    int& ended = appEnds.ended;
};

using OptionRow = vqtest::SweepRow<OptionSweep::Build>;

// Every request the options' buttons send.
const OptionRow kOptionRows[] = {
    {"CheckMove", OptionSweep::checkMove, "its reply posts no follow-up"},
    {"CreateMove", OptionSweep::createMove, "its reply posts no follow-up"},
    {"Disconnect", OptionSweep::disconnect, "its reply posts no follow-up"},
    {"DeleteAccount", OptionSweep::deleteAccount, "its reply posts no follow-up"},
    {"OptionSet", nullptr, "the message flag's box is hidden under its cover: no tap sends it"},
};

TEST_P(OptionSweep, TheOptionsShowWhatTheServerTookAndStayUsable) {
    const auto [index, end] = GetParam();
    const OptionRow& row = kOptionRows[index];
    if (!row.steps) GTEST_SKIP() << row.why;
    if (end == SweepEnd::FollowUpFailed) GTEST_SKIP() << row.why;
    Row r = row.steps(*this);
    AccountState before;
    const auto prepare = r.steps.prepare;
    r.steps.prepare = [&] {
        if (prepare) prepare();
        before = account();
    };
    // The link toggle shows the state's link while the popup is still open.
    const auto leave = r.steps.leave;
    r.steps.leave = [&] {
        if (engine::MenuItemToggle* toggle = linkToggle())
            EXPECT_EQ(toggle->getSelectedIndex(), gd()->m_bLinked ? 0u : 1u) << "the link toggle";
        leave();
    };
    sweep(r.steps, end);
    if (HasFatalFailure()) return;
    AccountState expected = before;
    if (vqtest::sweepTaken(end) && r.more) r.more(expected);
    EXPECT_EQ(account(), expected);
}

INSTANTIATE_TEST_SUITE_P(Requests, OptionSweep, ::testing::ValuesIn(vqtest::sweepCases(kOptionRows)),
                         [](const ::testing::TestParamInfo<vqtest::SweepCase>& i) {
                             return vqtest::sweepCaseName(kOptionRows, i.param);
                         });

}  // namespace
