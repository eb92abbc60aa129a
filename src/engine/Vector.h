/*
 * Wraps standard containers so that a raw pointer stays alive while it is listed: adding calls
 * retain() on it and removing calls release(). Null is refused on the way in, so a null result
 * from a lookup means "not there". Lookups and iteration hand out plain pointers without a further
 * reference, so a caller that keeps one beyond its removal must retain it. Removal takes the
 * pointer out of the container first and releases it last, because a release can destroy the
 * object and run code that comes back to the same container.
 */
#pragma once
// Retaining containers for code that keeps lists of nodes across frames.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// A vector of Ref pointers that holds one reference to each element it contains.
template <typename T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& o) : data_(o.data_) { retainAll(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            // The copy retains the new elements before its destructor releases the old ones, so an
            // object in both lists never drops to zero references in between.
            Vector copy(o);
            data_.swap(copy.data_);
        }
        return *this;
    }
    // The references move along with the pointers, so nothing is retained; the source is left
    // empty and its destructor releases nothing.
    Vector(Vector&& o) noexcept : data_(std::move(o.data_)) { o.data_.clear(); }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            clear();
            data_.swap(o.data_);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        data_.push_back(object);
    }
    void insert(size_t index, T object) {
        if (!object) return;
        object->retain();
        // An index past the end appends: with 3 elements, index 10 becomes 3.
        data_.insert(data_.begin() + static_cast<std::ptrdiff_t>(std::min(index, data_.size())), object);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T object) {
        auto it = std::find(data_.begin(), data_.end(), object);
        if (it == data_.end()) return false;
        data_.erase(it);
        object->release();
        return true;
    }
    void erase(size_t index) {
        if (index >= data_.size()) return;
        T object = data_[index];
        data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void clear() {
        // The list is emptied before the first release, so a destructor that looks at this vector
        // finds it empty instead of half released.
        std::vector<T> old;
        old.swap(data_);
        for (T o : old) o->release();
    }
    T at(size_t index) const { return index < data_.size() ? data_[index] : nullptr; }
    T front() const { return data_.empty() ? nullptr : data_.front(); }
    T back() const { return data_.empty() ? nullptr : data_.back(); }
    bool contains(T object) const { return std::find(data_.begin(), data_.end(), object) != data_.end(); }
    long getIndex(T object) const {
        auto it = std::find(data_.begin(), data_.end(), object);
        return it == data_.end() ? -1 : static_cast<long>(it - data_.begin());
    }
    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    // Only const iterators are given out, since replacing a slot directly would bypass retain and
    // release. Adding or removing elements during a loop invalidates them.
    typename std::vector<T>::const_iterator begin() const { return data_.begin(); }
    typename std::vector<T>::const_iterator end() const { return data_.end(); }
    const std::vector<T>& data() const { return data_; }

private:
    void retainAll() {
        for (T o : data_) o->retain();
    }
    std::vector<T> data_;
};

// A keyed dictionary of Ref pointers holding one reference to each value.
template <typename K, typename T>
class Map {
public:
    Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    ~Map() { clear(); }

    void insert(const K& key, T object) {
        if (!object) return;
        // Retaining first matters when the same object is stored again under its key: releasing
        // the old value first could destroy it.
        object->retain();
        auto it = data_.find(key);
        if (it != data_.end()) {
            it->second->release();
            it->second = object;
        } else {
            data_.emplace(key, object);
        }
    }
    T at(const K& key) const {
        auto it = data_.find(key);
        return it == data_.end() ? nullptr : it->second;
    }
    bool erase(const K& key) {
        auto it = data_.find(key);
        if (it == data_.end()) return false;
        T object = it->second;
        data_.erase(it);
        object->release();
        return true;
    }
    void clear() {
        std::map<K, T> old;
        old.swap(data_);
        for (auto& kv : old) kv.second->release();
    }
    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    typename std::map<K, T>::const_iterator begin() const { return data_.begin(); }
    typename std::map<K, T>::const_iterator end() const { return data_.end(); }

private:
    std::map<K, T> data_;
};

}  // namespace engine
