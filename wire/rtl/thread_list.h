#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace cvwire {

// A list of object references shared between threads. Add and Remove lock on
// their own; LockList gives the list for a walk until UnlockList.
template <typename T>
class TThreadList {
public:
    void Add(T* item) {
        std::lock_guard lock(mutex_);
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) {
        std::lock_guard lock(mutex_);
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }
    int Count() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(items_.size());
    }
    std::vector<T*>& LockList() {
        mutex_.lock();
        return items_;
    }
    void UnlockList() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
    std::vector<T*> items_;
};

}  // namespace cvwire
