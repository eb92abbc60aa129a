#pragma once
// A screen's wait on one request and on the follow-ups its reply's handler posts, read from the
// server client's outcome records by tag and serial. A plain value the screen owns; it keeps no
// pointer, so it can outlive any reply.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace net {

// How a wait ended.
enum class WaitEnd {
    kIdle,      // nothing is awaited
    kWaiting,   // the request or one of its follow-ups is still out
    kAccepted,  // accepted, and so was every follow-up
    kStale,     // accepted, but a follow-up was refused or dropped: the reply's changes stand and the
                // data the follow-up would have refreshed must be asked again
    kRefused,
    kDropped,  // dropped with no reply read
    kUnread,   // dropped after a reply that could not be read: the server may have acted
};

class ReplyWait {
public:
    // Right after sending: `serial` is what the sender returned (0: nothing was posted, which
    // reads as refused).
    void start(std::string tag, uint64_t serial);
    // The request's end; kWaiting while it, a follow-up or a refresh asked since is out.
    WaitEnd poll() const;
    // After an end that needs a refresh: the screen posted one (tag, serial); the wait goes on
    // until it ends, whatever its own end, and then gives the request's end again.
    void addRefresh(std::string tag, uint64_t serial);
    bool refreshed() const { return m_bRefreshed; }
    void reset() {
        m_bActive = m_bRefreshed = false;
        m_vecRefresh.clear();
    }
    bool isActive() const { return m_bActive; }
    const std::string& tag() const { return m_strTag; }
    uint64_t serial() const { return m_nSerial; }

private:
    std::string m_strTag;
    uint64_t m_nSerial = 0;
    bool m_bActive = false;
    bool m_bRefreshed = false;
    std::vector<std::pair<std::string, uint64_t>> m_vecRefresh;
};

// Whether the end means the server took the request (its reply's changes stand).
inline bool accepted(WaitEnd end) { return end == WaitEnd::kAccepted || end == WaitEnd::kStale; }
// Whether the data the request touches must be asked again: a failed follow-up, or a reply that
// could not be read.
inline bool needsRefresh(WaitEnd end) { return end == WaitEnd::kStale || end == WaitEnd::kUnread; }

}  // namespace net
