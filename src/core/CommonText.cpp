// Texts by number and the localised text rows.

#include <cstring>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Application.h"

namespace {

// Picks display texts by the device language. The language is read from GameDataMgr on each call,
// so a change takes effect at the next look-up. There are only two branches: any language other
// than Korean, English included, gets the Japanese texts. Numbered strings come back as copies,
// while the row look-ups return pointers into TableMgr's maps.
bool isKorean() { return GameDataMgr::getInstance()->m_nLanguage == engine::kLanguageKorean; }

// The localised row of an id; Korean devices show the base tables' own texts instead.
template <class T>
const T* localised(const std::map<int, T*>& japanese, int id) {
    return isKorean() ? nullptr : findInIntMap(japanese, id);
}

}  // namespace

// An unknown number gives an empty string, which callers can't tell from a row whose text is
// empty.
std::string Common::GetStr(int number) {
    const TB_STRINGS* row = findInIntMap(TableMgr::getInstance()->m_mapStrings, number);
    if (!row) return {};
    const char* text = isKorean() ? row->szKorean : row->szJapanese;
    // Stops at the first NUL or at the field size, so a text that fills its field needs no
    // terminator.
    return std::string(text, strnlen(text, sizeof row->szKorean));
}

// Null means either a Korean device or an id without a row; this holds for all the row look-ups
// below.
const TB_CREATURE_TEXT* Common::CreatureText(int id) {
    return localised(TableMgr::getInstance()->m_mapCreatureTextJP, id);
}
const TB_SKILL_TEXT* Common::SkillText(int id) {
    return localised(TableMgr::getInstance()->m_mapSkillTextJP, id);
}
const TB_EQUIP_TEXT* Common::EquipText(int id) {
    return localised(TableMgr::getInstance()->m_mapEquipTextJP, id);
}
const TB_GIFT_TEXT* Common::GiftText(int id) {
    return localised(TableMgr::getInstance()->m_mapGiftTextJP, id);
}
const TB_PARTY_TEXT* Common::PartyText(int id) {
    return localised(TableMgr::getInstance()->m_mapPartyTextJP, id);
}
const TB_MISSION_TEXT* Common::MissionText(int id) {
    return localised(TableMgr::getInstance()->m_mapMissionTextJP, id);
}
const TB_QUEST_TEXT* Common::QuestText(int id) {
    return localised(TableMgr::getInstance()->m_mapQuestTextJP, id);
}
const TB_STAGE_TEXT* Common::StageText(int id) {
    return localised(TableMgr::getInstance()->m_mapStageTextJP, id);
}
const TB_STORE_TEXT* Common::StoreText(int id) {
    return localised(TableMgr::getInstance()->m_mapStoreTextJP, id);
}
const TB_INFINITESTORE_TEXT* Common::InfStoreText(int id) {
    return localised(TableMgr::getInstance()->m_mapInfStoreTextJP, id);
}
const TB_STARSTORE_TEXT* Common::StarText(int id) {
    return localised(TableMgr::getInstance()->m_mapStarStoreTextJP, id);
}

// Matches are taken left to right without overlap, and inserted text is not searched again: "aaa"
// with "aa" to "b" gives "ba".
void Common::replaceAll(std::string& subject, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position without advancing, so the loop would never end.
    if (from.empty()) return;
    size_t pos = subject.find(from);
    if (pos == std::string::npos) return;
    std::string out;
    out.reserve(subject.size());
    size_t start = 0;
    while (pos != std::string::npos) {
        out.append(subject, start, pos - start);
        out += to;
        start = pos + from.size();
        pos = subject.find(from, start);
    }
    out.append(subject, start, std::string::npos);
    // The subject stays unchanged until here, so `from` or `to` may even refer to it.
    subject.swap(out);
}
