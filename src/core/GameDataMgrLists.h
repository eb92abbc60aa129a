#pragma once
// List helpers shared by the game state's .cpp files (not part of its interface).

#include <algorithm>
#include <vector>

namespace gamelists {

// The record at i, or null outside the list.
template <class T>
T* at(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

// The id at i, or `outside`.
inline int idAt(const std::vector<int>& list, int i, int outside) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : outside;
}

// Deletes every record and empties the list.
template <class T>
void clearOwned(std::vector<T*>& list) {
    for (T* record : list) delete record;
    list.clear();
}

// Removes the first element equal to v; true when one was there.
template <class T>
bool eraseFirst(std::vector<T>& list, const T& v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <class T>
bool contains(const std::vector<T>& list, const T& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace gamelists
