#pragma once
// Request records: a builder copies its arguments into the record of its message, writes the body
// from it in field order and drops it once the body is posted. One class per message, fields in
// body order ("accountid" first where the message carries it).

#include <string>

class CPacketCSCashBuy {
public:
    virtual ~CPacketCSCashBuy() = default;
    unsigned accountid = 0;
    int cashid = 0;
    std::string signature;  // the store's texts, passed through; never logged
    std::string purchasedata;
    std::string payload;
    int packageidx = 0;
};

class CPacketCSCashGift {
public:
    virtual ~CPacketCSCashGift() = default;
    unsigned accountid = 0;
    int cashid = 0;
    std::string signature;
    std::string purchasedata;
    std::string friendid;
    std::string payload;
};

class CPacketCSSelectReward {
public:
    virtual ~CPacketCSSelectReward() = default;
    unsigned accountid = 0;
    int ads = 0;  // 1 after a watched rewarded video, 0 for a paid re-pick
};
