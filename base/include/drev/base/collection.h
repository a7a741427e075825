#pragma once
// The general keyed collection: members at positions 1..Count in the order of adding,
// an optional string key per member, unique without regard to case.
// A position outside 1..Count raises error 9, a missing key error 5, a key added twice
// error 457. Removing a member moves the later ones up by one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/text.h"

namespace drev {

// The argument of Item and Remove: a one-based position or a key.
class CollectionIndex {
public:
    CollectionIndex(int position) : position_(position) {}
    CollectionIndex(long position) : position_(position) {}
    CollectionIndex(const char* key) : key_(key) {}
    CollectionIndex(std::string key) : key_(std::move(key)) {}
    CollectionIndex(std::string_view key) : key_(std::string(key)) {}

    bool isKey() const { return key_.has_value(); }
    long position() const { return position_; }
    const std::string& key() const { return *key_; }

private:
    long position_ = 0;
    std::optional<std::string> key_;
};

template <class T>
class KeyedCollection {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    // Appends the item; a non-empty key must be new to the collection (error 457).
    void Add(T item, std::optional<std::string_view> key = std::nullopt) {
        if (key) {
            std::string folded = foldCase(*key);
            if (index_.count(folded)) raise(err::DuplicateKey);
            // The members added before the first key have none.
            if (keys_.size() < items_.size()) keys_.resize(items_.size());
            index_.emplace(std::move(folded), items_.size());
        }
        items_.push_back(std::move(item));
        if (key) keys_.emplace_back(std::string(*key));
        else if (!keys_.empty()) keys_.emplace_back(std::nullopt);
    }

    T& Item(const CollectionIndex& index) { return items_[slot(index)]; }
    const T& Item(const CollectionIndex& index) const { return items_[slot(index)]; }

    long Count() const { return static_cast<long>(items_.size()); }

    void Remove(const CollectionIndex& index) {
        std::size_t at = slot(index);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
        if (!keys_.empty()) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
            rebuildIndex();
        }
    }

    bool ContainsKey(std::string_view key) const { return index_.count(foldCase(key)) != 0; }
    // The key stored with the member at a one-based position (empty when none).
    std::optional<std::string> KeyAt(long position) const {
        const std::size_t at = slot(CollectionIndex(position));
        return keys_.empty() ? std::nullopt : keys_[at];
    }
    void Clear() {
        items_.clear();
        keys_.clear();
        index_.clear();
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::size_t slot(const CollectionIndex& index) const {
        if (index.isKey()) {
            auto found = index_.find(foldCase(index.key()));
            if (found == index_.end()) raise(err::InvalidArgument);
            return found->second;
        }
        if (index.position() < 1 || index.position() > Count()) raise(err::SubscriptOutOfRange);
        return static_cast<std::size_t>(index.position() - 1);
    }
    void rebuildIndex() {
        index_.clear();
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i]) index_.emplace(foldCase(*keys_[i]), i);
    }

    std::vector<T> items_;
    // The key of each member, by position; empty while no member has a key (most
    // collections never hold one, and a B value or a solute is made by the thousand).
    std::vector<std::optional<std::string>> keys_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace drev
