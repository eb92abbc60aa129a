/*
 * Reduces HttpMgr's records for one request to a single WaitEnd, looked up by tag and serial. A
 * screen calls start after sending and then polls; poll stores nothing, so repeated calls follow
 * the records as they change.
 */
#include "net/ReplyWait.h"

#include <utility>

#include "net/HttpMgr.h"

namespace net {

void ReplyWait::start(std::string tag, uint64_t serial) {
    // Drops the refreshes of an earlier wait, which would otherwise hold up this one.
    reset();
    m_strTag = std::move(tag);
    m_nSerial = serial;
    m_bActive = true;
}

void ReplyWait::addRefresh(std::string tag, uint64_t serial) {
    m_bRefreshed = true;
    m_vecRefresh.emplace_back(std::move(tag), serial);
}

WaitEnd ReplyWait::poll() const {
    if (!m_bActive) return WaitEnd::kIdle;
    using Outcome = HttpMgr::Outcome;
    const HttpMgr* http = HttpMgr::getInstance();
    // Refreshes are tested first, so an end already reported turns back into kWaiting after
    // addRefresh.
    for (const auto& [tag, serial] : m_vecRefresh)
        if (http->getFollowUpOutcome(tag, serial) == Outcome::kPending) return WaitEnd::kWaiting;
    switch (http->getOutcome(m_strTag, m_nSerial)) {
        case Outcome::kPending:
            return WaitEnd::kWaiting;
        case Outcome::kRefused:
            return WaitEnd::kRefused;
        case Outcome::kDropped:
            return http->wasUnreadable(m_strTag, m_nSerial) ? WaitEnd::kUnread : WaitEnd::kDropped;
        case Outcome::kAccepted:
            break;
    }
    // Reached only for an accepted request; a refused or dropped one ends without its follow-ups
    // being consulted.
    switch (http->getFollowUpOutcome(m_strTag, m_nSerial)) {
        case Outcome::kPending:
            return WaitEnd::kWaiting;
        case Outcome::kAccepted:
            return WaitEnd::kAccepted;
        default:
            return WaitEnd::kStale;
    }
}

}  // namespace net
