// Mail and quest messages: "maillist", "mailsend", "mailreceive", the reply of "questlist" and
// "questreward".

#include <cstdint>
#include <string>

#include "core/Bounded.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"

using namespace replykit;

namespace {

// Handles the mailbox and the quests. A mail list reply empties the mailbox and files the mails by
// type into four boxes. Receiving a mail credits its reward and then asks for both lists again, so
// that the mailbox and the quests follow the server. Quest replies pass through readQuests, after
// which the lobby's quest screen is rebuilt. The quest reward popup takes its type and amount from
// GameDataMgr, so these must be set before the reply arrives.
constexpr size_t kServerMessageBytes = 256;
constexpr int kMailboxTab = 10;
constexpr int kQuestHeroText = 5068;

// Files a mail by its type; false for the types the mailbox does not show.
bool fileMail(stMailData* mail) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // True also means that a box has taken the pointer. On false the mail still belongs to the
    // caller, and SCMailList deletes it.
    switch (mail->nType) {
        case eCOST_TYPE_FRIENDSHIP:
            gd->setMailBoxFriendshipPoint(mail);
            return true;
        case 4:
        case eCOST_TYPE_ITEM_2:
            gd->setMailBoxCoupon(mail);
            return true;
        case eCOST_TYPE_STAMINA:
            gd->setMailBoxStamina(mail);
            return true;
        case eCOST_TYPE_GOLD:
        case eCOST_TYPE_GEM:
        case eCOST_TYPE_HERO_2:
        case eCOST_TYPE_ITEM:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            gd->setMailBoxPresent(mail);
            return true;
        // A type the server starts to send needs a case of its own above, or its mails are dropped
        // while the list is read.
        default:
            return false;
    }
}

}  // namespace

// ---- Builders ----

void HttpMgr::CSMailList() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "maillist"); }

// The outcome arrives in SCMailSend, which on success asks for the quests but does not reload the
// mailbox.
void HttpMgr::CSMailSend(eCOST_TYPE type, int itemId, int count, int receiver, const std::string& msg) {
    SendRequest(net::PacketWriter(m_nAccountID)
                    .number("type", static_cast<int>(type))
                    .number("itemid", itemId)
                    .number("count", count)
                    .number("receiver", receiver)
                    .text("msg", msg)
                    .finish(),
                "mailsend");
}

uint64_t HttpMgr::CSMailReceive(int id) {
    return SendRequest(net::PacketWriter(m_nAccountID).number("id", id).finish(), "mailreceive");
}

// SCQuestReward words its popup from m_nArgQuestReward1 and m_nArgQuestReward2 and not from the
// reply, so both must describe this quest's reward until the answer has come.
void HttpMgr::CSQuestReward(int id) {
    SendRequest(net::PacketWriter(m_nAccountID).number("index", id).finish(), "questreward");
}

// ---- Replies ----

void HttpMgr::SCMailList(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The reply is the complete list, so the boxes are emptied first; otherwise mails already
    // received would stay and the others would appear twice.
    gd->initMailBoxData();
    if (const json::Value* mails = json::arrayMember(doc, "mail")) {
        for (size_t i = 0; i < json::arraySize(mails); ++i) {
            stMailData* mail = makeMailData(doc, "mail", static_cast<int>(i));
            if (mail && !fileMail(mail)) delete mail;
        }
        // Counted after the filing, so mails of types that are not shown do not raise the flag.
        gd->m_bNewMail = gd->getMailBoxStaminaSize() > 0 || gd->getMailBoxFriendshipPointSize() > 0 ||
                         gd->getMailBoxCouponSize() > 0 || gd->getMailBoxPresentSize() > 0;
    }
    gd->m_nLastServerAction = 9;
}

void HttpMgr::SCMailSend(const json::Document& doc) {
    const int code = returnCode(doc);
    // The popup is put up first, and the check below then leaves for this code as for other
    // failures.
    if (code == -22) popup(lobby(), 5058);
    if (code != 1) return;
    GameDataMgr::getInstance()->m_nLastServerAction = 10;
    CSQuestList();
}

void HttpMgr::SCMailReceive(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const json::Value* received = json::member(doc, "receive");
    const int type = json::asInt(json::member(received, "ntype"));
    const int64_t amount = json::asInt64(json::member(received, "count"));
    // The balance is credited before the lobby is looked at, so a reward is kept even when no
    // screen can show it.
    addReward(type, amount);
    // The full 64-bit amount has gone to addReward; the message format takes an int, so the count
    // is narrowed for the text.
    const int count = bounded::clampInt(amount);
    LobbyLayer* l = lobby();
    switch (type) {
        // Heroes and items are kept even without a lobby: the server has handed them over.
        case eCOST_TYPE_HERO:
            grantRewardHero(this, doc, l, true, eCOST_TYPE_HERO, false);
            break;
        case eCOST_TYPE_HERO_2:
            grantRewardHero(this, doc, l, false, eCOST_TYPE_HERO_2, false);
            break;
        case eCOST_TYPE_ITEM:
        case eCOST_TYPE_ITEM_2:
            grantRewardItem(this, doc, l, kMailboxTab);
            break;
        default:
            // Types without a grant text get no message. Without a lobby the message is skipped
            // too, while the amount has already been added above.
            if (const int text = grantText(type); text && l) {
                showRewardBalance(statusBar(l), type);
                char message[kServerMessageBytes];
                json::copyBounded(message, sizeof message, Common::GetStrFormat(text, count));
                gd->m_bMailReceived = true;
                gd->setServerMessage(message);
            }
            break;
    }
    // The received mail leaves the mailbox through the new list, since nothing here removes it.
    // Both lists are asked for whatever the reward type was.
    CSMailList();
    CSQuestList();
}

void HttpMgr::SCQuestList(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    if (!readQuests(doc, true)) return;
    if (LobbyLayer* l = lobby()) l->createQuestUI();
}

void HttpMgr::SCQuestReward(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A balance that the reply leaves out keeps its stored value, so the status bar below can be
    // drawn from the stored numbers.
    keepCount(&doc, "gold", gd->m_nGold);
    keepCount(&doc, "gem", gd->m_nGem);
    keepCount(&doc, "stamina", gd->m_nStamina);
    keepCount(&doc, "friendpoint", gd->m_nFriendPoint);
    const int type = gd->m_nArgQuestReward1;
    const int value = gd->m_nArgQuestReward2;
    // The hero reward has its own text, types 1 to 5 use the common grant texts, and other types
    // give 0, which means no popup.
    const int text = type == eCOST_TYPE_REWARD ? kQuestHeroText
                     : type >= 1 && type <= 5  ? grantText(type)
                                               : 0;
    if (text) popupText(m_pLobbyLayer, Common::GetStrFormat(text, value));
    LobbyLayer* l = lobby();
    if (UITopStatus* bar = statusBar(l)) {
        bar->SetStar(static_cast<unsigned>(gd->m_nStamina));
        showBalances(bar);
    }
    // readQuests stands first so that the quests are stored even without a lobby; with the
    // operands swapped, a missing lobby would skip the reading.
    if (readQuests(doc, false) && l) l->createQuestUI();
}
