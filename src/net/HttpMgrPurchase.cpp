// The requests of the Java side's purchase report ("cashbuy", "cashgift") and of the reward re-pick
// ("selectreward"). Their replies are handled with the shop and battle messages.

#include "net/CPacketCS.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"

// Sends the purchase, gift and reward pick requests. The three methods work alike: the arguments
// go into a packet struct, a PacketWriter begun with the account id writes them under the server's
// keys, and SendRequest sends the result under its message name. The purchase texts are passed on
// as they were given, so a change made to them earlier reaches the server.
uint64_t HttpMgr::CSCashBuy(int cashId, const std::string& signature, const std::string& purchaseData,
                            const std::string& payload, int packageIndex) {
    CPacketCSCashBuy p;
    p.accountid = m_nAccountID;
    p.cashid = cashId;
    p.signature = signature;
    p.purchasedata = purchaseData;
    p.payload = payload;
    p.packageidx = packageIndex;
    net::PacketWriter w(p.accountid);
    w.number("cashid", p.cashid)
        .text("signature", p.signature)
        .text("purchasedata", p.purchasedata)
        .text("payload", p.payload)
        .number("packageidx", p.packageidx);
    return SendRequest(w.finish(), "cashbuy");
}

// Differs from CSCashBuy in carrying the friend's id and no package index.
uint64_t HttpMgr::CSCashGift(int cashId, const std::string& signature, const std::string& purchaseData,
                             const std::string& friendId, const std::string& payload) {
    CPacketCSCashGift p;
    p.accountid = m_nAccountID;
    p.cashid = cashId;
    p.signature = signature;
    p.purchasedata = purchaseData;
    p.friendid = friendId;
    p.payload = payload;
    net::PacketWriter w(p.accountid);
    w.number("cashid", p.cashid)
        .text("signature", p.signature)
        .text("purchasedata", p.purchasedata)
        .text("friendid", p.friendid)
        .text("payload", p.payload);
    return SendRequest(w.finish(), "cashgift");
}

// The flag travels as the number 1 or 0. No value is returned, unlike the two purchase requests.
void HttpMgr::CSSelectReward(bool ads) {
    CPacketCSSelectReward p;
    p.accountid = m_nAccountID;
    p.ads = ads ? 1 : 0;
    net::PacketWriter w(p.accountid);
    w.number("ads", p.ads);
    SendRequest(w.finish(), "selectreward");
}
