// Values by name: open addressing over the names' hashes, at most half full, in one block. The
// index keeps views of the names, not copies: a name must stay as long as the index.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

template <class Value> class KsCHostNameIndex {
public:
    const Value* find(std::string_view name) const {
        if (slots_.empty())
            return nullptr;
        std::size_t hash = std::hash<std::string_view>()(name), mask = slots_.size() - 1;
        for (std::size_t at = hash & mask; slots_[at].used; at = (at + 1) & mask)
            if (slots_[at].hash == hash && slots_[at].name == name)
                return &slots_[at].value;
        return nullptr;
    }

    // The value of `name`, a value-initialised one added when the name is new, and whether it
    // was added. The pointer holds until the next name is added.
    std::pair<Value*, bool> demand(std::string_view name) {
        std::size_t hash = std::hash<std::string_view>()(name);
        if (2 * (used_ + 1) > slots_.size())
            reserve(used_ + 1);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (!slot.used) {
                slot = {hash, name, Value(), true};
                ++used_;
                return {&slot.value, true};
            }
            if (slot.hash == hash && slot.name == name)
                return {&slot.value, false};
        }
    }

    void reserve(std::size_t names) {
        std::size_t size = 16;
        while (size < 2 * names)
            size *= 2;
        if (size <= slots_.size())
            return;
        std::vector<Slot> old(size);
        old.swap(slots_);
        std::size_t mask = slots_.size() - 1;
        for (Slot& slot : old) {
            if (!slot.used)
                continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].used)
                at = (at + 1) & mask;
            slots_[at] = std::move(slot);
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view name;
        Value value = Value();
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
