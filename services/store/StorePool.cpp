#include "StorePool.h"

namespace services::store {

StorePool::Lease StorePool::acquire() {
  std::unique_lock lock(mutex_);
  if (!idle_.empty()) {
    auto store = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(store));
  }
  if (!migrated_) {
    // Under the lock, so no request sees the schema before it is complete.
    auto store = std::make_unique<Store>(path_, true);
    migrated_ = true;
    return Lease(*this, std::move(store));
  }
  lock.unlock();
  return Lease(*this, std::make_unique<Store>(path_, false));
}

void StorePool::giveBack(std::unique_ptr<Store> store) {
  if (!store) return;
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(store));
}

}  // namespace services::store
