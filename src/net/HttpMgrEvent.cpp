// The event modes' requests: the tower's and PvP's overall and friend rankings, which the lobby's
// ranking tabs send. Their replies are handled with the event-mode messages.

#include "net/HttpMgr.h"
#include "net/PacketWriter.h"

void HttpMgr::CSExt1TotalRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext1totalrank"); }
void HttpMgr::CSExt1FriendRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext1friendrank"); }
void HttpMgr::CSExt2TotalRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext2totalrank"); }
void HttpMgr::CSExt2FriendRank() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "ext2friendrank"); }
