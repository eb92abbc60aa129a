#pragma once
// The request sweep: every request a lobby tab's buttons send, ended each way a wait can end, and
// what must hold afterwards. A family's test drives the taps of its rows; this header holds the
// ends, the snapshot of balances, heroes, items and the party, and the check that no button the
// player could use before the tap is disabled for good.

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
}  // namespace engine

namespace vqtest {

// How the sweep ends a request. FollowUpFailed: the request is accepted and the follow-up its
// row names is refused.
enum class SweepEnd { Accepted, Refused, Dropped, Unreadable, FollowUpFailed };
inline constexpr SweepEnd kSweepEnds[] = {SweepEnd::Accepted, SweepEnd::Refused, SweepEnd::Dropped,
                                          SweepEnd::Unreadable, SweepEnd::FollowUpFailed};
const char* sweepEndName(SweepEnd end);
// Whether the server took the request (its reply's changes stand).
inline bool sweepTaken(SweepEnd end) { return end == SweepEnd::Accepted || end == SweepEnd::FollowUpFailed; }

// What the sweep compares: the game state's balances, heroes (sequence id, table id, level,
// enchant, first skill, in party, the three equipment table ids), items (sequence id, table id,
// enchant, experience) and the stored party, in sequence-id order.
struct GameSnapshot {
    long long gold = 0;
    long long gem = 0;
    std::vector<std::array<int, 9>> heroes;
    std::vector<std::array<int, 4>> items;
    std::array<int, 5> party{};

    static GameSnapshot take();
    bool operator==(const GameSnapshot&) const = default;
    // The hero or item row of a sequence id (null when not held).
    std::array<int, 9>* hero(int seq);
    std::array<int, 4>* item(int seq);
    void dropHero(int seq);
    void dropItem(int seq);
};
std::ostream& operator<<(std::ostream& os, const GameSnapshot& s);

// Whether the lobby's top bar shows the game state's gold (true without a bar).
bool barShowsGold();

// The enabled, visible menu items under a node, held until checked: afterwards every one of them
// still in the running scene must be enabled again.
class EnabledButtons {
public:
    explicit EnabledButtons(engine::Node* root);
    ~EnabledButtons();
    EnabledButtons(const EnabledButtons&) = delete;
    EnabledButtons& operator=(const EnabledButtons&) = delete;
    // The items still in the running scene that are disabled now (empty when all are usable).
    std::vector<engine::MenuItem*> disabledNow() const;
    size_t size() const { return items_.size(); }

private:
    std::vector<engine::MenuItem*> items_;  // retained
};

}  // namespace vqtest

namespace vqtest {

// The balances beside gold and premium that the shop's requests change: stamina, friendship
// points and the hero room.
struct ShopBalances {
    int stamina = 0;
    int friendPoint = 0;
    int heroRoom = 0;

    static ShopBalances take();
    bool operator==(const ShopBalances&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ShopBalances& b);

// Whether the lobby's top bar shows the game state's gold, premium, stamina and friendship points
// (true without a bar).
bool barShowsBalances();

}  // namespace vqtest

#include <tuple>

namespace vqtest {

// A row of a family's sweep table: its name, the builder of its steps (null when not driven) and
// why it is not driven, or why it has no follow-up case.
template <class Build>
struct SweepRow {
    const char* name;
    Build steps;
    const char* why;
};

// The cases of a family's sweep over its table of rows (each with a `name` and its `steps`, null
// when the row is not driven): every end of a driven row, one case for a row not driven, which
// then says why.
using SweepCase = std::tuple<int, SweepEnd>;
template <class Row, size_t N>
std::vector<SweepCase> sweepCases(const Row (&rows)[N]) {
    std::vector<SweepCase> cases;
    for (size_t i = 0; i < N; ++i)
        for (SweepEnd end : kSweepEnds)
            if (rows[i].steps || end == SweepEnd::Accepted) cases.emplace_back(static_cast<int>(i), end);
    return cases;
}
// A case's name: its row's and its end's.
template <class Row, size_t N>
std::string sweepCaseName(const Row (&rows)[N], const SweepCase& c) {
    return std::string(rows[std::get<0>(c)].name) + "_" + sweepEndName(std::get<1>(c));
}

}  // namespace vqtest
