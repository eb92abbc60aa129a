/*
 * Turns record structs into column descriptions for the .tbl tables, and holds the number
 * conversions for table text. A builder gathers one ColumnSpec per column, with a kind, a text
 * width and a byte offset; the spec functions fill it and hand it to a store that lives as long as
 * the process. The order of the builder calls is the column order, while offsets come from the
 * member pointers, so struct members may be moved but calls may not. The first call to
 * allTableSpecs builds the whole list once, and findTableSpec searches that list by file name. The
 * conversion functions at the end keep no state and clamp or round out-of-range values explicitly.
 */
#include "core/TableSchema.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "core/TableRecords.h"

namespace {

// Builds the column list of one record type, field by field in file order.
template <class T>
class Layout {
public:
    explicit Layout(size_t base = 0) : base_(base) {}

    // Turns a member pointer into a byte offset by measuring how far that member lies from the
    // start of a real object. The offset is relative to T alone; add() puts base_ on top of it.
    template <class M>
    static size_t off(M T::*member) {
        // Static, so the probe is built once for each record and member type and takes no stack
        // space, however large the record is. Only addresses inside it are used, never its values.
        static const T probe{};
        return static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                   reinterpret_cast<const char*>(&probe));
    }

    Layout& i(int T::*m) { return add(ColumnKind::Int, 0, off(m)); }
    Layout& r(float T::*m) { return add(ColumnKind::Real, 0, off(m)); }
    // The field is an int although its column kind is WholeReal, so whatever writes the column
    // must store an int at this offset, not a float.
    Layout& w(int T::*m) { return add(ColumnKind::WholeReal, 0, off(m)); }
    Layout& f(bool T::*m) { return add(ColumnKind::Flag, 0, off(m)); }
    // N is deduced from the array, so the column width follows the struct when the array is
    // resized. It is the full size in bytes, with any terminator counted in it.
    template <size_t N>
    Layout& t(char (T::*m)[N]) {
        return add(ColumnKind::Text, N, off(m));
    }
    // One array member becomes N consecutive columns. An int[3] at offset 8 gives columns at
    // offsets 8, 12 and 16. Resizing the array in the struct therefore also changes how many
    // columns the table has and shifts the ones after it.
    template <size_t N>
    Layout& is(int (T::*m)[N]) {
        return run(ColumnKind::Int, off(m), N, sizeof(int));
    }
    template <size_t N>
    Layout& ws(int (T::*m)[N]) {
        return run(ColumnKind::WholeReal, off(m), N, sizeof(int));
    }
    template <size_t N>
    Layout& rs(float (T::*m)[N]) {
        return run(ColumnKind::Real, off(m), N, sizeof(float));
    }
    template <size_t N>
    Layout& fs(bool (T::*m)[N]) {
        return run(ColumnKind::Flag, off(m), N, sizeof(bool));
    }
    // Two lists filled from alternating columns: a0, b0, a1, b1, ...
    template <size_t N>
    Layout& pairs(int (T::*a)[N], int (T::*b)[N]) {
        for (size_t k = 0; k < N; ++k) {
            add(ColumnKind::Int, 0, off(a) + k * sizeof(int));
            add(ColumnKind::Int, 0, off(b) + k * sizeof(int));
        }
        return *this;
    }
    template <size_t N>
    Layout& pairs(float (T::*a)[N], float (T::*b)[N]) {
        for (size_t k = 0; k < N; ++k) {
            add(ColumnKind::Real, 0, off(a) + k * sizeof(float));
            add(ColumnKind::Real, 0, off(b) + k * sizeof(float));
        }
        return *this;
    }
    // `count` fields of one kind laid out back to back from a byte offset of T.
    Layout& run(ColumnKind kind, size_t offset, size_t count, size_t stride, uint16_t width = 0) {
        // The stride is the distance in bytes between neighbouring fields and the width is the
        // text size of one field. The width stays 0 for the number and flag runs.
        for (size_t k = 0; k < count; ++k) add(kind, width, offset + k * stride);
        return *this;
    }
    // The nested columns are copied unchanged, so the nested layout must have been built with its
    // own offset inside T as its base. With the default base of 0 its columns would land on the
    // first bytes of T.
    template <class U>
    Layout& append(const Layout<U>& nested) {
        cols_.insert(cols_.end(), nested.cols().begin(), nested.cols().end());
        return *this;
    }
    const std::vector<ColumnSpec>& cols() const { return cols_; }

private:
    // Every column passes through here, which is why base_ is added in this one place. The width
    // is narrowed to 16 bits and the offset to 32, so a text array must stay below 65536 bytes.
    Layout& add(ColumnKind kind, size_t width, size_t offset) {
        cols_.push_back({kind, static_cast<uint16_t>(width), static_cast<uint32_t>(base_ + offset)});
        return *this;
    }
    // Where this T starts inside the enclosing record; 0 when T is the whole record.
    size_t base_;
    std::vector<ColumnSpec> cols_;
};

// Filled by position in the constants and calls below, so the order of these members matters:
// keepKey, cutCR, lineBreaks. layout() copies them one by one into the TableSpec.
struct Flags {
    // In the layouts below this is set exactly where the first column is nID. Keep the two
    // together when adding a table.
    bool keepKey = false;
    bool cutCR = false;
    bool lineBreaks = false;
};

// Specs and their columns live as long as the process (deques keep addresses on growth).
struct SpecStore {
    std::deque<std::vector<ColumnSpec>> columns;
    std::deque<TableSpec> layouts;
};

// Allocated once and never deleted, so the specs and columns stay valid even while other static
// objects are being destroyed at exit.
SpecStore& specStore() {
    static SpecStore* store = new SpecStore();
    return *store;
}

// Stores a finished builder as a TableSpec and returns its lasting address. Each call adds a new
// entry, even for a file name already present. The file name is not copied here, and the callers
// pass string literals, which outlive the spec.
template <class T>
const TableSpec* layout(const char* file, const Layout<T>& layout, Flags flags = {}) {
    SpecStore& store = specStore();
    // The spec has to point at this stored copy, since the builder passed in is usually a local
    // that dies when the caller returns. The stored vector must not be changed afterwards, or
    // cols.data() could dangle.
    const std::vector<ColumnSpec>& cols = store.columns.emplace_back(layout.cols());
    return &store.layouts.emplace_back(
        TableSpec{file, sizeof(T), flags.keepKey, flags.cutCR, flags.lineBreaks, cols.data(), cols.size()});
}

constexpr Flags kKept{true, false, false};
constexpr Flags kSkill{false, true, false};

// ---- Battle tables ----

const TableSpec* animationSpec() {
    using T = TB_ANIMATION;
    Layout<T> l;
    l.t(&T::szName).t(&T::szPortrait).t(&T::szIdleList).t(&T::szIdleSheet).t(&T::szWalkList);
    l.t(&T::szWalkSheet).t(&T::szAttackList).t(&T::szAttackSheet).t(&T::szHurtList).t(&T::szHurtSheet);
    l.t(&T::szMagicList).t(&T::szMagicSheet);
    return layout("tb_animation.tbl", l);
}

const TableSpec* creatureSpec() {
    using T = TB_CREATURE;
    Layout<T> l;
    l.i(&T::nID).t(&T::szSubTitle).t(&T::szName).i(&T::nBookCategory).i(&T::nClass).i(&T::nFamily);
    l.i(&T::nGrowthKey).i(&T::nAttribute).i(&T::nAffinity).i(&T::nUnknown9).f(&T::bUpgradable);
    l.i(&T::nBossPhase).i(&T::nBookGroup).is(&T::nUnknown13).f(&T::bUnknown18).i(&T::nCardKind);
    l.i(&T::nGrade).i(&T::nStartLevel).i(&T::nEvolveTo).i(&T::nManaReward).i(&T::nAnimation);
    l.i(&T::nAttackType).i(&T::nSightRange).i(&T::nBaseHP).i(&T::nBaseATT).i(&T::nBaseDEF);
    l.r(&T::fAttackSpeed).r(&T::fMoveSpeed).r(&T::fAttackRange).r(&T::fCritical).r(&T::fGuard);
    // These two members are int arrays read as WholeReal columns, hence ws() and not is().
    l.r(&T::fEvade).r(&T::fAggro).ws(&T::nSkillGroup).ws(&T::nDefaultSkill).w(&T::nTurnInterval);
    l.i(&T::nSalePrice).i(&T::nUnknown43).r(&T::fPortraitAnchorX).r(&T::fPortraitAnchorY);
    l.r(&T::fHeadHeight).rs(&T::fUnknown47).r(&T::fUnknown51).r(&T::fMiddleHeight);
    l.r(&T::fBattleScaleX).r(&T::fBattleScaleY).t(&T::szDesc);
    return layout("tb_creature.tbl", l, kKept);
}

const TableSpec* stageSpec() {
    using T = TB_STAGE;
    Layout<T> l;
    l.t(&T::szName).t(&T::szUnknown2).is(&T::nUnknown3).i(&T::nStamina).f(&T::bUnknown7);
    l.is(&T::nUnknown8).is(&T::nStageStep).is(&T::nUnknown15).i(&T::nMapX).i(&T::nMapY);
    l.i(&T::nMapSlot).is(&T::nRewardCreature).is(&T::nUnknown24).is(&T::nGradeScore);
    l.is(&T::nTimeLimit).is(&T::nTimeBonus).i(&T::nComboPercent);
    return layout("tb_stage.tbl", l);
}

const TableSpec* stageStepSpec() {
    using T = TB_STAGESTEP;
    Layout<T> l;
    l.t(&T::szName).t(&T::szBackground).t(&T::szBanner).i(&T::nBannerValue).i(&T::nTurnLimit);
    l.r(&T::fMoveTime).i(&T::nFormation).i(&T::nBaseX).i(&T::nBaseY).i(&T::nUnknown10);
    l.i(&T::nGoldDrop).is(&T::nEnemy).is(&T::nDropValue).is(&T::nMission);
    return layout("tb_stagestep.tbl", l);
}

const TableSpec* battleFormationSpec() {
    using T = TB_BATTLEFORMATION;
    Layout<T> l;
    // Ten ints are taken back to back from the start of nSlot. The count is written out here and
    // not deduced, so it must be kept in step with the member.
    l.t(&T::szName).run(ColumnKind::Int, Layout<T>::off(&T::nSlot), 10, sizeof(int));
    return layout("tb_battleformation.tbl", l);
}

const TableSpec* skillSpec() {
    using T = TB_SKILL;
    Layout<T> l;
    l.i(&T::nID).t(&T::szName).t(&T::szUnknown2).t(&T::szUnknown3).t(&T::szUnknown4).t(&T::szIcon);
    l.f(&T::bUnknown6).i(&T::nAffinity).i(&T::nUnknown8).i(&T::nNextSkill).i(&T::nUnknown10);
    l.i(&T::nCastMode).i(&T::nKind).i(&T::nStackGroup).i(&T::nStackRank).i(&T::nTargetRange);
    l.i(&T::nActivateRate).i(&T::nMissile).i(&T::nEffect).i(&T::nValue).i(&T::nValue2);
    l.r(&T::fPercent).r(&T::fCooldown).r(&T::fDuration).r(&T::fInterval).i(&T::nSoulValue);
    l.i(&T::nMaxHPPercent).i(&T::nATTPercent).i(&T::nDEFPercent).i(&T::nSightPercent);
    l.r(&T::fAttackSpeedPercent).r(&T::fMoveSpeedPercent).r(&T::fAttackRangePercent);
    l.r(&T::fCritical).r(&T::fGuard).r(&T::fEvade).r(&T::fAggro).is(&T::nColor);
    l.t(&T::szDesc).t(&T::szAnnounce);
    // The one layout that sets both keepKey and cutCR, so neither kKept nor kSkill fits it.
    return layout("tb_skill.tbl", l, {true, true, false});
}

const TableSpec* fxSpec() {
    using T = TB_FX;
    using E = TB_FX_ENTRY;
    Layout<T> l;
    l.i(&T::nID);
    // Three entries follow the ID, each with its eleven columns together, which makes 34 columns
    // in all. Counting from 0, entry 0 takes columns 1 to 11 and entry 1 starts at column 12.
    for (size_t e = 0; e < 3; ++e) {
        // The base moves on by one whole entry each round, so the same member pointers of E reach
        // entry 0, 1 and 2 in turn.
        Layout<E> s(Layout<T>::off(&T::entry) + e * sizeof(E));
        s.t(&E::szSheet).t(&E::szPrefix).i(&E::nFrameCount).r(&E::fPlayTime).w(&E::nLoops);
        s.r(&E::fScale).i(&E::nLayer).i(&E::nAnchor).i(&E::nOffsetX).i(&E::nOffsetY).f(&E::bArea);
        l.append(s);
    }
    return layout("tb_fx.tbl", l, kKept);
}

const TableSpec* sndSpec() {
    using T = TB_SND;
    Layout<T> l;
    l.i(&T::nID).t(&T::szName).t(&T::szPath).t(&T::szUnknown3);
    return layout("tb_snd.tbl", l, kKept);
}

const TableSpec* missionSpec() {
    using T = TB_MISSION;
    Layout<T> l;
    l.i(&T::nID).t(&T::szImage).t(&T::szDesc).i(&T::nStageStep).t(&T::szGoal).i(&T::nType);
    l.i(&T::nThreshold).i(&T::nCoolTime).r(&T::fSuccessDelay).i(&T::nWeight);
    // Six ints from the start of nGem, with the count given by hand. A wrong count would also
    // shift nRewardSkill, which must be the column right after them.
    l.run(ColumnKind::Int, Layout<T>::off(&T::nGem), 6, sizeof(int)).i(&T::nRewardSkill);
    return layout("tb_mission.tbl", l, kKept);
}

const TableSpec* rewardItemSpec() {
    Layout<TB_REWARDITEM> l;
    l.is(&TB_REWARDITEM::nValue);
    return layout("tb_rewarditem.tbl", l);
}

const TableSpec* rewardGoldSpec() {
    Layout<TB_REWARDGOLD> l;
    l.is(&TB_REWARDGOLD::nGold).is(&TB_REWARDGOLD::nWeight);
    return layout("tb_rewardgold.tbl", l);
}

const TableSpec* expSpec() {
    Layout<TB_EXP> l;
    l.is(&TB_EXP::nExp);
    return layout("tb_exp.tbl", l);
}

const TableSpec* levelUpSpec() {
    using T = TB_LEVELUP;
    Layout<T> l;
    l.i(&T::nUnknown1).r(&T::fATTLinear).r(&T::fATTExponent).r(&T::fATTMultiplier);
    l.r(&T::fDEFLinear).r(&T::fDEFExponent).r(&T::fDEFMultiplier);
    l.r(&T::fHPLinear).r(&T::fHPExponent).r(&T::fHPMultiplier);
    return layout("tb_levelup.tbl", l);
}

const TableSpec* levelGoldSpec() {
    Layout<TB_LEVELGOLD> l;
    l.is(&TB_LEVELGOLD::nGold);
    return layout("tb_levelgold.tbl", l);
}

const TableSpec* partySpec() {
    using T = TB_PARTY;
    Layout<T> l;
    l.t(&T::szName).i(&T::nUnknown2).i(&T::nEffectSkill).is(&T::nValue).t(&T::szDesc);
    return layout("tb_party.tbl", l);
}

const TableSpec* dropGaugeSpec() {
    Layout<TB_DROPGAUGE> l;
    l.is(&TB_DROPGAUGE::nValue);
    return layout("tb_dropgauge.tbl", l);
}

const TableSpec* phaseSpec() {
    using T = TB_PHASE;
    using E = TB_PHASE_ENTRY;
    Layout<T> l;
    l.f(&T::bEnabled).f(&T::bTimeCycle).r(&T::fEnrageTime).i(&T::nEnrageSkill).i(&T::nPhaseCount);
    // Five leading columns, then three phases of five columns each: 20 in all. The loop always
    // describes three phases, whatever nPhaseCount holds in a given row.
    for (size_t e = 0; e < 3; ++e) {
        Layout<E> s(Layout<T>::off(&T::phase) + e * sizeof(E));
        s.r(&E::fTimeLimit).r(&E::fHPPercent).i(&E::nEntrySkill).i(&E::nSkill1).i(&E::nSkill2);
        l.append(s);
    }
    return layout("tb_phase.tbl", l);
}

const TableSpec* missionEffectSpec() {
    using T = TB_MISSIONEFFECT;
    Layout<T> l;
    l.t(&T::szText).r(&T::fValue2).r(&T::fValue3).i(&T::nValue4);
    return layout("tb_missioneffect.tbl", l);
}

const TableSpec* enemySpec() {
    Layout<TB_ENEMY> l;
    l.is(&TB_ENEMY::nUnknown).is(&TB_ENEMY::nClassBonus);
    return layout("tb_enemy.tbl", l);
}

const TableSpec* pointSpec() {
    Layout<TB_POINT> l;
    l.i(&TB_POINT::nBase).rs(&TB_POINT::fFactor);
    return layout("tb_point.tbl", l);
}

const TableSpec* infiniteSpec() {
    using T = TB_INFINITE;
    Layout<T> l;
    l.t(&T::szName).t(&T::szBackground).t(&T::szBanner).i(&T::nFloor).i(&T::nBannerValue);
    l.i(&T::nTurnLimit).i(&T::nBossPhase).r(&T::fMoveTime).i(&T::nBaseX).i(&T::nBaseY);
    l.is(&T::nEnemy).i(&T::nClearBonus).i(&T::nGold).i(&T::nComboPercent);
    return layout("tb_infinite.tbl", l);
}

const TableSpec* soulStageSpec() {
    using T = TB_SOULSTAGE;
    Layout<T> l;
    l.i(&T::nID).t(&T::szText1).t(&T::szText2).i(&T::nUnknown3).t(&T::szText4).t(&T::szText5);
    l.i(&T::nBossPhase).i(&T::nWaveInterval).i(&T::nOwnStatue).i(&T::nEnemyStatue).is(&T::nWave);
    return layout("tb_soulstage.tbl", l, kKept);
}

// ---- Economy, content and equipment tables ----

const TableSpec* equipSpec() {
    using T = TB_EQUIP;
    Layout<T> l;
    l.i(&T::nID).t(&T::szText1).t(&T::szText2).i(&T::nUnknown3).i(&T::nKind).i(&T::nCardBack);
    l.i(&T::nUnknown6).i(&T::nGrade).i(&T::nHP).i(&T::nATT).i(&T::nDEF).r(&T::fAttackSpeed);
    l.r(&T::fMoveSpeed).r(&T::fAttackRange).r(&T::fCritical).r(&T::fGuard).r(&T::fEvade);
    l.i(&T::nSkill).t(&T::szText18).t(&T::szText19);
    return layout("tb_equip.tbl", l, kKept);
}

const TableSpec* itemEnchantSpec() {
    Layout<TB_ITEMENCHANT> l;
    l.is(&TB_ITEMENCHANT::nValue);
    return layout("tb_itemenchant.tbl", l);
}

const TableSpec* itemEnchantGoldSpec() {
    Layout<TB_ITEMENCHANTGOLD> l;
    l.is(&TB_ITEMENCHANTGOLD::nGold).is(&TB_ITEMENCHANTGOLD::nBonus);
    return layout("tb_itemenchantgold.tbl", l);
}

const TableSpec* enchantSpec() {
    Layout<TB_ENCHANT> l;
    // The columns alternate between the two arrays, so two is() calls would put most values in the
    // wrong place.
    l.pairs(&TB_ENCHANT::nRateA, &TB_ENCHANT::nRateB);
    return layout("tb_enchant.tbl", l);
}

const TableSpec* enchantGoldSpec() {
    Layout<TB_ENCHANTGOLD> l;
    l.is(&TB_ENCHANTGOLD::nGold).is(&TB_ENCHANTGOLD::nBonus);
    return layout("tb_enchantgold.tbl", l);
}

const TableSpec* evolutionSpec() {
    Layout<TB_EVOLUTION> l;
    l.is(&TB_EVOLUTION::nSoulStone).i(&TB_EVOLUTION::nGold);
    return layout("tb_evolution.tbl", l);
}

const TableSpec* skillGroupSpec() {
    Layout<TB_SKILLGROUP> l;
    l.i(&TB_SKILLGROUP::nUnknown1).pairs(&TB_SKILLGROUP::nSkillA, &TB_SKILLGROUP::nSkillB);
    return layout("tb_skillgroup.tbl", l);
}

// Returns the builder and not a spec because tb_store.tbl and tb_infinitestore.tbl share these
// columns. buildSpecs passes it to layout() once for each file, so each gets a spec and a column
// copy of its own.
Layout<TB_STORE> storeLayout() {
    using T = TB_STORE;
    Layout<T> l;
    l.i(&T::nID).t(&T::szName).t(&T::szImage).i(&T::nKind).i(&T::nValue).i(&T::nPriceKind);
    l.i(&T::nPrice).t(&T::szDesc);
    return l;
}

// Shared in the same way by tb_goldchange.tbl and tb_keychange.tbl.
Layout<TB_GOLDCHANGE> goldChangeLayout() {
    using T = TB_GOLDCHANGE;
    Layout<T> l;
    l.i(&T::nCurrency).i(&T::nPrice).i(&T::nUnknown3).i(&T::nAmount).f(&T::bFlag5);
    return l;
}

const TableSpec* cashChangeSpec() {
    using T = TB_CASHCHANGE;
    Layout<T> l;
    l.f(&T::bGift).is(&T::nValue).i(&T::nPackNumber).f(&T::bFlag8).i(&T::nValue9);
    return layout("tb_cashchange.tbl", l);
}

const TableSpec* giftSpec() {
    using T = TB_GIFT;
    Layout<T> l;
    l.t(&T::szName).t(&T::szImage).i(&T::nKind).i(&T::nAmount).i(&T::nValue5);
    return layout("tb_gift.tbl", l);
}

const TableSpec* randomSpec() {
    using T = TB_RANDOM;
    Layout<T> l;
    l.t(&T::szName).i(&T::nUnknown2).i(&T::nDrawKind).i(&T::nSpecial).is(&T::nContents);
    l.i(&T::nCurrency).i(&T::nPrice).f(&T::bFlag47);
    return layout("tb_random.tbl", l);
}

const TableSpec* worldMapSpec() {
    using T = TB_WORLDMAP;
    Layout<T> l;
    l.t(&T::szImage1).t(&T::szImage2).pairs(&T::fPosA, &T::fPosB).r(&T::fValue23).r(&T::fValue24);
    return layout("tb_worldmap.tbl", l);
}

const TableSpec* questSpec() {
    using T = TB_QUEST;
    Layout<T> l;
    l.t(&T::szTitle).t(&T::szDesc).i(&T::nUnknown3).i(&T::nQuestLine).is(&T::nGoal).i(&T::nKind);
    l.is(&T::nUnknown10).i(&T::nRewardKind).i(&T::nRewardAmount);
    return layout("tb_quest.tbl", l);
}

const TableSpec* attendanceSpec() {
    using T = TB_ATTENDANCE;
    Layout<T> l;
    l.i(&T::nGroup).i(&T::nDay).i(&T::nGift);
    return layout("tb_attendance.tbl", l);
}

const TableSpec* starStoreSpec() {
    using T = TB_STARSTORE;
    Layout<T> l;
    l.is(&T::nStar).i(&T::nRewardKind).i(&T::nRewardAmount).t(&T::szText7).t(&T::szText8);
    return layout("tb_starstore.tbl", l);
}

const TableSpec* packageSpec() {
    using T = TB_PACKAGE;
    Layout<T> l;
    l.t(&T::szImage).i(&T::nUnknown2).i(&T::nProduct).is(&T::nValue);
    return layout("tb_package.tbl", l);
}

const TableSpec* giftEventSpec() {
    using T = TB_GIFTEVENT;
    Layout<T> l;
    // Seven texts of 256 bytes each. The first 256 is the stride and the second the width; both,
    // and the count, are written by hand and must match the size of szText. The second text starts
    // 256 bytes after the first.
    l.run(ColumnKind::Text, Layout<T>::off(&T::szText), 7, 256, 256);
    return layout("tb_giftevent.tbl", l);
}

const TableSpec* achievementSpec() {
    using T = TB_ACHIEVEMENT;
    Layout<T> l;
    l.is(&T::nValue).t(&T::szText4).t(&T::szText5);
    return layout("tb_achievement.tbl", l);
}

// ---- Texts ----

const TableSpec* stringsSpec() {
    using T = TB_STRINGS;
    Layout<T> l;
    l.i(&T::nID).t(&T::szText1).t(&T::szKorean).t(&T::szJapanese).t(&T::szText4);
    // The only layout that sets lineBreaks.
    return layout("tb_strings.tbl", l, {true, false, true});
}

// A Japanese and an English layout of one text record.
template <class T>
void textPair(std::vector<const TableSpec*>& out, const char* jp, const char* en, const Layout<T>& l,
              Flags flags, bool englishFirst = false) {
    // The two files share a column order and record type but get separate specs, so each can be
    // found by its own name.
    const TableSpec* a = layout(jp, l, flags);
    const TableSpec* b = layout(en, l, flags);
    // Swaps only the order in which the pair enters the list. Each spec keeps its own file name,
    // so a search by name gives the same result either way.
    if (englishFirst) std::swap(a, b);
    out.push_back(a);
    out.push_back(b);
}

// Builds every spec and returns them in the order that allTableSpecs exposes. It should run once
// only, because a second run would add a full second set to the store. A new table must be listed
// here or findTableSpec will not find it.
std::vector<const TableSpec*> buildSpecs() {
    std::vector<const TableSpec*> v = {
        animationSpec(),
        creatureSpec(),
        stageSpec(),
        stageStepSpec(),
        battleFormationSpec(),
        skillSpec(),
        fxSpec(),
        sndSpec(),
        achievementSpec(),
        missionSpec(),
        rewardItemSpec(),
        rewardGoldSpec(),
        expSpec(),
        levelUpSpec(),
        levelGoldSpec(),
        partySpec(),
        dropGaugeSpec(),
        phaseSpec(),
        missionEffectSpec(),
        enemySpec(),
        enchantSpec(),
        enchantGoldSpec(),
        layout("tb_store.tbl", storeLayout(), kKept),
        pointSpec(),
        layout("tb_goldchange.tbl", goldChangeLayout()),
        layout("tb_keychange.tbl", goldChangeLayout()),
        skillGroupSpec(),
        cashChangeSpec(),
        giftSpec(),
        randomSpec(),
        worldMapSpec(),
        infiniteSpec(),
        layout("tb_infinitestore.tbl", storeLayout(), kKept),
        questSpec(),
        attendanceSpec(),
        equipSpec(),
        itemEnchantSpec(),
        itemEnchantGoldSpec(),
        starStoreSpec(),
        packageSpec(),
        giftEventSpec(),
        evolutionSpec(),
        soulStageSpec(),
    };
    {
        using T = TB_CREATURE_TEXT;
        Layout<T> l;
        l.i(&T::nID).t(&T::szSubTitle).t(&T::szName).t(&T::szDesc);
        textPair(v, "tb_creature_jp.tbl", "tb_creature_en.tbl", l, kKept);
    }
    {
        using T = TB_SKILL_TEXT;
        Layout<T> l;
        l.t(&T::szName).t(&T::szDesc).t(&T::szAnnounce);
        textPair(v, "tb_skill_jp.tbl", "tb_skill_en.tbl", l, kSkill);
    }
    {
        using T = TB_EQUIP_TEXT;
        Layout<T> l;
        l.t(&T::szText1).t(&T::szText2).t(&T::szText3);
        textPair(v, "tb_equip_jp.tbl", "tb_equip_en.tbl", l, {});
    }
    {
        using T = TB_GIFT_TEXT;
        Layout<T> l;
        l.t(&T::szName).t(&T::szText2);
        textPair(v, "tb_gift_jp.tbl", "tb_gift_en.tbl", l, {}, true);
    }
    {
        using T = TB_MISSION_TEXT;
        Layout<T> l;
        l.t(&T::szText1).t(&T::szText2);
        textPair(v, "tb_mission_jp.tbl", "tb_mission_en.tbl", l, {});
    }
    {
        using T = TB_PARTY_TEXT;
        Layout<T> l;
        l.t(&T::szName).t(&T::szDesc);
        textPair(v, "tb_party_jp.tbl", "tb_party_en.tbl", l, {});
    }
    {
        using T = TB_QUEST_TEXT;
        Layout<T> l;
        l.t(&T::szText1).t(&T::szText2);
        textPair(v, "tb_quest_jp.tbl", "tb_quest_en.tbl", l, {});
    }
    {
        using T = TB_STAGE_TEXT;
        Layout<T> l;
        l.t(&T::szName);
        textPair(v, "tb_stage_jp.tbl", "tb_stage_en.tbl", l, {});
    }
    {
        using T = TB_STORE_TEXT;
        Layout<T> l;
        l.i(&T::nID).t(&T::szText1).t(&T::szText2);
        textPair(v, "tb_store_jp.tbl", "tb_store_en.tbl", l, kKept);
        // The same text layout serves both store tables, as their main tables also share one
        // layout.
        textPair(v, "tb_infinitestore_jp.tbl", "tb_infinitestore_en.tbl", l, kKept);
    }
    {
        using T = TB_STARSTORE_TEXT;
        Layout<T> l;
        l.t(&T::szText1).t(&T::szText2);
        textPair(v, "tb_starstore_jp.tbl", "tb_starstore_en.tbl", l, {});
    }
    v.push_back(stringsSpec());
    return v;
}

}  // namespace

// The first call builds the list. Initialization of a local static runs once even when several
// threads arrive together, and this also guards the store, which has no lock of its own. The list
// is never deleted, so the reference stays valid until the process ends.
const std::vector<const TableSpec*>& allTableSpecs() {
    static const std::vector<const TableSpec*>* layouts = new std::vector<const TableSpec*>(buildSpecs());
    return *layouts;
}

// Compares the whole name, case included, so a path in front of the file name does not match.
// Returns null when no table has that name, and callers must check for it.
const TableSpec* findTableSpec(std::string_view fileName) {
    for (const TableSpec* s : allTableSpecs())
        if (fileName == s->fileName) return s;
    return nullptr;
}

int32_t tableAtoi(const char* p) {
    // As atoi: leading white space, an optional sign, digits up to the first other character. Held
    // to the int range instead of overflowing.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    // Steps past a sign of either kind but remembers only a minus. One sign is accepted: "--5"
    // stops at the second minus and gives 0, as does text with no digits.
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops adding digits once the value is past 2147483648, which is enough to know that it
        // will be clamped. The largest value reachable is 2147483648 * 10 + 9, far inside 64 bits,
        // so digit runs of any length cannot overflow.
        if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (*p - '0');
        ++p;
    }
    // The sign goes on before the range checks, so "-2147483648" comes out exact while
    // "2147483648" is held to 2147483647.
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double tableAtof(const char* text) {
    // A plain decimal ("12.50", "-3", ".5") of at most 19 digits whose digits make an integer of
    // at most 2^53 and with at most 22 after the point is that integer divided by an exact power
    // of ten: one correctly rounded division, so the same double strtod gives. Anything else
    // (exponents, hexadecimal, inf and nan, longer digit runs) goes to strtod.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    uint64_t value = 0;
    int digits = 0, after = 0;
    // The limit of 20 lets a twentieth digit be seen, so that the test below can turn the number
    // down. Twenty digits may wrap the unsigned value, but that result is then thrown away; 19
    // digits always fit. Leading zeros count as digits too.
    for (; *p >= '0' && *p <= '9' && digits < 20; ++p, ++digits) value = value * 10 + uint64_t(*p - '0');
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9' && digits < 20; ++p, ++digits, ++after)
            value = value * 10 + uint64_t(*p - '0');
    }
    // "12.50" gives value 1250, digits 4 and after 2, so the result is 1250 / 100 = 12.5. "1e5"
    // and "0x10" stop at their letter and are refused here; without that test they would read as 1
    // and 0. Other trailing text is ignored, as strtod does.
    const bool plain = digits > 0 && digits <= 19 && after <= 22 && value <= (uint64_t{1} << 53) &&
                       !(*p >= '0' && *p <= '9') && *p != 'e' && *p != 'E' && *p != 'x' && *p != 'X';
    // Starts again from text, not p, since strtod has to see the sign and the digits already
    // passed.
    if (!plain) return std::strtod(text, nullptr);
    const double v = static_cast<double>(value) / kPow10[after];
    // The sign is put on the double and not on the integer, so "-0" keeps its negative zero.
    return negative ? -v : v;
}

float tableReal(double value) {
    // Rounded as to nearest: only from half a step past the largest float on is it an infinity
    // ("3.40282347e38", the largest float as printed, reads as that float).
    constexpr double kHalfStepPastMax = 0x1.ffffffp+127;
    // At exactly half a step, round-to-even goes up to infinity, which is why the test includes
    // equality. 1e39 therefore becomes infinity.
    if (value >= kHalfStepPastMax) return INFINITY;
    if (value <= -kHalfStepPastMax) return -INFINITY;
    // Values between the largest float and the half step are set by hand, because C++ does not
    // define a conversion from a double outside the float range. NaN fails all four comparisons
    // and passes through the cast as NaN.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

// Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. NaN and values outside the int
// range are dealt with before the cast, which would be undefined for them. Both limits are exact
// as doubles, so the comparisons lose nothing.
int32_t tableWholeReal(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
