#pragma once
// Copies the messenger's friend data (nickname, photo address, message block, list index) into the
// friend ranking, for the rows that show messenger photos. Only the first positions of the ranking
// are merged, as many as the messenger list holds (its players): an entry further down keeps what
// the server sent.

namespace kakaofriends {

void mergeIntoFriendRank();

}  // namespace kakaofriends
