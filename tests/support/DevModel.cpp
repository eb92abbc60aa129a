/*
 * Plays the game's server in memory: answer takes a request's tag and JSON text, checks it against
 * State and Catalog, changes State and returns the reply as JSON text. Account, stage, PvP and
 * shop tags are handled in answer itself; the others go to heroesAndItems and then mailAndFriends,
 * where an empty text means the tag is not theirs. State holds one inventory and one set of
 * balances, shared by all its accounts. Replies are joined from raw string pieces, and some
 * helpers leave an object open for the caller to close. A refused request leaves State as it was.
 */
#include "support/DevModel.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/JsonRead.h"

namespace devmodel {

namespace {

// Rows of a readable table as maps of column name to text; the first line names the columns.
std::vector<std::map<std::string, std::string>> readCsv(const std::string& path) {
    std::vector<std::map<std::string, std::string>> rows;
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    // Splits at plain commas, with no quoting. An empty cell between commas is kept, so "7,,30"
    // gives three cells, but a trailing comma adds none.
    auto split = [](const std::string& text) {
        std::vector<std::string> cells;
        std::stringstream s(text);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        return cells;
    };
    // A file that is missing or empty gives no rows, not an error.
    if (!std::getline(in, line)) return rows;
    names = split(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two: extra cells are dropped, and columns a short line lacks
        // stay out of the map, where cell() reads them as 0.
        for (size_t i = 0; i < cells.size() && i < names.size(); ++i) row[names[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// A missing column and a text that is not a number both read as 0.
int cell(const std::map<std::string, std::string>& row, const std::string& name) {
    const auto it = row.find(name);
    return it == row.end() ? 0 : std::atoi(it->second.c_str());
}

int bodyInt(const json::Document& body, const char* key) { return json::getInt(body, key); }

std::string num(int64_t v) { return std::to_string(v); }

// Takes `price` of `currency` when the balance covers it.
bool pay(State& s, int currency, int price) {
    // Currency 1 is gold, 2 friend points and 3 gems; another number finds no balance and is
    // refused. A price equal to the balance passes and leaves 0, while a negative price is refused
    // because subtracting it would add money.
    int64_t* balance = currency == 1   ? &s.gold
                       : currency == 2 ? &s.friendPoints
                       : currency == 3 ? &s.gem
                                       : nullptr;
    if (!balance || price < 0 || *balance < price) return false;
    *balance -= price;
    return true;
}

// Expects a currency that pay() has accepted, since everything other than 1 and 2 reads as gems.
int64_t balanceOf(const State& s, int currency) {
    return currency == 1 ? s.gold : currency == 2 ? s.friendPoints : s.gem;
}

// Returned only before a handler has changed anything. Keep it that way when adding checks: test
// everything first, then take.
constexpr const char* kRefused = R"({"returncode":0})";

// Leaves the outer object open after the "inven" array, so the caller must add its own fields and
// the closing brace. The party's leader id 1 refers to the single hero listed here.
std::string profile(int account, const char* name, int tableId) {
    return R"({"id":"dev)" + num(account) + R"(","friendname":")" + name + R"(","accountid":)" +
           num(account) + R"(,"lasttime":3,"partytype":[1],"party":{"readerid":1},"inven":[{"id":1,)" +
           R"("level":12,"tableid":)" + num(tableId) + R"(,"spell1":0,"spell2":0,"enchant":1}])";
}

// One hero of the inventory as the replies carry it, with its equipment's rows.
std::string heroJson(const State& s, int seq) {
    // The three first heroes are the party; drawn ones keep the row they were drawn from.
    const auto drawn = s.tableOf.find(seq);
    // A recorded row wins; without one, heroes 1, 2 and 3 get rows 201, 301 and 401, and other
    // numbers fall back to 202.
    const int table = drawn != s.tableOf.end() ? drawn->second
                      : seq == 1               ? 201
                      : seq == 2               ? 301
                      : seq == 3               ? 401
                                               : 202;
    const auto enchant = s.enchantOf.find(seq);
    std::string out = R"({"id":)" + num(seq) + R"(,"tableid":)" + num(table) + R"(,"level":10,"enchant":)" +
                      num(enchant == s.enchantOf.end() ? 0 : enchant->second);
    // Slots count from 0 in the state but from 1 in the reply, so slot 0 becomes "equipid1". The
    // value sent is the item's table row, not its sequence number; empty slots and items without a
    // known row are left out.
    if (const auto slots = s.equipped.find(seq); slots != s.equipped.end())
        for (const auto& [slot, item] : slots->second)
            if (const auto row = s.tableOf.find(item); row != s.tableOf.end())
                out += R"(,"equipid)" + num(slot + 1) + R"(":)" + num(row->second);
    return out + "}";
}

std::string heroList(const State& s) {
    std::string out;
    for (int seq : s.heroes) out += (out.empty() ? "" : ",") + heroJson(s, seq);
    return out;
}

std::string itemJson(const State& s, int seq) {
    const auto row = s.tableOf.find(seq);
    const auto enchant = s.enchantOf.find(seq);
    return R"({"id":)" + num(seq) + R"(,"tableid":)" + num(row == s.tableOf.end() ? 0 : row->second) +
           R"(,"enchant":)" + num(enchant == s.enchantOf.end() ? 0 : enchant->second) + "}";
}

// Writes the places in order under fixed keys, the leader first, and ignores places past the
// fifth.
std::string partyOf(const State& s) {
    static const char* const kKeys[5] = {"readerid", "team1id", "team2id", "team3id", "team4id"};
    std::string out;
    for (size_t i = 0; i < s.party.size() && i < 5; ++i)
        out += std::string(out.empty() ? "{" : ",") + "\"" + kKeys[i] + "\":" + num(s.party[i]);
    return out + "}";
}

// A 0 in the party marks an empty place, so it never counts as a member.
bool inParty(const State& s, int seq) {
    return seq != 0 && std::find(s.party.begin(), s.party.end(), seq) != s.party.end();
}

// The integers of the array member `key` of the body.
std::vector<int> bodyInts(const json::Document& body, const char* key) {
    std::vector<int> out;
    const json::Value* list = json::arrayMember(body, key);
    for (size_t i = 0; i < json::arraySize(list); ++i) out.push_back(json::asInt(json::at(list, i)));
    return out;
}

// Takes the heroes (or items) `seqs` out of the inventory: all of them owned, none twice, no party
// hero; false and nothing taken otherwise.
bool consume(State& s, const std::vector<int>& seqs, bool heroes) {
    // Works in two passes, first checking the whole list and then taking, so a bad entry at the
    // end cannot leave half the list gone.
    std::set<int>& owned = heroes ? s.heroes : s.items;
    const std::set<int> unique(seqs.begin(), seqs.end());
    // An empty list is refused, and so is a repeated number: {4, 4} has two entries but one unique
    // value, and would otherwise pay for two with one card.
    if (seqs.empty() || unique.size() != seqs.size()) return false;
    for (int seq : seqs)
        if (!owned.count(seq) || (heroes && inParty(s, seq))) return false;
    for (int seq : seqs) {
        owned.erase(seq);
        s.tableOf.erase(seq);
        s.enchantOf.erase(seq);
        if (heroes) {
            // Only the slot assignments go with the hero; the items it wore stay in the inventory.
            s.equipped.erase(seq);
            continue;
        }
        // A used-up item must also leave the slot that holds it, or heroJson would look up an item
        // that no longer exists. The loop continues from the iterator erase returns, as the erased
        // one is no longer valid.
        for (auto& [hero, slots] : s.equipped)
            for (auto it = slots.begin(); it != slots.end();)
                it = it->second == seq ? slots.erase(it) : std::next(it);
    }
    return true;
}

std::string friendJson(const State::Friend& f) {
    return profile(f.account, f.name.c_str(), 202) + R"(,"friendpoint":0,"accept":)" + num(f.accept) + "}";
}

// Builds the whole starting state for the client in one reply. The "item" list carries the
// balances by currency number: 1 gold, 2 friend points, 3 gems.
std::string login(State& s, const std::string& user, unsigned id, const Clock& clock) {
    const std::string heroes = heroList(s);
    return R"({"returncode":1,"accountid":)" + num(id) + R"(,"userid":")" + user +
           R"(","username":"Dev","stagedata":)" + num(s.bestStage) +
           R"(,"ext1key":5,"ext2key":5,"inventorydata":[)" + heroes + R"(],"partydata":)" + partyOf(s) +
           R"(,"stamina":)" + num(s.stamina) + R"(,"refilltime":300,"inventorycount":)" +
           num(s.inventorySize) + R"(,"today":")" + clock.today +
           R"(","option0":1,"option1":1,)"
           R"("keyevent":[1,2,3],"goldevent":[1,2,3],"cashevent":[1,2,3,4],"giftevent":[1,2,3],)"
           R"("randomevent":[100,101,102,103,4],"randommore":[100,101],)"
           R"("item":[{"id":1,"count":)" +
           num(s.gold) + R"(},{"id":2,"count":)" + num(s.friendPoints) + R"(},{"id":3,"count":)" +
           num(s.gem) + "}]}";
}

// A draw of `count` from row `type`: the row's price once, `count` new cards of its kind.
std::string draw(State& s, const Catalog& c, const json::Document& body, bool heroes, const Clock& clock) {
    const auto row = c.draws.find(bodyInt(body, "type"));
    const int count = bodyInt(body, "count");
    // Only single draws and draws of eleven exist; both cost the row's price once.
    if (row == c.draws.end() || (count != 1 && count != 11)) return kRefused;
    const std::vector<int>& tables = heroes ? c.heroTables : c.itemTables;
    // The payment comes last in the condition, so an empty table list is refused before money is
    // taken.
    if (tables.empty() || !pay(s, row->second.currency, row->second.price)) return kRefused;
    std::string cards;
    for (int i = 0; i < count; ++i) {
        // Heroes and items take their numbers from one counter. tableOf and enchantOf are keyed by
        // that number alone, so separate counters would mix up a hero and an item.
        const int seq = s.nextSequence++;
        (heroes ? s.heroes : s.items).insert(seq);
        // Without a pick function the first table is drawn each time. The remainder keeps the
        // index inside the list: a pick of 7 from 5 tables gives index 2.
        const int table =
            tables[static_cast<size_t>(clock.pick ? clock.pick(static_cast<int>(tables.size())) : 0) %
                   tables.size()];
        s.tableOf[seq] = table;
        if (i) cards += ",";
        cards += R"({"id":)" + num(seq) + R"(,"tableid":)" + num(table) + R"(,"level":1})";
    }
    // The "value" is the balance left after paying, not the price.
    return R"({"returncode":1,"item":)" + num(row->second.currency) + R"(,"value":)" +
           num(balanceOf(s, row->second.currency)) + (heroes ? R"(,"buycard":[)" : R"(,"buyitem":[)") +
           cards + "]}";
}

std::string balances(const State& s) { return R"("gold":)" + num(s.gold) + R"(,"gem":)" + num(s.gem); }

// Hero and equipment changes: what they take (gold, the material heroes and items) and make; an
// empty text for other tags.
std::string heroesAndItems(const std::string& tag, const json::Document& body, State& s) {
    // Fixed development prices; the sale values are paid out per hero or item sold.
    constexpr int kEnchantGold = 100, kGrowthGold = 50, kRebirthGold = 500, kItemEnchantGold = 100,
                  kUpgradeGold = 200, kHeroSale = 40, kItemSale = 30;
    const std::string ok = R"({"returncode":1,)";
    if (tag == "inventoryupdate") return ok + balances(s) + R"(,"inventorydata":[)" + heroList(s) + "]}";
    if (tag == "updateitem") {
        std::string items;
        for (int seq : s.items) items += (items.empty() ? "" : ",") + itemJson(s, seq);
        return ok + balances(s) + R"(,"iteminven":[)" + items + "]}";
    }
    if (tag == "partyplace") {
        static const char* const kKeys[5] = {"readerid", "team1id", "team2id", "team3id", "team4id"};
        // The new party is built aside and stored only when every named hero is owned and there is
        // a leader. Places 2 to 5 may be 0, meaning empty.
        std::vector<int> party(5, 0);
        for (int i = 0; i < 5; ++i) {
            party[static_cast<size_t>(i)] = bodyInt(body, kKeys[i]);
            if (party[static_cast<size_t>(i)] && !s.heroes.count(party[static_cast<size_t>(i)]))
                return kRefused;
        }
        if (!party[0]) return kRefused;
        s.party = party;
        // The opening brace of partyOf's object is cut off so that its keys join the reply object
        // already begun by ok.
        return ok + partyOf(s).substr(1);
    }
    if (tag == "enchant" || tag == "specialenchant" || tag == "growthnormal" || tag == "unlockslot") {
        const bool growth = tag == "growthnormal";
        const int main = bodyInt(body, growth ? "maincardid" : "maincard");
        const std::vector<int> subs =
            growth ? bodyInts(body, "subcardid") : std::vector<int>{bodyInt(body, "subcard")};
        // Growth is charged per material, so three heroes cost 3 * 50 = 150 gold; the other three
        // tags take one material and a flat 100.
        const int price = growth ? kGrowthGold * static_cast<int>(subs.size()) : kEnchantGold;
        // The main hero must not be among its own materials, or it would be consumed and then
        // enchanted. Gold is checked here, before consume, because consume cannot be undone.
        if (!s.heroes.count(main) || std::count(subs.begin(), subs.end(), main) || s.gold < price)
            return kRefused;
        if (!consume(s, subs, true)) return kRefused;
        s.gold -= price;
        // Unlocking a slot costs the same gold and material but does not raise the enchant level.
        if (tag != "unlockslot") ++s.enchantOf[main];
        return ok + balances(s) + R"(,"result":1,")" + (growth ? "growth" : "enchant") + R"(":)" +
               heroJson(s, main) + "}";
    }
    if (tag == "growthspecial") {
        const int main1 = bodyInt(body, "maincardid1"), main2 = bodyInt(body, "maincardid2");
        // The gem price comes from the request, so a negative one is refused; subtracting it would
        // add gems.
        const int gem = bodyInt(body, "gem");
        if (main1 == main2 || !s.heroes.count(main1) || !s.heroes.count(main2) || gem < 0 || s.gem < gem)
            return kRefused;
        // The second hero is the material, so it must not be in the party; the first may be.
        if (!consume(s, {main2}, true)) return kRefused;
        s.gem -= gem;
        ++s.enchantOf[main1];
        return ok + balances(s) + R"(,"growth":)" + heroJson(s, main1) + "}";
    }
    if (tag == "rebirth" || tag == "evolution") {
        const int main = bodyInt(body, "maincard");
        if (!s.heroes.count(main) || s.gold < kRebirthGold) return kRefused;
        s.gold -= kRebirthGold;
        const std::string gold = R"({"id":1,"count":)" + num(s.gold) + "}";
        // The two replies differ in shape: rebirth sends "gold" as one object, evolution as an
        // array holding that object.
        return ok + R"("gold":)" + (tag == "rebirth" ? gold : "[" + gold + "]") + ",\"" + tag +
               "\":" + heroJson(s, main) + "}";
    }
    if (tag == "cardsell" || tag == "itemsell") {
        const bool heroes = tag == "cardsell";
        const std::vector<int> sold = bodyInts(body, heroes ? "sellcardid" : "itemid");
        if (!consume(s, sold, heroes)) return kRefused;
        // Adds a flat value for each one sold: three heroes bring 3 * 40 = 120 gold.
        s.gold += static_cast<int64_t>(sold.size()) * (heroes ? kHeroSale : kItemSale);
        return ok + balances(s) + "}";
    }
    if (tag == "equipitem") {
        const int hero = bodyInt(body, "creatureid"), slot = bodyInt(body, "slotnum");
        const int item = bodyInt(body, "itemid");
        // There are three slots, 0 to 2. Item 0 is allowed and means that the slot is to be
        // emptied.
        if (!s.heroes.count(hero) || slot < 0 || slot > 2 || (item && !s.items.count(item))) return kRefused;
        // Takes the item off whichever hero wears it before putting it on, so one item is never
        // worn twice.
        for (auto& [other, slots] : s.equipped)
            for (auto it = slots.begin(); it != slots.end();)
                it = it->second == item ? slots.erase(it) : std::next(it);
        if (item)
            s.equipped[hero][slot] = item;
        else
            s.equipped[hero].erase(slot);
        return ok + balances(s) + "}";
    }
    if (tag == "enchantitem" || tag == "upgradeitem") {
        const int base = bodyInt(body, "baseid");
        const int price = tag == "enchantitem" ? kItemEnchantGold : kUpgradeGold;
        if (!s.items.count(base) || s.gold < price) return kRefused;
        if (tag == "enchantitem") {
            const int material = bodyInt(body, "subid");
            // The base cannot be its own material. Only enchanting uses up a second item; an
            // upgrade costs gold alone.
            if (material == base || !consume(s, {material}, false)) return kRefused;
        }
        s.gold -= price;
        ++s.enchantOf[base];
        return ok + balances(s) + R"(,"item":)" + itemJson(s, base) + "}";
    }
    return {};
}

// The mailbox and the friend list; an empty text for other tags.
std::string mailAndFriends(const std::string& tag, const json::Document& body, State& s) {
    const std::string ok = R"({"returncode":1,)";
    if (tag == "maillist") {
        std::string mails;
        for (const State::Mail& m : s.mail)
            mails += (mails.empty() ? "" : ",") + std::string(R"({"id":)") + num(m.id) + R"(,"ntype":)" +
                     num(m.type) + R"(,"itemid":0,"count":)" + num(m.count) + R"(,"remaintime":86400})";
        return ok + balances(s) + R"(,"mail":[)" + mails + "]}";
    }
    if (tag == "mailreceive") {
        const int id = bodyInt(body, "id");
        const auto m =
            std::find_if(s.mail.begin(), s.mail.end(), [id](const State::Mail& x) { return x.id == id; });
        if (m == s.mail.end()) return kRefused;
        // The client adds the amount to its own balance.
        const State::Mail taken = *m;
        // The fields needed later were copied into taken first, since the erase ends the life of
        // what m points to.
        s.mail.erase(m);
        int64_t* balance = taken.type == 1   ? &s.gold
                           : taken.type == 2 ? &s.friendPoints
                           : taken.type == 3 ? &s.gem
                           : taken.type == 5 ? &s.stamina
                                             : nullptr;
        // A mail of another type is still removed and reported, but changes no balance.
        if (balance) *balance += taken.count;
        return ok + R"("receive":{"ntype":)" + num(taken.type) + R"(,"count":)" + num(taken.count) + "}}";
    }
    if (tag == "friendlist") {
        std::string list;
        for (const State::Friend& f : s.friends) list += (list.empty() ? "" : ",") + friendJson(f);
        return ok + R"("friend":[)" + list + "]}";
    }
    if (tag == "frienddelete" || tag == "friendaccept") {
        const bool byName = tag == "friendaccept";
        const std::string name = json::getString(body, "friendid");
        const int account = byName ? 0 : bodyInt(body, "friendid");
        // The two tags search different halves of the list: friendaccept finds a pending request
        // (accept 0) by name, frienddelete a confirmed friend (accept 1) by account number.
        const auto f = std::find_if(s.friends.begin(), s.friends.end(), [&](const State::Friend& x) {
            return byName ? x.accept == 0 && x.name == name : x.accept == 1 && x.account == account;
        });
        // Each tag has its own code for an entry that is not found: -23 for a request, -29 for a
        // friend.
        if (f == s.friends.end()) return byName ? R"({"returncode":-23})" : R"({"returncode":-29})";
        const int accept = bodyInt(body, "accept");
        // Accepting keeps the entry as a friend. Every other case removes it, whether a declined
        // request or a deleted friend.
        if (byName && accept == 1)
            f->accept = 1;
        else
            s.friends.erase(f);
        return ok + R"("accept":)" + num(byName ? accept : 0) + "}";
    }
    return {};
}

}  // namespace

// Fills each price as currency, price, amount and draw kind, with 0 where a table has no such
// column. When an id occurs twice in a table of prices, the later row replaces the earlier.
Catalog Catalog::fromCsv(const std::string& dir) {
    Catalog c;
    for (const auto& row : readCsv(dir + "/tb_random.csv"))
        c.draws[cell(row, "id")] = {cell(row, "nCurrency"), cell(row, "nPrice"), 0, cell(row, "nDrawKind")};
    for (const auto& row : readCsv(dir + "/tb_keychange.csv"))
        c.stamina[cell(row, "id")] = {cell(row, "nCurrency"), cell(row, "nPrice"), cell(row, "nAmount"), 0};
    for (const auto& row : readCsv(dir + "/tb_goldchange.csv"))
        c.gold[cell(row, "id")] = {cell(row, "nCurrency"), cell(row, "nPrice"), cell(row, "nAmount"), 0};
    for (const auto& row : readCsv(dir + "/tb_store.csv"))
        c.store[cell(row, "nID")] = {cell(row, "nPriceKind"), cell(row, "nPrice"), 0, 0};
    for (const auto& row : readCsv(dir + "/tb_stage.csv"))
        c.stageStamina[cell(row, "id")] = cell(row, "nStamina");
    for (const auto& row : readCsv(dir + "/tb_creature.csv"))
        if (const int id = cell(row, "nID"); id > 100 && id < 900) c.heroTables.push_back(id);
    for (const auto& row : readCsv(dir + "/tb_equip.csv"))
        if (const int id = cell(row, "nID"); id > 0) c.itemTables.push_back(id);
    return c;
}

// An existing user gets the new password and a new account number. The three first heroes go into
// the shared inventory, where adding them again changes nothing.
void State::addAccount(const std::string& user, const std::string& password) {
    accounts[user] = {password, nextAccount++};
    for (int seq : {1, 2, 3}) heroes.insert(seq);
}

std::string answer(const std::string& tag, const std::string& text, State& s, const Catalog& c,
                   const Clock& clock) {
    json::Document body;
    json::parse(body, text);
    const std::string user = json::getString(body, "userid");

    if (tag == "checkaccount") return s.accounts.count(user) ? R"({"returncode":1})" : R"({"returncode":0})";
    if (tag == "accountcreate") {
        // Creating an account that already exists changes nothing and returns its stored password,
        // so a repeated request gets the same answer.
        auto it = s.accounts.find(user);
        if (it == s.accounts.end()) {
            it = s.accounts
                     .emplace(user,
                              State::Account{clock.newPassword ? clock.newPassword() : "pw", s.nextAccount++})
                     .first;
            for (int seq : {1, 2, 3}) s.heroes.insert(seq);
        }
        return R"({"returncode":1,"password":")" + it->second.password + "\"}";
    }
    if (tag == "login") {
        const auto it = s.accounts.find(user);
        // An unknown user and a wrong password get the same reply.
        if (it == s.accounts.end() || it->second.password != json::getString(body, "password"))
            return R"({"returncode":-1})";
        return login(s, user, it->second.id, clock);
    }
    if (tag == "gettime") return R"({"returncode":1,"time":")" + clock.now + "\"}";
    if (tag == "helperlist")
        return R"({"returncode":1,"helper":[)" + profile(2001, "Helper A", 202) +
               R"(,"friendpoint":0,"accept":1},)" + profile(2002, "Helper B", 302) +
               R"(,"friendpoint":0,"accept":1}]})";
    if (tag == "getrank")
        return R"({"returncode":1,"myrank":)" + profile(0, "Dev", 201) +
               R"(,"rank":4,"score":900},"rankdata":[)" + profile(3001, "Rival", 203) +
               R"(,"rank":1,"score":3000}]})";

    // Stage runs: the start takes the stage's stamina, the end pays gold, a continue takes premium.
    if (tag == "gamestart") {
        const auto row = c.stageStamina.find(bodyInt(body, "stageindex"));
        // A stage without a row costs no stamina.
        const int cost = row == c.stageStamina.end() ? 0 : row->second;
        if (s.stamina < cost) return kRefused;
        // The carried battle items are paid with the start, as the shop held their prices.
        State paid = s;
        const json::Value* used = json::arrayMember(body, "useitem");
        for (size_t i = 0; i < json::arraySize(used); ++i) {
            const auto item = c.store.find(json::asInt(json::at(used, i)));
            if (item == c.store.end() || !pay(paid, item->second.currency, item->second.price))
                return kRefused;
        }
        s = paid;
        s.stamina -= cost;
        // A key other than 0 marks an open run. It moves on with the shared counter, so every
        // start gets a new one and an older key no longer matches.
        s.playKey = 4242 + s.nextSequence++;
        s.continues = 0;
        return R"({"returncode":1,"currentstamina":)" + num(s.stamina) + R"(,"playauthkey":)" +
               num(s.playKey) + R"(,"item":[],"goldevent":1.0,"specialmonster":[]})";
    }
    if (tag == "gamecontinue") {
        // The payment of 10 gems stands last, so a wrong key costs nothing.
        if (s.playKey == 0 || bodyInt(body, "playauthkey") != s.playKey || !pay(s, 3, 10)) return kRefused;
        ++s.continues;
        return R"({"returncode":1,"gem":)" + num(s.gem) + R"(,"playauthkey":)" + num(s.playKey) +
               R"(,"continuecnt":)" + num(s.continues) + "}";
    }
    if (tag == "gameend") {
        if (s.playKey == 0 || bodyInt(body, "playauthkey") != s.playKey) return kRefused;
        // Closes the run, so sending the same end again is refused and cannot pay the gold twice.
        s.playKey = 0;
        const bool won = bodyInt(body, "result") == 1;
        if (won) s.gold += 150;
        // Set for a lost run as well. Only the front value is paid out later, by selectreward.
        s.rewardPicks = {300, 150};
        return R"({"returncode":1,)" + balances(s) + R"(,"stage":)" + num(s.bestStage) +
               R"(,"getexp":[],"showreward":[{"type":1,"value":300},{"type":3,"value":5},{"type":1,"value":150}],)"
               R"("score":{"idx":1,"score":2500,"grade":2},"totalgrade":7})";
    }
    // PvP: the development keys never run out; the opponent is the ranking's rival.
    if (tag == "ext2gamestart") {
        // Uses the same key field as stage runs, so starting a PvP fight replaces the key of a
        // stage run still open.
        s.playKey = 4242 + s.nextSequence++;
        return R"({"returncode":1,"currentext2key":5,"playauthkey":)" + num(s.playKey) +
               R"(,"pvpscore":1480,"enemy":)" + profile(3001, "Rival", 203) + "}}";
    }
    if (tag == "ext2gameend") {
        if (s.playKey == 0 || bodyInt(body, "playauthkey") != s.playKey) return kRefused;
        s.playKey = 0;
        return R"({"returncode":1,)" + balances(s) + "}";
    }
    if (tag == "selectreward") {
        // One paid pick for each finished run: 5 gems buy the front reward of 300 gold, and
        // clearing the list refuses a second pick until the next gameend.
        if (s.rewardPicks.empty() || !pay(s, 3, 5)) return kRefused;
        s.gold += s.rewardPicks.front();
        s.rewardPicks.clear();
        return R"({"returncode":1,)" + balances(s) + R"(,"reward":{"type":1,"value":300}})";
    }
    if (tag == "staminarequest")
        return R"({"returncode":1,"stamina":)" + num(s.stamina) +
               R"(,"refilltime":300,"ext1key":5,"ext2key":5})";

    // Exchanges, draws and the inventory extension.
    if (tag == "staminabuy" || tag == "goldbuy") {
        const auto& rows = tag == "staminabuy" ? c.stamina : c.gold;
        const auto row = rows.find(bodyInt(body, "id"));
        if (row == rows.end() || !pay(s, row->second.currency, row->second.price)) return kRefused;
        const std::string cost = R"("cost":{"id":)" + num(row->second.currency) + R"(,"count":)" +
                                 num(balanceOf(s, row->second.currency)) + "}";
        if (tag == "staminabuy") {
            s.stamina += row->second.amount;
            return R"({"returncode":1,"stamina":)" + num(s.stamina) + "," + cost + "}";
        }
        s.gold += row->second.amount;
        return R"({"returncode":1,)" + cost + R"(,"buy":{"id":1,"count":)" + num(s.gold) + "}}";
    }
    if (tag == "cardbuy") return draw(s, c, body, true, clock);
    if (tag == "itembuy") return draw(s, c, body, false, clock);
    if (tag == "inventoryextend") {
        // The extension's price is kept in the draw table under id 200; it buys five more places.
        const auto row = c.draws.find(200);
        if (row == c.draws.end() || !pay(s, row->second.currency, row->second.price)) return kRefused;
        s.inventorySize += 5;
        return R"({"returncode":1,)" + balances(s) + R"(,"size":)" + num(s.inventorySize) + "}";
    }
    if (tag == "cashbuy") {
        // Adds the gems without taking a payment, so "cost" and "buy" both carry the new gem
        // balance.
        s.gem += 100;
        const std::string gem = R"({"id":3,"count":)" + num(s.gem) + "}";
        return R"({"returncode":1,"cost":)" + gem + R"(,"buy":)" + gem + R"(,"packageidx":-1})";
    }
    // Both helpers return an empty text for a tag they do not know, so a new tag there must always
    // give a reply that is not empty, or it would fall through to the general answer.
    if (const std::string reply = heroesAndItems(tag, body, s); !reply.empty()) return reply;
    if (const std::string reply = mailAndFriends(tag, body, s); !reply.empty()) return reply;
    // Everything else changes no balance; the balances go with it, as the client takes them from
    // the skill and quest replies.
    return R"({"returncode":1,)" + balances(s) + "}";
}

}  // namespace devmodel
