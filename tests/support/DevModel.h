#pragma once
// The development server's answers as one plain function of tag, body, state and clock, shared by
// tools/devserver (wall clock, random passwords) and the in-process play world (frame clock, seeded
// generator). The state keeps what the client changes: balances, stamina, heroes and items drawn,
// enchanted, grown, sold and equipped, the inventory size, the stage and event runs, the mail taken
// and the friends added or removed. Prices come from the development tables' readable
// rows (data/*.csv), read once into a catalog. No network, no test framework.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace devmodel {

// Prices and amounts of the development tables, by row id.
struct Catalog {
    struct Offer {
        int currency = 0;  // 1 gold, 2 friendship points, 3 premium
        int price = 0;
        int amount = 0;    // what an exchange gives
        int drawKind = 0;  // draws: 1 heroes, 2 equipment
    };
    std::map<int, Offer> draws;       // tb_random
    std::map<int, Offer> stamina;     // tb_keychange
    std::map<int, Offer> gold;        // tb_goldchange
    std::map<int, int> stageStamina;  // tb_stage: stamina a start takes
    std::map<int, Offer> store;       // tb_store: battle items a start carries
    std::vector<int> heroTables;      // creature rows a hero draw can give
    std::vector<int> itemTables;      // equipment rows an equipment draw can give

    // Reads the readable tables of `dir`; rows it cannot read are left out.
    static Catalog fromCsv(const std::string& dir);
};

struct State {
    struct Account {
        std::string password;
        unsigned id = 0;
    };
    std::map<std::string, Account> accounts;  // user id -> account
    unsigned nextAccount = 1000;

    int64_t gold = 1000;
    int64_t gem = 50;
    int64_t friendPoints = 120;
    int64_t stamina = 20;
    int inventorySize = 50;
    int bestStage = 12;
    int nextSequence = 1000;  // sequence ids of new heroes and items
    std::set<int> heroes;     // sequence ids owned
    std::set<int> items;
    int playKey = 0;  // the running stage's key, 0 when none
    int continues = 0;
    std::vector<int> rewardPicks;                // values the result screen's re-pick may give
    std::map<int, int> tableOf;                  // sequence id -> table row of a drawn hero or item
    std::vector<int> party = {1, 2, 3, 0, 0};    // leader and team members, 0 for none
    std::map<int, std::map<int, int>> equipped;  // hero -> slot (0..2) -> item sequence id
    std::map<int, int> enchantOf;                // hero or item sequence id -> enchant level
    struct Mail {
        int id = 0;
        int type = 0;  // a currency: 1 gold, 2 friendship points, 3 premium, 5 stamina
        int64_t count = 0;
    };
    std::vector<Mail> mail = {{1, 1, 200}, {2, 2, 10}, {3, 3, 5}, {4, 5, 3}};
    struct Friend {
        int account = 0;
        std::string name;
        int accept = 1;  // 1 a friend, 0 a request waiting for an answer
    };
    std::vector<Friend> friends = {{2001, "Helper A", 1}, {2101, "Asker", 0}};

    // A development account "dev-1" / `password` whose login works at once.
    void addAccount(const std::string& user, const std::string& password);
};

struct Clock {
    std::string now;    // "YYYY-mm-dd HH:MM:SS"
    std::string today;  // "YYYYmmdd"
    // A fresh password for a new account.
    std::function<std::string()> newPassword;
    // A number in [0, n) for the server's own draws (which hero a draw gives).
    std::function<int(int n)> pick;
};

// The plain reply text of one request; unknown tags get {"returncode":1}.
std::string answer(const std::string& tag, const std::string& body, State& state, const Catalog& catalog,
                   const Clock& clock);

}  // namespace devmodel
