#pragma once
// The messenger's friend data in the game state: the records its friend lists hold, and the copy of
// a friend's nickname, photo address, message block and list index into the friend ranking, for the
// rows that show messenger photos.

#include <string>
#include <vector>

struct stKakaoFriendInfo;

namespace kakaofriends {

// A new messenger friend record; the game state's list it is handed to owns it. The texts are
// copied bounded.
stKakaoFriendInfo* makeFriendRecord(int index, const std::string& userId, const std::string& nickname,
                                    const std::string& photo, bool blocked, bool supported, bool plays);

// Appends the messenger's players (map 0, in order) and then the local user (message-blocked and on
// a supported device) to the game state's messenger list, indexed from 0; the caller empties the
// list first when it must not grow. Returns the appended user ids in the same order.
std::vector<std::string> addAppFriendsAndSelf();

// Only the first positions of the ranking are merged, as many as the messenger list holds (its
// players): an entry further down keeps what the server sent.
void mergeIntoFriendRank();

}  // namespace kakaofriends
