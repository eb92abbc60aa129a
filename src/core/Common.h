#pragma once
// Shared stateless helpers of the game (static class). Split by concern, one section each below:
//   CommonText.cpp   texts by number, localised text rows, the bounded text formatter, replaceAll
//   CommonFormula.cpp   value masking and the hero and equipment stat formulas
//   CommonData.cpp      tiles and points, angles, dates, localised paths, the purchase payload

#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "core/TableRecords.h"
#include "core/TextFormat.h"
#include "engine/Types.h"

class Common {
public:
    // =========================================================================================
    // Texts (CommonText.cpp)
    // =========================================================================================

    // The UI text of a number for the device language (Korean column for language 8, Japanese for
    // every other); empty when the number has no text.
    static std::string GetStr(int number);
    // GetStr(number) with its %d, %u, %s, %.Nf and %% filled from `args` by the bounded formatter.
    template <class... A>
    static std::string GetStrFormat(int number, const A&... args) {
        return formatText(GetStr(number), args...);
    }

    // The Japanese localised row of an id, shared, not copied; null on a Korean device or when the
    // id has no row. Readers then show the base table's own text.
    static const TB_CREATURE_TEXT* CreatureText(int id);
    static const TB_SKILL_TEXT* SkillText(int id);
    static const TB_EQUIP_TEXT* EquipText(int id);
    static const TB_GIFT_TEXT* GiftText(int id);
    static const TB_PARTY_TEXT* PartyText(int id);
    static const TB_MISSION_TEXT* MissionText(int id);
    static const TB_QUEST_TEXT* QuestText(int id);
    static const TB_STAGE_TEXT* StageText(int id);
    static const TB_STORE_TEXT* StoreText(int id);
    static const TB_INFINITESTORE_TEXT* InfStoreText(int id);
    static const TB_STARSTORE_TEXT* StarText(int id);

    // Replaces every occurrence of `from` in `subject`, left to right, without overlap and without
    // searching the inserted text again. An empty `from` changes nothing.
    static void replaceAll(std::string& subject, const std::string& from, const std::string& to);

    // =========================================================================================
    // Value masking and stat formulas (CommonFormula.cpp)
    // =========================================================================================

    // The per-login mask of stats, scores, drop gold and Ext3 MP points, and the per-battle mask of
    // gem types. Both start at one build constant. Changing a mask never re-masks stored values:
    // the login sets its mask before it rebuilds the hero inventory, the battle scene before the
    // first gem is stored.
    static int m_nFakeKey;
    static int m_nInGameFakeKey;

    static void setFakeKey(int key) { m_nFakeKey = key; }
    // v XOR the per-login mask: masks a clear value and unmasks a stored one.
    static int getFakeKey(int v) { return v ^ m_nFakeKey; }
    // Stores r + 10000 as the per-battle mask (the battle passes 1..99999).
    static void setInGameFakeKey(int r) { m_nInGameFakeKey = r + 10000; }
    // v XOR the per-battle mask.
    static int getPuzzleType(int v) { return v ^ m_nInGameFakeKey; }

    // A hero's stat without equipment from its creature row, level and enchant level; 1 for a null
    // row. The bool is not used.
    static int caculate_Attack(const TB_CREATURE* row, int level, bool flag, int enchant);
    static int caculate_defnece(const TB_CREATURE* row, int level, bool flag, int enchant);
    static int caculate_HP(const TB_CREATURE* row, int level, bool flag, int enchant);
    // An equipment item's stat at an enchant level: 0 for an enchant outside 0..10, an item without
    // a row, or a kind and part that give nothing.
    static int getItemAbility(int tableId, int enchant, eEQUIPTYPE_PART part);

    // =========================================================================================
    // Data helpers (CommonData.cpp)
    // =========================================================================================

    // Tile (column, row) to layer point and back; the inverse rounds each coordinate on its own
    // (0.5 rounds down, negative values truncate toward zero).
    static engine::Point convertTileToPoint(int column, int row);
    static engine::Point convertPointToTile(int x, int y);
    // Degrees of (to - from) from the +x axis, -180..180, counter-clockwise positive; 0 for a
    // vector shorter than the float epsilon.
    static float GetAngleByTwoPoint(const engine::Point& from, const engine::Point& to);
    // yyyymmdd plus a number of days (negative goes back).
    static int calcDate(int date, int days);
    // The localised asset path: "_jp" before the extension except on a Korean device; only the
    // first two dot-separated pieces are kept (empty pieces are skipped). An empty path or one of
    // dots only comes back as it was.
    static std::string GetPath(const std::string& path);
    // The price-caption image for the device language.
    static std::string CashIcon();
    // SHA-256 of the text's bytes (up to a NUL) as 64 lower-case hex digits.
    static std::string MakePayload(const std::string& text);
    // The payload of a purchase report: "index|time|" followed by the configured purchase salt.
    static std::string MakePurchasePayload(int index, long long time);
    // The same with the purchase time as the store's text (the receipt-based report).
    static std::string MakePurchasePayload(int index, const std::string& time);
    // The kind is not used: level 30 and above is the top.
    static bool IsMaxLevelCard(eCARDGRADE kind, int level) {
        (void)kind;
        return level >= 30;
    }
    static int getAttackSpdGrade(float speed);
    static std::string toUTF(const std::string& text) { return text; }
    static bool checkSpecialLetters(const std::string&) { return false; }
};
