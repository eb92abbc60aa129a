#pragma once
// Shared stateless helpers of the game (static class). Split by concern, one section each below:
//   CommonText.cpp   texts by number, localised text rows, the bounded text formatter, replaceAll

#include <string>
#include <string_view>

#include "core/TableRecords.h"
#include "core/TextFormat.h"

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
};
